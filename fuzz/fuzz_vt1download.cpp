// SPDX-License-Identifier: GPL-3.0-or-later
// The VT1 download as the board's bytes drive it: the search for the board (0xF0 ... 0xA6),
// the firmware version, and the echoes of the 256 image bytes. The input is what the board
// sends; once it is read, the board echoes what it receives (the first input byte says
// whether it does, or stays silent). Whatever it sends, the run ends with the port closed,
// and an echo error names a position of the image.
#include "boardinput.h"

#include "board/vt1download.h"
#include "common/vortanerror.h"

namespace {

// A packet of the handshake is a few bytes and the echoes 256 more; longer inputs only
// repeat what shorter ones reach.
constexpr size_t kMaxInput = 2048;

const QString& ImageDir() {
    static const QString dir = [] {
        QByteArray image(Vt1Download::kImageSize, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(i * 7 + 3);
        Fuzz::WriteFile(Fuzz::PrivatePath(QStringLiteral("code.obj")), image);
        return Fuzz::PrivateDir().path() + QLatin1Char('/');
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    Fuzz::App();
    Fuzz::InputHost host;
    SerialPort port;
    Fuzz::UseInput(port, host, Fuzz::Bytes(data + 1, size - 1), data[0] & 1);
    Vt1Download::Outcome out;
    try {
        out = Vt1Download::Run(host, port, ImageDir(), [] { return true; });
    } catch (const VortanError&) {
        // A port failure is reported; the port must still be closed.
    }
    Fuzz::Require(!port.IsOpen(), "the download closes the port");
    if (out.result == Vt1Download::Result::EchoError)
        Fuzz::Require(out.errorPosition >= 0 && out.errorPosition < Vt1Download::kImageSize,
                      "an echo error names a position of the image");
    Fuzz::DeliverPosted();
    return 0;
}
