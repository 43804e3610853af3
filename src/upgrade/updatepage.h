// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The maker's update information page and the rules read from it: which entries it names,
// whether its version is newer than the program's, and where a package may be saved. Nothing
// here touches the network or a window.
namespace UpdatePage {

// The names of the page's entries.
struct Tags {
    QString Author = QStringLiteral("vtAuthor");
    QString Email = QStringLiteral("vtEmail");
    QString ClientFileName = QStringLiteral("vtClientSideName");
    QString Download = QStringLiteral("vtDownload");
    QString ProductName = QStringLiteral("vtProduct");
    QString Redirection = QStringLiteral("vtRedirection");
    QString RunParameters = QStringLiteral("vtRunParameters");
    QString Version = QStringLiteral("vtVersion");
    // The package's SHA-256 digest (64 hexadecimal digits); checked when the page names it.
    QString Sha256 = QStringLiteral("vtSHA256");
};

// What one page says; an entry the page does not name is empty.
struct Entries {
    QString ProductName;
    QString Version;
    QString Author;
    QString Email;
    QString Download;       // the package's address
    QString ClientFileName; // the name the package is saved under
    QString Redirection;    // another page to read instead
    QString RunParameters;  // the package's command-line arguments
    QString Sha256;
};

enum class VersionFormat { Standard, String, Number };

// The page's bytes as lines (any line end), read as Latin-1.
QStringList Lines(const QByteArray& page);

// The entries of `lines`; of an entry named twice, the later line counts.
Entries Parse(const QStringList& lines, const Tags& tags = {});

// Whether the page's version `web` is newer than the program's `local`.
bool IsNewer(const QString& local, const QString& web, VersionFormat format);

// The name a package is saved under: the last part of the page's name, never a folder or a
// way out of the temporary directory. Empty when nothing usable is left.
QString PlainFileName(const QString& name);

// The address as given, with "http://" in front when it names no scheme.
QString NormaliseUrl(const QString& address);

} // namespace UpdatePage
