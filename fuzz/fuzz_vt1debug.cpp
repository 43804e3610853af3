// SPDX-License-Identifier: GPL-3.0-or-later
// The VT1 debug packet decoder: the input is what the board sends, fed through a port that
// holds exactly those bytes. The loop ends when they run out (as when Escape is pressed); the
// packets it shows always hold 14 variables.
#include "boardinput.h"

#include "board/vt1debug.h"

namespace {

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
    Fuzz::InputBackend* backend = nullptr;
    SerialPort port;
    // A device path is used as it stands: no port map or device list is consulted.
    port.SetPortName(QStringLiteral("/dev/vortan-fuzz"));
    port.SetBackendFactory([&] {
        auto b = std::make_unique<Fuzz::InputBackend>(Fuzz::Bytes(data + 1, size - 1), false);
        backend = b.get();
        return b;
    });
    CheckedView view(data[0] & 1);
    const auto cancelled = [&] { return backend && backend->BytesAvailable() == 0; };
    const Vt1Debug::End end = Vt1Debug::Run(port, view, cancelled, {});
    Fuzz::Require(end != Vt1Debug::End::Limit, "no packet limit was set");
    Fuzz::Require(!port.IsOpen(), "the loop closes the port");
    Fuzz::DeliverPosted();
    return 0;
}
