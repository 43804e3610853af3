// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/simulatedboardprovider.h"
#include "common/target.h"
#include "sim/avrcore.h"

#include <QObject>
#include <QString>

#include <memory>
#include <utility>

class AvrBoard;
class PortBackend;
class SerialBoardModel;

// The in-process simulated board behind the port "Placa simulada" (IDE) and `--port sim`
// (CLI): for the VT1 boards the VT1 simulator, for the AVR boards the boot loader with the
// simulated chip that runs what it received. With a store directory the AVR board keeps its
// flash and EEPROM there between runs, as a real board keeps them when unplugged: what the
// boot loader received and what the running program writes into them.
class InProcessBoard : public QObject {
    Q_OBJECT
public:
    // The device name the port shows for it (it is never opened as a file).
    static QString DeviceName();
    // The files kept in the store directory.
    static QString FlashFile() { return QStringLiteral("placa-simulada.flash"); }
    static QString EepromFile() { return QStringLiteral("placa-simulada.eeprom"); }
    static QString BoardFile() { return QStringLiteral("placa-simulada.placa"); }
    // The board last programmed into the store (M8 when none was).
    static Board StoredBoard(const QString& storeDir);

    explicit InProcessBoard(Board board, const QString& storeDir = {}, QObject* parent = nullptr);
    ~InProcessBoard() override;

    Board Kind() const { return m_kind; }
    // VT1 and VT1 LT share one simulator; each AVR board has its own chip.
    bool Serves(Board board) const;
    // A backend that reaches this board; the board outlives every backend made.
    std::unique_ptr<PortBackend> MakeBackend();
    SerialBoardModel* Sim() const { return m_board.get(); }
    // The AVR board's chip (null for a VT1 board).
    AvrCore* Core() const { return m_core.get(); }
    AvrBoard* Avr() const { return m_avr; }
    // The first memory file the board could not keep in its store (a full disk), empty while
    // every save succeeded. That file still holds what the board had before.
    const QString& SaveError() const { return m_saveError; }
    QString TakeSaveError() { return std::exchange(m_saveError, QString()); }

private:
    void Save();
    void SaveWritten();
    void SaveImages(const QByteArray& flash, const QByteArray& eeprom);

    Board m_kind;
    QString m_store;
    QString m_saveError;
    std::unique_ptr<AvrCore> m_core;
    std::unique_ptr<SerialBoardModel> m_board;
    AvrBoard* m_avr = nullptr;
    quint64 m_savedWrites = 0;
};

// The application's simulated board for the port "Placa simulada": one board at a time, of
// the kind the workspace asks for, with its memories kept in the program directory.
class InProcessBoardProvider : public SimulatedBoardProvider {
public:
    explicit InProcessBoardProvider(const QString& storeDir) : m_store(storeDir) {}

    std::unique_ptr<PortBackend> Backend(Board board) override;
    bool ReadPins(Pins& pins) const override;
    bool Running() const override;
    QString CrashReason() const override;
    QString TakeSaveError() override;
    void PressReset() override;

private:
    QString m_store;
    std::unique_ptr<InProcessBoard> m_board;
};
