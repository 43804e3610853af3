// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/samplehelp.h"

// Every failure path writes *problem and returns an empty string, so problem must point to a valid
// QString; a successful run leaves it untouched.
QString BuildSampleHelp(const QString& dir, QString* problem) {
    // Searches PATH for the compiler; if it is not found, the caller gets the reason instead of a
    // path.
    const QString chmcmd = QStandardPaths::findExecutable(QStringLiteral("chmcmd"));
    if (chmcmd.isEmpty()) {
        *problem = QStringLiteral("chmcmd not found (Debian package fp-utils)");
        return QString();
    }
    const QDir d(dir);
    // The topics and img subfolders must exist before write and chip.save put files into them;
    // mkpath also creates dir itself when it is missing.
    d.mkpath(QStringLiteral("topics"));
    d.mkpath(QStringLiteral("img"));
    // Succeeds only when the file opens and every byte is written, so the && chain below stops at
    // the first file that fails.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(d.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    // Wraps a body in a minimal HTML page that repeats its title as the h1 heading.
    auto page = [](const QByteArray& title, const QByteArray& body) {
        return "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1>" +
               body + "</body></html>";
    };
    // A 16x8 solid image gives the project a binary file to compile in and gives the FOR topic an
    // image to embed.
    QImage chip(16, 8, QImage::Format_RGB32);
    chip.fill(Qt::darkGreen);
    chip.save(d.filePath(QStringLiteral("img/chip.png")));
    // The texts are written as raw bytes with no conversion. In the project, [ALIAS] ties each IDH
    // name to a topic file and [MAP] ties each name to a number, so context 440 reaches
    // topics/for_m8.htm through IDH_FOR.
    bool ok =
        write("topics/main.htm",
              page("Janela principal", "<p>Editor e barra de ferramentas.</p>")) &&
        write("topics/intro.htm", page("Introdu\xE7\xE3o", "<p>Comandos do Vortan.</p>")) &&
        write("topics/default.htm", page("Como utilizar o Help", "<p>Use o \xEDndice.</p>")) &&
        write("topics/for_m8.htm", page("FOR", "<p>Veja tamb\xE9m <a href=\"a2d.htm\">A2D</a>.</p>"
                                               "<img src=\"../img/chip.png\">")) &&
        write("topics/a2d.htm", page("A2D", "<p>Conversor anal\xF3gico.</p>")) &&
        write("topics/high.htm", page("HIGH", "<p>Liga um pino.</p>")) &&
        write("index.hhk", "<HTML><BODY><UL>\r\n"
                           "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A2D\">"
                           "<param name=\"Local\" value=\"topics/a2d.htm\"></OBJECT>\r\n"
                           "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"FOR\">"
                           "<param name=\"Local\" value=\"topics/for_m8.htm\"></OBJECT>\r\n"
                           "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"HIGH\">"
                           "<param name=\"Local\" value=\"topics/high.htm\"></OBJECT>\r\n"
                           "</UL></BODY></HTML>\r\n") &&
        // The compiler needs a space, not a tab, between a #define's name and number.
        write("vortan.hhp",
              "[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=Vortan.chm\r\n"
              "Default topic=topics/default.htm\r\nIndex file=index.hhk\r\nTitle=Vortan\r\n"
              "Language=0x416\r\n\r\n"
              "[FILES]\r\ntopics/main.htm\r\ntopics/intro.htm\r\ntopics/default.htm\r\n"
              "topics/for_m8.htm\r\ntopics/a2d.htm\r\ntopics/high.htm\r\nimg/chip.png\r\n\r\n"
              "[ALIAS]\r\nIDH_MAIN=topics/main.htm\r\nIDH_INTRO=topics/intro.htm\r\n"
              "IDH_FOR=topics/for_m8.htm\r\nIDH_A2D=topics/a2d.htm\r\nIDH_HIGH=topics/"
              "high.htm\r\n\r\n"
              "[MAP]\r\n#define IDH_MAIN 1\r\n#define IDH_INTRO 101\r\n#define IDH_FOR 440\r\n"
              "#define IDH_A2D 401\r\n#define IDH_HIGH 209\r\n");
    if (!ok) {
        *problem = QStringLiteral("cannot write the help project in %1").arg(dir);
        return QString();
    }
    QProcess p;
    // Runs in dir so the relative paths in vortan.hhp resolve, with stderr merged into stdout so
    // the failure text holds both.
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(chmcmd, {QStringLiteral("vortan.hhp")});
    // Waits up to 60 seconds; success is judged by Vortan.chm existing, and a timeout or a missing
    // file is reported with everything the compiler printed.
    if (!p.waitForFinished(60000) || !QFile::exists(d.filePath(QStringLiteral("Vortan.chm")))) {
        *problem = QStringLiteral("chmcmd failed: ") + QString::fromLocal8Bit(p.readAll());
        return QString();
    }
    // The name matches the "Compiled file" entry of the project.
    return d.filePath(QStringLiteral("Vortan.chm"));
}
