// SPDX-License-Identifier: GPL-3.0-or-later
// What the build reads from the tools' output files. The first input byte picks the reader
// and the board: 0 the C linker's flash figure, 1 the C compiler's error line (the rest of the
// input holds the compiler's text, a NUL, then the source), 2 the AVR BASIC assembler's
// report, 3 the AVR BASIC translator's error.txt.
#include "fuzzsupport.h"

#include "common/sourcefile.h"
#include "common/target.h"
#include "toolchain/avrbasicbuild.h"
#include "toolchain/cbuild.h"

namespace {

const Board kBoards[] = {Board::M8, Board::M16, Board::M32};

// Text as the build reads it from a file: single bytes, lines as a source file has them.
QString Text(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Fuzz::App();
    const QByteArray bytes = Fuzz::Bytes(data + 1, size - 1);
    const Board board = kBoards[(data[0] >> 2) % 3];
    switch (data[0] & 3) {
    case 0: {
        const QString text = Text(bytes);
        const QString figure = CBuild::UsageFigure(text);
        Fuzz::Require(figure.isEmpty() || text.contains(figure), "the figure is part of the text");
        Fuzz::Require(figure.isEmpty() || figure.count(QLatin1Char(' ')) == 2,
                      "the figure ends at its second space");
        break;
    }
    case 1: {
        const qsizetype split = bytes.indexOf('\0');
        const QString compiler = Text(split < 0 ? bytes : bytes.left(split));
        const QStringList source =
            split < 0 ? QStringList() : SourceFile::ParseLines(bytes.mid(split + 1));
        const int line = CBuild::ErrorLine(compiler, source);
        Fuzz::Require(line >= -1 && line < source.size(), "the error line is a source line");
        break;
    }
    case 2: {
        const QString usage = AvrBasicBuild::UsageText(board, SourceFile::ParseLines(bytes));
        Fuzz::Require(usage.size() <= 2 * bytes.size() + 256, "the usage text stays short");
        break;
    }
    default: {
        const QStringList report = SourceFile::ParseLines(bytes);
        const AvrBasicBuild::ErrorReport r = AvrBasicBuild::ScanErrorTxt(report);
        Fuzz::Require(r.Shown.size() <= 2, "at most the error line and the one before");
        Fuzz::Require(r.Shown.isEmpty() || r.Shown.last().contains(QLatin1String("ERRO:")),
                      "the shown line holds the error");
        Fuzz::Require(r.Line >= -4 && r.Line < report.size(), "the marked line is in the report");
        break;
    }
    }
    return 0;
}
