// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/vt1board.h"

#include "board/vt1download.h"

namespace {
// While the host holds break the board repeats its announcement this often.
constexpr int kBreakAnnounceMs = 5;
// A transfer with no byte for this long was abandoned by the host.
constexpr int kSilenceMs = 3000;
} // namespace

Vt1Board::Vt1Board(const Vt1BoardOptions& options, QObject* parent)
    : SerialBoardModel(parent), m_opt(options) {
    // The handshake window and the silence watch fire once each time they are started; the
    // announcement and debug timers repeat.
    m_window.setSingleShot(true);
    m_silence.setSingleShot(true);
    connect(&m_window, &QTimer::timeout, this, [this] {
        if (m_state == State::AwaitStart) BackToRunning();
    });
    connect(&m_silence, &QTimer::timeout, this, [this] {
        if (m_state == State::Transfer) BackToRunning();
    });
    connect(&m_announce, &QTimer::timeout, this, [this] {
        if (m_state == State::Announcing) {
            Say(QByteArray(1, char(Vt1Download::kAnnounce)));
        } else if (m_opt.announceWithoutBreak && m_state == State::Running) {
            Say(QByteArray("\xF0\xF0\xA6", 3) + char(m_opt.version));
            m_state = State::AwaitStart;
            m_window.start(m_opt.announceMs * 4 / 5);
        }
    });
    connect(&m_debug, &QTimer::timeout, this, [this] {
        if (m_state == State::Running) SendDebugPacket();
    });
    if (m_opt.announceWithoutBreak) m_announce.start(m_opt.announceMs);
    if (!m_opt.debugVars.isEmpty()) m_debug.start(m_opt.debugIntervalMs);
}

// A silent board still goes through every state change; it just sends nothing, not even echoes.
void Vt1Board::Say(const QByteArray& bytes) {
    if (!m_opt.silent) Send(bytes);
}

void Vt1Board::BackToRunning() {
    m_state = State::Running;
    m_window.stop();
    m_silence.stop();
    // In self-announcing mode the announcement timer keeps running, since it drives the next
    // handshake.
    if (!m_opt.announceWithoutBreak) m_announce.stop();
}

void Vt1Board::HostClosed() {
    BackToRunning();
}

// Break on enters Announcing from any state and abandons a transfer in progress. Releasing it
// while announcing confirms with the version and waits up to 3000 ms for the start byte; releasing
// it in any other state changes nothing here.
void Vt1Board::SetBreak(bool on) {
    SerialBoardModel::SetBreak(on);
    if (on) {
        // The board's boot code sees its receive line held low: a download is wanted.
        m_state = State::Announcing;
        Say(QByteArray("\xF0\xF0", 2));
        m_announce.start(kBreakAnnounceMs);
    } else if (m_state == State::Announcing) {
        m_announce.stop();
        Say(QByteArray(1, char(Vt1Download::kConfirm)) + char(m_opt.version));
        m_state = State::AwaitStart;
        m_window.start(kSilenceMs);
    }
}

void Vt1Board::Receive(quint8 byte) {
    if (m_state == State::AwaitStart) {
        // While waiting, any byte other than the start byte is ignored.
        if (byte != Vt1Download::kStart) return;
        m_window.stop();
        m_state = State::Transfer;
        m_receiving = QByteArray(Vt1Download::kImageSize, '\0');
        // The image is filled from its last offset down to 0.
        m_next = Vt1Download::kImageSize - 1;
        m_expectedRate = Vt1Download::UsesFastRate(m_opt.version) ? 9600 : 4800;
        m_transferRate = Rate();
        m_silence.start(kSilenceMs);
        return;
    }
    if (m_state != State::Transfer) return;
    // A byte sent at another rate than the board's UART expects arrives garbled.
    if (Rate() != m_expectedRate) byte = quint8(byte ^ 0x5A);
    m_transferRate = Rate();
    m_receiving[m_next] = char(byte);
    // The echo at corruptEchoAt comes back inverted: 0x12 returns as 0xED.
    Say(QByteArray(1, char(m_next == m_opt.corruptEchoAt ? quint8(~byte) : byte)));
    if (m_next == 0) {
        m_image = m_receiving;
        // The state is back to Running before the signal, so handlers see a board that is running
        // again.
        BackToRunning();
        emit ImageReceived(m_image);
        return;
    }
    --m_next;
    // Each byte restarts the 3000 ms watch; when it runs out, the transfer is dropped and the last
    // complete image is kept.
    m_silence.start(kSilenceMs);
}

QByteArray Vt1Board::DebugPacket(const QByteArray& vars) {
    // The packet is always 35 bytes: 3 header bytes, 18 counting bytes, then 14 variable bytes,
    // zero-padded or cut to fit.
    QByteArray p;
    p.append(char(0xF0));
    p.append(char(0x01)); // the program's own bytes before the marker are skipped
    p.append(char(0x5A));
    for (int i = 0; i < 18; ++i)
        p.append(char(i));
    p.append(vars.left(14).leftJustified(14, '\0'));
    return p;
}

void Vt1Board::SendDebugPacket() {
    Say(DebugPacket(m_opt.debugVars));
    // The step needs at least 3 variables; the quint8 arithmetic wraps, so 0xFF plus 1 becomes
    // 0x00.
    if (m_opt.debugStep != 0 && m_opt.debugVars.size() > 2) {
        m_opt.debugVars[0] = char(quint8(m_opt.debugVars[0]) + m_opt.debugStep);
        m_opt.debugVars[2] = char(quint8(m_opt.debugVars[2]) - m_opt.debugStep);
    }
}
