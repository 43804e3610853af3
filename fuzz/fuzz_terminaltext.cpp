// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's receive rules: received bytes as text, the "Hora" time stamps, the "Hex"
// lines and the log. The first input byte sets the chunk size the bytes arrive in; whatever
// the chunks, the text and the hex lines come out as for the bytes in one piece.
#include "fuzzsupport.h"

#include "board/terminaltext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Fuzz::App();
    const int chunk = 1 + data[0] % 32;
    const QByteArray bytes = Fuzz::Bytes(data + 1, size - 1);
    const QTime now(12, 34, 56, 789);

    const QString whole = TerminalText::Translate(bytes);
    Fuzz::Require(whole.size() <= bytes.size(), "one character at most per byte");
    TerminalText::HexLayout oneGo;
    const QString hexWhole = oneGo.Append(bytes) + oneGo.Partial();

    QString text, hex;
    TerminalText::LineStamper stamper;
    TerminalText::HexLayout layout;
    TerminalText::LogFormat textLog(false, true), hexLog(true, true);
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        const QByteArray piece = bytes.mid(at, chunk);
        const QString translated = TerminalText::Translate(piece);
        text += translated;
        stamper.Stamp(translated, now);
        hex += layout.Append(piece);
        textLog.Add(piece, now);
        hexLog.Add(piece, now);
    }
    hex += layout.Partial();
    textLog.Finish();
    hexLog.Finish();
    Fuzz::Require(text == whole, "chunks translate as one piece");
    Fuzz::Require(hex == hexWhole, "chunks give the same hex lines");
    return 0;
}
