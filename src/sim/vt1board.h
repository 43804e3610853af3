// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/serialboardmodel.h"

#include <QByteArray>
#include <QTimer>

struct Vt1BoardOptions {
    quint8 version = 0x21;
    // A pty does not carry the break condition, so there the board announces itself on
    // its own: F0 F0 A6 version every announceMs, listening for 0xAA for a moment after each.
    // In process it announces only while the host holds break, as the board does at reset.
    bool announceWithoutBreak = false;
    int announceMs = 250;
    // The echo of this offset comes back inverted (-1: never).
    int corruptEchoAt = -1;
    // Never sends a byte.
    bool silent = false;
    // b0..b13 of the debug packets the running program sends (empty: none).
    QByteArray debugVars;
    int debugIntervalMs = 500;
    // After each debug packet b0 goes up and b2 down by this much (wrapping), so a plot of
    // the packets moves (0: the values stay).
    int debugStep = 0;
};

// A VT1 board: boot-time handshake, echoed EEPROM transfer, and debug packets from the
// running program.
class Vt1Board : public SerialBoardModel {
    Q_OBJECT
public:
    explicit Vt1Board(const Vt1BoardOptions& options = {}, QObject* parent = nullptr);

    void Receive(quint8 byte) override;
    void SetBreak(bool on) override;
    void HostClosed() override;

    // The last complete image (offset 0 first).
    const QByteArray& Image() const { return m_image; }
    // The rate the image bytes came at in the last transfer.
    int TransferRate() const { return m_transferRate; }

    // One debug packet now: F0, a byte before the marker, 5A, 18 bytes, b0..b13.
    void SendDebugPacket();
    static QByteArray DebugPacket(const QByteArray& vars);

signals:
    void ImageReceived(const QByteArray& image);

private:
    enum class State { Running, Announcing, AwaitStart, Transfer };
    void Say(const QByteArray& bytes);
    void BackToRunning();

    Vt1BoardOptions m_opt;
    State m_state = State::Running;
    QTimer m_announce;
    QTimer m_window;  // how long 0xAA is awaited after the handshake
    QTimer m_silence; // a transfer the host abandoned
    QTimer m_debug;
    QByteArray m_receiving;
    QByteArray m_image;
    int m_next = 0;
    int m_expectedRate = 4800;
    int m_transferRate = 0;
};
