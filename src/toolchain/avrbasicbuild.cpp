// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolchain/avrbasicbuild.h"

#include "common/dialogs.h"
#include "common/safewrite.h"
#include "common/sourcefile.h"
#include "common/toolfiles.h"
#include "common/vortanerror.h"
#include "image/hexloader.h"
#include "image/memoryimages.h"
#include "toolchain/toolrunner.h"

#include <QDir>
#include <QFile>

namespace AvrBasicBuild {

namespace {

struct BoardInfo {
    const char* device;
    // The chip's flash less the boot loader's share.
    int flash;
    int data;
    int eeprom;
};

BoardInfo InfoFor(Board board) {
    switch (board) {
    case Board::M16:
        return {"DEVICE MEGA16", 16128, 1024, 512};
    // The M32 board's translator target is the MEGA323.
    case Board::M32:
        return {"DEVICE MEGA323", 32512, 2048, 1024};
    default:
        return {"DEVICE MEGA8", 7935, 1024, 512};
    }
}

// A figure of the report: 8 characters from column 40, leading spaces removed.
QString Figure(const QString& line) {
    if (line.size() < 47) return {};
    QString f = line.mid(39, 8);
    qsizetype i = 0;
    while (i < f.size() && f[i] == QLatin1Char(' '))
        ++i;
    return f.mid(i);
}

const QString kSection = QString(QChar(0xA7));

} // namespace

QString NoBoardText() {
    return QStringLiteral("Nenhuma placa AVR está selecionada. Escolha Vortan M8, Vortan M16 ou "
                          "Vortan M32 no menu Ferramentas antes de compilar.");
}

QString PreparaLinha(const QString& line) {
    QString out = line;
    out.replace(QLatin1Char('\t'), QStringLiteral("    "));
    qsizetype i = 0;
    while (i < out.size() && out[i] == QLatin1Char(' '))
        ++i;
    if (QStringView(out).mid(i).startsWith(QLatin1String("INTERRUPT"))) {
        const qsizetype quote = out.indexOf(QLatin1Char('\''));
        if (quote >= 0) out.truncate(quote);
    }
    return out;
}

QStringList TempBas(Board board, const QStringList& source) {
    QStringList lines{QString::fromLatin1(InfoFor(board).device), QStringLiteral("MHZ 8")};
    for (const QString& l : source)
        lines << PreparaLinha(l);
    return lines;
}

QString UsageText(Board board, const QStringList& outputLst) {
    const BoardInfo info = InfoFor(board);
    // The report's summary is the first line that begins with "[", then data memory and
    // EEPROM on the two lines after it; a report without one ends on its last line.
    qsizetype at = 0;
    QString flashLine = QStringLiteral("   ");
    while (!flashLine.startsWith(QLatin1Char('[')) && at < outputLst.size())
        flashLine = outputLst[at++];
    const QString dataLine = at < outputLst.size() ? outputLst[at++] : QString();
    const QString eepromLine = at < outputLst.size() ? outputLst[at++] : QString();
    const QString sep = QStringLiteral("  ") + kSection + QStringLiteral("  ");
    return QStringLiteral(" Bytes usados:") + Figure(flashLine) + QStringLiteral("de ") +
           QString::number(info.flash) + QStringLiteral(" FLASH") + sep + Figure(dataLine) +
           QStringLiteral("de ") + QString::number(info.data) + sep + Figure(eepromLine) +
           QStringLiteral("de ") + QString::number(info.eeprom) + QStringLiteral(" EEPROM");
}

ErrorReport ScanErrorTxt(const QStringList& errorTxt) {
    ErrorReport r;
    int n = 0;
    QString previous;
    for (const QString& line : errorTxt) {
        ++n;
        if (line.contains(QLatin1String("ERRO:"))) {
            r.Shown << previous << line;
            break;
        }
        previous = line;
    }
    r.Line = n - 4;
    return r;
}

void Run(BuildHost& host, ToolRunner& runner, const QString& dirPrograma, bool debugMode,
         MemoryImages& images) {
    if (!IsAvr(host.TargetBoard())) throw VortanError(NoBoardText());
    const Board board = host.TargetBoard();
    const QDir dir(dirPrograma);
    // A failed build must never leave an earlier image marked as ready for programming.
    host.SetCompilado(false);

    {
        const QString basPath = dir.filePath(QStringLiteral("temp.bas"));
        const QByteArray bytes = SourceFile::JoinLines(TempBas(board, host.EditorLines()));
        // The tool must never build from part of the user's program: a file that could not
        // be written whole ends the build.
        if (!SafeWrite::Write(basPath, bytes)) throw VortanError(SafeWrite::ErrorText(basPath));
    }

    // The images of an earlier build (kept in debug mode, or left by a failed load) must not
    // pass for the result of an assembly that made none.
    ToolFiles::Remove(dirPrograma, {QStringLiteral("error.txt"), QStringLiteral("output.txt"),
                                    QStringLiteral("temp.asm"), QStringLiteral("temp.hex"),
                                    QStringLiteral("temp.eep")});

    // Quoted, so that a program directory with spaces still names one program.
    const QString quotedDir = QLatin1Char('"') + dir.absolutePath() + QLatin1Char('/');
    runner.ExecNewProcess(quotedDir + QStringLiteral("VT.exe\" temp.bas"));

    const QString errorTxt = ToolFiles::Find(dirPrograma, QStringLiteral("error.txt"));
    if (!errorTxt.isEmpty()) {
        host.ShowOutputPane(true);
        QStringList report;
        ToolFiles::ReadLines(errorTxt, &report);
        const ErrorReport r = ScanErrorTxt(report);
        host.ShowOutput(r.Shown);
        host.MarcaLinha(r.Line);
        return;
    }
    host.ShowOutputPane(false);

    const QString args = debugMode ? QStringLiteral("-fG -etemp.eep -dtemp.cof -ltemp.lst temp.asm")
                                   : QStringLiteral("-fG -etemp.eep -ltemp.lst temp.asm");
    runner.CreateDOSProcessRedirected(quotedDir + QStringLiteral("avrasm2\" ") + args, QString(),
                                      dir.filePath(QStringLiteral("OutPut.lst")), QString());

    const QString hex = ToolFiles::Find(dirPrograma, QStringLiteral("temp.hex"));
    if (!hex.isEmpty()) {
        host.ShowAssembler(
            ToolFiles::ReadText(ToolFiles::Find(dirPrograma, QStringLiteral("temp.lst"))));
        QStringList report;
        ToolFiles::ReadLines(ToolFiles::Find(dirPrograma, QStringLiteral("output.lst")), &report);
        host.ShowStatus(UsageText(board, report));
    } else {
        MostraErro(host.ErrorText(), QString());
    }

    images.Clear();
    if (!hex.isEmpty()) HexLoader::LoadGenericFlash(images, hex, board);
    const QString eep = ToolFiles::Find(dirPrograma, QStringLiteral("temp.eep"));
    if (!eep.isEmpty()) HexLoader::LoadGenericEeprom(images, eep);
    // Only once both images are in: a programming run must never send half an image.
    if (!hex.isEmpty()) host.SetCompilado(true);

    if (!debugMode)
        ToolFiles::Remove(dirPrograma, {QStringLiteral("error.txt"), QStringLiteral("output.txt"),
                                        QStringLiteral("output.lst"), QStringLiteral("temp.asm"),
                                        QStringLiteral("temp.bas"), QStringLiteral("temp.lst"),
                                        QStringLiteral("temp.hex"), QStringLiteral("temp.eep"),
                                        QStringLiteral("temp.cof")});
}

} // namespace AvrBasicBuild
