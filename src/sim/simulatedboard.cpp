/*
 * Keeps one simulated board behind the in-process serial port. For an AVR board type it is an
 * AvrBoard driven by an AvrCore, with flash and EEPROM images read from a store directory at
 * creation and written back after every programming session. For any other type it is a Vt1Board.
 * InProcessSimulator holds a single SimulatedBoard, replaces it whenever a backend is asked for a
 * board type it does not serve, and hands out SimBackends that all talk to that one board. It also
 * passes the chip's pins, running state, crash reason and reset through to the host.
 */
#include "sim/simulatedboard.h"

#include "common/targetmodel.h"
#include "sim/avrboard.h"
#include "sim/simbackend.h"
#include "sim/vt1board.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// A missing or unreadable file gives an empty image, so a new store starts with blank flash and
// EEPROM.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& data) {
    // An empty image removes the old file, so a later run does not load a stale image; a file that
    // is already absent counts as success.
    if (data.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    // Written whole and then renamed, so a later run never reads half an image.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit();
}

// Any board other than M16 and M32 gets the M8 chip.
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

} // namespace

QString SimulatedBoard::DeviceName() {
    return QStringLiteral("/placa-simulada");
}

// Whatever the stored type names, a result that is not an AVR board falls back to M8.
Board SimulatedBoard::StoredBoard(const QString& storeDir) {
    const Board b = TargetModel::BoardFromTipo(
        QString::fromLatin1(ReadAll(QDir(storeDir).filePath(BoardFile()))).trimmed());
    return IsAvr(b) ? b : Board::M8;
}

SimulatedBoard::SimulatedBoard(Board board, const QString& storeDir, QObject* parent)
    : QObject(parent), m_kind(board), m_store(storeDir) {
    // A non-AVR board has no core and no store, so Core() and Avr() stay empty for it.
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
    // With an empty store directory, no images are loaded and none are saved.
    if (!m_store.isEmpty()) {
        const QDir dir(m_store);
        m_avr->SetImages(ReadAll(dir.filePath(FlashFile())), ReadAll(dir.filePath(EepromFile())));
        connect(m_avr, &AvrBoard::SessionEnded, this, &SimulatedBoard::Save);
    }
    // The core is attached only after the stored images are in place.
    m_avr->SetCore(m_core.get());
}

SimulatedBoard::~SimulatedBoard() {
    // The chip's thread stops before the board that receives its bytes goes.
    m_core.reset();
}

void SimulatedBoard::Save() {
    const QDir dir(m_store);
    WriteAll(dir.filePath(FlashFile()), m_avr->Flash());
    WriteAll(dir.filePath(EepromFile()), m_avr->Eeprom());
    // The board type is stored too, so StoredBoard picks the same chip on the next run.
    WriteAll(dir.filePath(BoardFile()), TargetModel::TipoValue(m_kind).toLatin1());
}

// Every backend made here talks to the same board; the backend does not own it.
std::unique_ptr<PortBackend> SimulatedBoard::MakeBackend() {
    return std::make_unique<SimBackend>(m_board.get());
}

// An AVR board serves only its own type, while the VT1 board serves every non-AVR type, so
// switching among those keeps it.
bool SimulatedBoard::Serves(Board board) const {
    return IsAvr(m_kind) ? board == m_kind : !IsAvr(board);
}

std::unique_ptr<PortBackend> InProcessSimulator::Backend(Board board) {
    // The port is closed whenever it asks for a backend, so the old board has no host.
    if (!m_board || !m_board->Serves(board))
        m_board = std::make_unique<SimulatedBoard>(board, m_store);
    return m_board->MakeBackend();
}

// Gives false for a VT1 board or no board, leaving pins untouched.
bool InProcessSimulator::ReadPins(Pins& pins) const {
    if (!m_board || !m_board->Core()) return false;
    pins = m_board->Core()->CurrentPins();
    return true;
}

bool InProcessSimulator::Running() const {
    return m_board && m_board->Core() && m_board->Core()->Running();
}

QString InProcessSimulator::CrashReason() const {
    return m_board && m_board->Core() ? m_board->Core()->CrashReason() : QString();
}

void InProcessSimulator::PressReset() {
    if (m_board && m_board->Avr()) m_board->Avr()->PressReset();
}
