// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/programdir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramDir {

namespace {
constexpr char kHelpFileName[] = "Vortan.chm";

// Symbolic links resolved (/bin -> /usr/bin), no trailing separator; the path as given when
// it does not exist.
QString Canonical(const QString& dir) {
    // canonicalFilePath gives an empty string for a path that does not exist, hence the fallback
    // to the plain absolute path.
    const QString c = QFileInfo(dir).canonicalFilePath();
    return QDir::cleanPath(c.isEmpty() ? QDir(dir).absolutePath() : c);
}

QString WithSlash(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}
} // namespace

InstallPaths Configured() {
    return {QStringLiteral(VORTAN_INSTALL_BINDIR), QStringLiteral(VORTAN_INSTALL_DATADIR),
            QStringLiteral(VORTAN_BIN_TO_DATA)};
}

bool IsInstalled(const QString& exeDir, const InstallPaths& paths) {
    // An install is recognised two ways: the executable sits in the configured bin folder, with
    // links resolved on both sides, or the bin-to-data relative path from it leads to an existing
    // folder.
    if (!paths.BinDir.isEmpty() && Canonical(exeDir) == Canonical(paths.BinDir)) return true;
    return !paths.BinToData.isEmpty() && QFileInfo(QDir(exeDir).filePath(paths.BinToData)).isDir();
}

QString Choose(const QString& exeDir, bool exeDirWritable, const InstallPaths& paths,
               const QString& userDir) {
    // An installed or read-only executable folder sends the data to the per-user folder; otherwise
    // the folder beside the executable is used.
    if (!exeDirWritable || IsInstalled(exeDir, paths)) return WithSlash(userDir);
    return WithSlash(QDir(exeDir).absolutePath());
}

QString UserDir() {
    // The same folder for the IDE and the command line, whatever their application names.
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/vortan"));
}

QString ForExecutable(const QString& exeDir) {
    const QString userDir = UserDir();
    const QString dir = Choose(exeDir, QFileInfo(exeDir).isWritable(), Configured(), userDir);
    // Only the per-user folder is created here; the executable's folder already exists.
    if (dir == userDir) QDir().mkpath(dir);
    return dir;
}

QString DataDirFor(const QString& exeDir, const InstallPaths& paths) {
    if (!paths.BinToData.isEmpty()) {
        const QString beside = QDir(exeDir).filePath(paths.BinToData);
        // A data folder found beside the executable wins over the configured one, so a moved
        // install finds its own files.
        if (QFileInfo(beside).isDir()) return WithSlash(QDir::cleanPath(beside));
    }
    return WithSlash(paths.DataDir);
}

QString HelpFile(const QString& dirPrograma, const QString& exeDir, const InstallPaths& paths) {
    const QString own = WithSlash(dirPrograma) + QLatin1String(kHelpFileName);
    // The program folder's copy comes first, then the data folder's; when neither exists, the
    // program folder's path is still returned.
    if (QFileInfo::exists(own)) return own;
    const QString installed = DataDirFor(exeDir, paths) + QLatin1String(kHelpFileName);
    return QFileInfo::exists(installed) ? installed : own;
}

} // namespace ProgramDir
