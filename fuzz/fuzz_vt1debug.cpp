// The VT1 debug packet decoder: the input is what the board sends, fed through a port that
// holds exactly those bytes. The loop ends when they run out (as when Escape is pressed); the
// packets it shows always hold 14 variables.
#include "fuzzsupport.h"

#include "board/portbackend.h"
#include "board/serialport.h"
#include "board/vt1debug.h"

#include <cstring>

namespace {

// A port whose receive queue holds the fuzz input; writes and line changes go nowhere.
class InputBackend : public PortBackend {
public:
    explicit InputBackend(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool Open(const QString&) override { return true; }
    void Close() override {}
    bool SetLineFormat(int) override { return true; }
    bool SetRate(int) override { return true; }
    qint64 BytesAvailable() override { return m_bytes.size() - m_at; }
    qint64 Read(char* data, qint64 max) override {
        const qint64 n = qMin(max, BytesAvailable());
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 Write(const char*, qint64 count, int) override { return count; }
    // The bytes stand for what arrives after the loop has emptied the queues.
    bool Purge(bool, bool) override { return true; }
    bool SetDtr(bool) override { return true; }
    bool SetRts(bool) override { return true; }
    bool SetBreak(bool) override { return true; }
    int ErrorNumber() const override { return 0; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

class CheckedView : public Vt1Debug::View {
public:
    explicit CheckedView(bool word) : m_word(word) {}
    void SetPanel(int i, const QString& text) override {
        Fuzz::Require(i >= 0 && i < Vt1Debug::kPanels && !text.isEmpty(), "panel exists");
    }
    void SetCaption(const QString&) override {}
    bool WordView() const override { return m_word; }
    void PacketValues(const QByteArray& vars) override {
        Fuzz::Require(vars.size() == Vt1Debug::kPanels, "a packet holds 14 variables");
        Vt1Debug::Panels(vars, m_word);
        Vt1Debug::CsvRow(0, vars, m_word);
    }

private:
    bool m_word;
};

// Each byte is one wait of the port; a packet is 34 bytes, so longer inputs only repeat what
// shorter ones reach, at a high cost per run.
constexpr size_t kMaxInput = 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    Fuzz::App();
    InputBackend* backend = nullptr;
    SerialPort port;
    // A device path is used as it stands: no port map or device list is consulted.
    port.SetPortName(QStringLiteral("/dev/vortan-fuzz"));
    port.SetBackendFactory([&] {
        auto b = std::make_unique<InputBackend>(Fuzz::Bytes(data + 1, size - 1));
        backend = b.get();
        return b;
    });
    CheckedView view(data[0] & 1);
    const auto cancelled = [&] { return backend && backend->BytesAvailable() == 0; };
    const Vt1Debug::End end = Vt1Debug::Run(port, view, cancelled, {});
    Fuzz::Require(end != Vt1Debug::End::Limit, "no packet limit was set");
    Fuzz::Require(!port.IsOpen(), "the loop closes the port");
    // The loop runs outside an event loop: what it posted (the closed backend's deletion, timer
    // events) is delivered here, so each run ends with what it allocated freed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
