// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "cli/buildinput.h"

#include "common/safewrite.h"
#include "common/sourcefile.h"
#include "common/targetmodel.h"
#include "common/vortanerror.h"
#include "image/hexloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Cli {

namespace {

// Writes the images of a successful AVR build as Intel HEX files for other programmers:
// flash.hex always, eeprom.hex when the build stored EEPROM data. An eeprom.hex left there
// by an earlier export is removed, so the folder never pairs a program with foreign data.
bool Export(const MemoryImages& images, const QString& folder, QTextStream& err) {
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        err << QStringLiteral("Não foi possível criar a pasta %1.").arg(folder) << Qt::endl;
        return false;
    }
    const QString flash = dir.filePath(QStringLiteral("flash.hex"));
    const QString eeprom = dir.filePath(QStringLiteral("eeprom.hex"));
    if (!HexLoader::WriteIntelHex(flash, HexLoader::FlashBytes(images))) {
        err << SafeWrite::ErrorText(flash) << Qt::endl;
        return false;
    }
    if (!images.HasEepromData) {
        QFile::remove(eeprom);
    } else if (!HexLoader::WriteIntelHex(eeprom, HexLoader::EepromBytes(images))) {
        err << SafeWrite::ErrorText(eeprom) << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int Build(const Options& o, QTextStream& out, QTextStream& err) {
    if (o.positional.size() != 1) return Usage(err, QStringLiteral("indique um arquivo fonte"));
    const QString boardName = o.Value(QStringLiteral("board"));
    const Board board = TargetModel::BoardFromTipo(boardName);
    if (board == Board::None)
        return Usage(err, QStringLiteral("placa desconhecida: %1").arg(boardName));
    const QString exportDir = o.Value(QStringLiteral("export"));
    if (!exportDir.isEmpty() && !IsAvr(board))
        return Usage(err, QStringLiteral("--export serve só às placas AVR (M8, M16, M32)"));

    BuildInput in;
    if (const int code = PrepareBuildInput(o, boardName, err, &in); code != kOk) return code;

    BoardSession session(in, QString(), o.debug, err);
    if (const int code = session.HoldFolder(); code != kOk) return code;
    const BuildResult result = session.Build();
    session.Report(result, out, out);
    if (!result.Success) return kBuildFailed;
    if (!exportDir.isEmpty() && !Export(result.Images, exportDir, err)) return kFileOrPort;
    return kOk;
}

} // namespace Cli
