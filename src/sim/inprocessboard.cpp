// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/inprocessboard.h"

#include "common/ownfile.h"
#include "common/safewrite.h"
#include "common/targetmodel.h"
#include "sim/avrboard.h"
#include "sim/simbackend.h"
#include "sim/vt1board.h"

#include <QDir>
#include <QFile>

namespace {

// A memory file is read only when it is a plain file no larger than the memory it stands
// for: anything else (a pipe, a device, megabytes) was not written by this board, and the
// memory starts erased instead.
QByteArray ReadAll(const QString& path, qint64 maxBytes) {
    QByteArray bytes;
    OwnFile::Read(path, maxBytes, &bytes);
    return bytes;
}

bool WriteAll(const QString& path, const QByteArray& data) {
    if (data.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    // Written whole and then renamed, so a later run never reads half an image.
    return SafeWrite::Replace(path, data);
}

// A chip's memory without its erased end, in whole units of `unit` bytes (flash words): the
// files hold what the boot loader's images would.
QByteArray Trimmed(const QByteArray& memory, int unit) {
    qsizetype end = memory.size();
    while (end > 0 && quint8(memory[end - 1]) == 0xFF)
        --end;
    return memory.left((end + unit - 1) / unit * unit);
}

AvrCore::Chip ChipOf(Board board) {
    switch (board) {
    case Board::M16:
        return AvrCore::Chip::M16;
    case Board::M32:
        return AvrCore::Chip::M32;
    default:
        return AvrCore::Chip::M8;
    }
}

// The chips' memories in bytes: the largest memory files a board can have written.
struct MemorySizes {
    qint64 Flash;
    qint64 Eeprom;
};

MemorySizes SizesOf(Board board) {
    switch (board) {
    case Board::M16:
        return {16 * 1024, 512};
    case Board::M32:
        return {32 * 1024, 1024};
    default:
        return {8 * 1024, 512};
    }
}

// The board file holds one board name ("M16").
constexpr qint64 kMaxBoardFileBytes = 16;

} // namespace

QString InProcessBoard::DeviceName() {
    return QStringLiteral("/placa-simulada");
}

Board InProcessBoard::StoredBoard(const QString& storeDir) {
    const Board b = TargetModel::BoardFromTipo(
        QString::fromLatin1(ReadAll(QDir(storeDir).filePath(BoardFile()), kMaxBoardFileBytes))
            .trimmed());
    return IsAvr(b) ? b : Board::M8;
}

InProcessBoard::InProcessBoard(Board board, const QString& storeDir, QObject* parent)
    : QObject(parent), m_kind(board), m_store(storeDir) {
    if (!IsAvr(board)) {
        Vt1BoardOptions o;
        // The simulator runs no VT1 program; the debug window sees its variables at zero.
        o.debugVars = QByteArray(14, '\0');
        m_board = std::make_unique<Vt1Board>(o);
        return;
    }
    m_core = std::make_unique<AvrCore>(ChipOf(board));
    auto avr = std::make_unique<AvrBoard>();
    m_avr = avr.get();
    m_board = std::move(avr);
    // Behind the port service the board sees the modem lines, which a port nobody has opened
    // holds low: the program waits in reset for the host, rather than run unseen (and write its
    // memories) before every command.
    m_avr->SetLines(false, false);
    if (!m_store.isEmpty()) {
        const QDir dir(m_store);
        const MemorySizes sizes = SizesOf(board);
        m_avr->SetImages(ReadAll(dir.filePath(FlashFile()), sizes.Flash),
                         ReadAll(dir.filePath(EepromFile()), sizes.Eeprom));
        connect(m_avr, &AvrBoard::SessionEnded, this, &InProcessBoard::Save);
        connect(m_core.get(), &AvrCore::MemoryWritten, this, &InProcessBoard::SaveWritten);
    }
    m_avr->SetCore(m_core.get());
}

InProcessBoard::~InProcessBoard() {
    // The chip's thread stops before the board that receives its bytes goes; what the program
    // wrote last is kept, though its notice may not have arrived yet.
    if (m_core) {
        m_core->Finish();
        if (!m_store.isEmpty()) SaveWritten();
    }
    m_core.reset();
}

void InProcessBoard::Save() {
    SaveImages(m_avr->Flash(), m_avr->Eeprom());
}

void InProcessBoard::SaveWritten() {
    QByteArray flash, eeprom;
    quint64 writes = 0;
    if (!m_core->WrittenMemories(&flash, &eeprom, &writes) || writes == m_savedWrites) return;
    m_savedWrites = writes;
    SaveImages(Trimmed(flash, 2), Trimmed(eeprom, 1));
}

void InProcessBoard::SaveImages(const QByteArray& flash, const QByteArray& eeprom) {
    const QDir dir(m_store);
    const auto keep = [&](const QString& name, const QByteArray& data) {
        if (!WriteAll(dir.filePath(name), data) && m_saveError.isEmpty())
            m_saveError = dir.filePath(name);
    };
    keep(FlashFile(), flash);
    keep(EepromFile(), eeprom);
    keep(BoardFile(), TargetModel::TipoValue(m_kind).toLatin1());
}

std::unique_ptr<PortBackend> InProcessBoard::MakeBackend() {
    return std::make_unique<SimBackend>(m_board.get());
}

bool InProcessBoard::Serves(Board board) const {
    return IsAvr(m_kind) ? board == m_kind : !IsAvr(board);
}

std::unique_ptr<PortBackend> InProcessBoardProvider::Backend(Board board) {
    // The port is closed whenever it asks for a backend, so the old board has no host.
    if (!m_board || !m_board->Serves(board))
        m_board = std::make_unique<InProcessBoard>(board, m_store);
    return m_board->MakeBackend();
}

bool InProcessBoardProvider::ReadPins(Pins& pins) const {
    if (!m_board || !m_board->Core()) return false;
    pins = m_board->Core()->CurrentPins();
    return true;
}

bool InProcessBoardProvider::Running() const {
    return m_board && m_board->Core() && m_board->Core()->Running();
}

QString InProcessBoardProvider::CrashReason() const {
    return m_board && m_board->Core() ? m_board->Core()->CrashReason() : QString();
}

QString InProcessBoardProvider::TakeSaveError() {
    return m_board ? m_board->TakeSaveError() : QString();
}

void InProcessBoardProvider::PressReset() {
    if (m_board && m_board->Avr()) m_board->Avr()->PressReset();
}
