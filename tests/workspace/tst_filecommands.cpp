// SPDX-License-Identifier: GPL-3.0-or-later
// The source file commands of the main window: Novo, Abrir, Salvar, Salvar como, the recent
// file, printing, the clipboard commands and the bookkeeping on every edit.
#include "common/inifile.h"
#include "editor/rulesets.h"
#include "editor/ui/colormemo.h"
#include "support/scripteddialogs.h"
#include "support/shownwindow.h"
#include "support/windowparts.h"
#include "workspace/ui/mainwindow.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kSection = QStringLiteral("Vortan");
const QString kBasicFilter =
    QStringLiteral("Arquivos BASIC (*.bas)|*.bas|Arquivos C (*.C)|*.C|Arquivos Include (*.H)|*.H");
const QString kCFilter =
    QStringLiteral("Arquivos C (*.C)|*.C|Arquivos Include (*.H)|*.H|Arquivos BASIC (*.bas)|*.bas");

// Reads a whole file, or yields the marker "<missing>" when it cannot be opened, so an expected
// empty file never matches a file that is not there.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes the bytes exactly as given, with no line-end translation, so each test controls every CR,
// LF and Ctrl-Z in its input.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A main window in a temporary program directory, with scripted dialogs.
struct Fixture : ShownMainWindow {
    // Builds a name inside the fixture's temporary program directory, the same directory that
    // holds VT.INI.
    QString Path(const QString& name) const { return dir.filePath(name); }
    // The program directory's settings file, read and written directly.
    IniFile Ini() const { return IniFile(dir.filePath(QStringLiteral("VT.INI"))); }
    // Looks the source editor up by its object name on each call, like the other helpers.
    ColorMemo* Editor() const { return Part<ColorMemo>(*w, "RichEdit1"); }
    // Uses the editor document's own modified flag, which the tests compare with what Salvar,
    // Abrir and Novo leave behind.
    bool Modified() const { return Part<ColorMemo>(*w, "RichEdit1")->document()->isModified(); }
    void Type(const QString& text) {
        // Focus comes first so the key clicks go through the editor's normal typing path, as a
        // user's keys would.
        Part<ColorMemo>(*w, "RichEdit1")->setFocus();
        QTest::keyClicks(Part<ColorMemo>(*w, "RichEdit1"), text);
    }
    // Opens a file through Abrir, answering its dialog.
    void Open(const QString& path) {
        // Queues the name the next scripted open dialog returns; with no name queued that dialog
        // counts as cancelled.
        dialogs.OpenNames << path;
        w->FileOpen();
    }
};

} // namespace

// Each slot builds its own Fixture, so every case starts with a fresh window and a fresh settings
// file.
class TestFileCommands : public QObject {
    Q_OBJECT
private slots:
    void saveQuestion_data();
    void saveQuestion();
    void openSetsNameAndSettings_data();
    void openSetsNameAndSettings();
    void openCancelledMovesCaret();
    void codePageTextInAFolderBeyondIt();
    void unreadableFileKeepsEditor_data();
    void unreadableFileKeepsEditor();
    void loadProcedure_data();
    void loadProcedure();
    void writeProcedure();
    void lfFileRoundTrip();
    void saveFailureKeepsFlags();
    void saveAs();
    void recentFile();
    void printing();
    void clipboardCommands();
    void editBookkeeping();
    void boardSwitchesEditorRules();
};

// Each row says whether a file is opened first, which button answers Salvar?, whether Abrir runs
// instead of Novo, whether the command goes on after the question, and whether old.bas gets
// rewritten.
void TestFileCommands::saveQuestion_data() {
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("openInstead");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Novo, No") << true << int(Dialogs::No) << false << true << false;
    QTest::newRow("Novo, Yes") << true << int(Dialogs::Yes) << false << true << true;
    QTest::newRow("Novo, Cancel keeps the text")
        << true << int(Dialogs::Cancel) << false << false << false;
    // With no file named, Yes leads to Salvar como; no save name is queued, so that dialog cancels
    // and Novo stops with the text kept.
    QTest::newRow("Novo, Yes but the save dialog cancelled")
        << false << int(Dialogs::Yes) << false << false << false;
    QTest::newRow("Abrir, No") << true << int(Dialogs::No) << true << true << false;
    QTest::newRow("Abrir, Cancel keeps the text")
        << true << int(Dialogs::Cancel) << true << false << false;
}

void TestFileCommands::saveQuestion() {
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(bool, openInstead);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    Fixture f;
    const QString old = f.Path("old.bas");
    const QString other = f.Path("other.bas");
    WriteBytes(old, "print 1\r\n");
    WriteBytes(other, "goto 2\r\n");
    // Rows without a name leave the editor empty, so the typed character becomes the single line
    // "x".
    if (named) f.Open(old);
    f.Type(QStringLiteral("x"));
    QVERIFY(f.Modified());
    // The answer is queued before the command runs; other.bas is queued as well, but only rows
    // that get past the question reach Abrir's dialog.
    f.dialogs.Answers << Dialogs::Button(answer);
    f.dialogs.OpenNames << other;
    // Counting the open dialogs already shown lets a stopped command prove it never reached its
    // own dialog.
    const qsizetype dialogsBefore = f.dialogs.OpenSpecs.size();
    if (openInstead)
        f.w->FileOpen();
    else
        f.w->FileNew();

    // The question comes first whatever the answer turns out to be.
    QCOMPARE(f.dialogs.Messages.first().Title, QStringLiteral("Salvar?"));
    QCOMPARE(f.dialogs.Messages.first().Text,
             QStringLiteral("O código foi alterado, deseja salvar"));
    QCOMPARE(f.dialogs.Messages.first().Buttons, int(Dialogs::Yes | Dialogs::No | Dialogs::Cancel));
    // Yes appends the typed x to old.bas and keeps its CR LF ending; No and Cancel leave the file
    // as written.
    QCOMPARE(ReadBytes(old), saved ? QByteArray("print 1x\r\n") : QByteArray("print 1\r\n"));
    // A stopped command leaves the text, the modified flag and the file name untouched.
    if (!goesOn) {
        QCOMPARE(f.Editor()->Lines(), named ? QStringList{"print 1x"} : QStringList{"x"});
        QVERIFY(f.Modified());
        QCOMPARE(f.w->Work().Document().NomeArquivo(), named ? old : QString());
        QCOMPARE(f.dialogs.OpenSpecs.size(), dialogsBefore);
        return;
    }
    // Abrir loads other.bas, while Novo empties the editor and clears the name.
    QCOMPARE(f.Editor()->Lines(), openInstead ? QStringList{"goto 2"} : QStringList());
    QCOMPARE(f.w->Work().Document().NomeArquivo(), openInstead ? other : QString());
    QCOMPARE(Part<QLabel>(*f.w, "lblNome")->text(), openInstead
                                                        ? QStringLiteral("Arquivo: other.bas")
                                                        : QStringLiteral("Arquivo: Sem nome"));
    QVERIFY(!f.Modified());

    // No question when the text is unchanged.
    f.dialogs.Messages.clear();
    f.w->FileNew();
    QVERIFY(f.dialogs.Messages.isEmpty());
}

// Rows give the language, the expected filter and the default-extension list, whose order follows
// the filter's.
void TestFileCommands::openSetsNameAndSettings_data() {
    QTest::addColumn<bool>("basic");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("defaultExt");
    QTest::newRow("BASIC") << true << kBasicFilter << ".bas|.C|.H";
    QTest::newRow("C") << false << kCFilter << ".C|.H|.bas";
}

void TestFileCommands::openSetsNameAndSettings() {
    QFETCH(bool, basic);
    QFETCH(QString, filter);
    QFETCH(QString, defaultExt);
    Fixture f;
    // The C row triggers mnuVTM8 and then C before opening, so the dialog is built with the C
    // filter.
    if (!basic) {
        f.w->mnuVTM8Click();
        f.w->mnuCClick();
    }
    QDir(f.dir.path()).mkdir(QStringLiteral("src"));
    const QString path = f.Path("src/prog.bas");
    WriteBytes(path, "for b0 = 1 to 5\r\nnext\r\n");
    // Compilado is set beforehand so the test can see that loading a file clears it.
    f.w->Work().SetCompilado(true);
    f.Open(path);

    const Dialogs::FileSpec& spec = f.dialogs.OpenSpecs.first();
    QCOMPARE(spec.Title, QStringLiteral("Abrir arquivo fonte"));
    QCOMPARE(spec.Filter, filter);
    QCOMPARE(spec.DefaultExt, defaultExt);
    QCOMPARE(spec.FileName, QString());
    // "dir" keeps its default "c:\\" until a file is chosen; that folder is not there, so the
    // dialog starts at home with an empty name.
    QCOMPARE(spec.Dir, QDir::homePath());

    // CR LF endings split the lines and are not kept in the text.
    QCOMPARE(f.Editor()->Lines(), (QStringList{"for b0 = 1 to 5", "next"}));
    QCOMPARE(f.w->Work().Document().NomeArquivo(), path);
    QCOMPARE(Part<QLabel>(*f.w, "lblNome")->text(), QStringLiteral("Arquivo: prog.bas"));
    // The folder is stored with a trailing slash, both in the document and under "dir", and it
    // becomes the start of the next dialog.
    const QString srcDir = f.Path("src") + QLatin1Char('/');
    QCOMPARE(f.w->Work().Document().DirFonte(), srcDir);
    QCOMPARE(f.Ini().ReadString(kSection, QStringLiteral("dir"), QString()), srcDir);
    // Abrir records the chosen path as RECENTE1 and also shows it as the caption of the recent
    // item.
    QCOMPARE(f.Ini().ReadString(kSection, QStringLiteral("RECENTE1"), QString()), path);
    QCOMPARE(Part<QAction>(*f.w, "mnuRecente1")->text(), path);
    QVERIFY(!f.Modified());
    QVERIFY(!Part<QToolButton>(*f.w, "cmdSave")->isEnabled());
    QVERIFY(!f.w->Work().Compilado());
    QCOMPARE(f.Editor()->SelectionStart(), 21); // offset 5000 lies past the end: the end

    f.Open(path); // the next dialog starts where the last file was
    QCOMPARE(f.dialogs.OpenSpecs.last().Dir, srcDir);
}

// The source is Windows code page text (the euro, the typographic quotes and dashes are
// bytes 0x80-0x9F), while the folder it lies in may have a name the code page cannot write:
// the settings keep that name whole, so the recent-file command finds the file again.
void TestFileCommands::codePageTextInAFolderBeyondIt() {
    Fixture f;
    // A folder name the code page cannot write, so a path stored through the code page would lose
    // it.
    const QString folder = QString::fromUtf8("Ωmega");
    QVERIFY(QDir(f.dir.path()).mkdir(folder));
    const QString path = f.Path(folder + QStringLiteral("/x.bas"));
    // Splitting the literal stops the hex escape from swallowing the hex-digit letters that follow
    // it.
    WriteBytes(path, "\x93"
                     "cita\xe7\xe3o\x94 \x96 5\x80\r\n");
    f.Open(path);
    QCOMPARE(f.Editor()->Lines(), QStringList{QString::fromUtf8("“citação” – 5€")});
    for (QChar c : QString::fromUtf8(" ‘ok’…")) // typed as a keyboard layout would send them
        QTest::sendKeyEvent(QTest::Click, f.Editor(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Salvar writes through the code page, so the typed characters come back as single bytes next
    // to the loaded ones.
    QVERIFY(f.w->FileSave());
    QCOMPARE(ReadBytes(path), QByteArray("\x93"
                                         "cita\xe7\xe3o\x94 \x96 5\x80 \x91ok\x92\x85\r\n"));
    // The settings file is read raw: RECENTE1 must hold the path as UTF-8 with a CR LF end.
    const QByteArray ini = ReadBytes(f.Path("VT.INI"));
    QVERIFY2(ini.contains("RECENTE1=" + path.toUtf8() + "\r\n"), ini.constData());

    // Novo asks nothing because the save left the text unmodified; the recent item then reopens
    // the file through the stored path.
    f.w->FileNew();
    f.w->mnuRecente1Click();
    QVERIFY(f.dialogs.Messages.isEmpty());
    QCOMPARE(f.Editor()->Lines(), QStringList{QString::fromUtf8("“citação” – 5€ ‘ok’…")});
}

void TestFileCommands::openCancelledMovesCaret() {
    Fixture f;
    // A second line of 6000 characters lets offset 5000 land inside the text.
    QString longLine(6000, QLatin1Char('a'));
    f.Editor()->SetLines({QStringLiteral("short"), longLine});
    f.w->FileOpen(); // no name queued: the dialog is cancelled
    QCOMPARE(f.dialogs.OpenSpecs.size(), 1);
    // Even a cancelled Abrir moves the caret to offset 5000: "short" and its line end take 6
    // places, so the caret sits 4994 characters into the long line.
    QCOMPARE(f.Editor()->SelectionStart(), 5000);
    QCOMPARE(f.w->Work().Document().NomeArquivo(), QString());
}

// Rows reach the unreadable file either through Abrir or through the recent item.
void TestFileCommands::unreadableFileKeepsEditor_data() {
    QTest::addColumn<bool>("recent");
    QTest::newRow("Abrir") << false;
    QTest::newRow("recent file") << true;
}

void TestFileCommands::unreadableFileKeepsEditor() {
    QFETCH(bool, recent);
    Fixture f;
    const QString good = f.Path("good.bas");
    const QString missing = f.Path("missing.bas");
    WriteBytes(good, "let b1 = 2\r\n");
    f.Open(good);
    f.Type(QStringLiteral("z"));
    f.w->Work().SetCompilado(true);
    // No keeps Abrir's Salvar? question from writing good.bas before the read is tried; Ok closes
    // the read error.
    f.dialogs.Answers << Dialogs::No << Dialogs::Ok;
    if (recent) {
        // The recent key is pointed at the missing file directly, since only Abrir would write it
        // there.
        f.Ini().WriteString(kSection, QStringLiteral("RECENTE1"), missing);
        f.w->mnuRecente1Click();
    } else {
        f.Open(missing); // a typed name of a file that does not exist is accepted
    }
    // The failed read ends in an error box with Ok as its only button.
    QCOMPARE(f.dialogs.Messages.last().Text, QStringLiteral("Erro lendo o arquivo"));
    QCOMPARE(f.dialogs.Messages.last().Buttons, int(Dialogs::Ok));
    // The editor still describes the text it holds: a later Salvar writes it to its own file.
    QCOMPARE(f.Editor()->Lines(), QStringList{"let b1 = 2z"});
    QCOMPARE(f.w->Work().Document().NomeArquivo(), good);
    QCOMPARE(Part<QLabel>(*f.w, "lblNome")->text(), QStringLiteral("Arquivo: good.bas"));
    QVERIFY(f.Modified());
    // Compilado stays set because nothing was loaded.
    QVERIFY(f.w->Work().Compilado());
    // Abrir has named the chosen file in the settings before reading it; the recent-file
    // command takes a file that is gone off the list.
    QCOMPARE(f.Ini().ReadString(kSection, QStringLiteral("RECENTE1"), QString()),
             recent ? QString() : missing);
    // Neither path creates the missing file.
    QVERIFY(!QFile::exists(missing));
    // Salvar goes to good.bas, the name the document still holds.
    f.w->FileSave();
    QCOMPARE(ReadBytes(good), QByteArray("let b1 = 2z\r\n"));
}

void TestFileCommands::loadProcedure_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // The rows set out the rule: CR or CR LF ends a line, LF ends a line only in a file with no
    // CR, Ctrl-Z ends the file and drops what follows, and a final line end adds no empty line.
    QTest::newRow("CR LF lines") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("last line without an end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("CR alone ends a line") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("LF ends the lines of a file without CR")
        << QByteArray("a\nb\n\nc") << QStringList{"a", "b", "", "c"};
    QTest::newRow("LF alone stays in the line of a file with a CR")
        << QByteArray("a\nb\r\nc\n") << QStringList{"a\nb", "c\n"};
    // The only CR here comes after Ctrl-Z, yet LF is still kept inside the lines, so the CR test
    // looks at the whole file.
    QTest::newRow("a CR after Ctrl-Z still keeps LF in the line")
        << QByteArray("a\nb\n\x1A\r\n") << QStringList{"a\nb\n"};
    // The literal is split again so the escape before c stays one byte.
    QTest::newRow("Ctrl-Z ends the file") << QByteArray("a\r\nb\x1A"
                                                        "c\r\nd\r\n")
                                          << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
    // An empty file gives no lines at all.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestFileCommands::loadProcedure() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    Fixture f;
    const QString path = f.Path("in.bas");
    WriteBytes(path, bytes);
    f.Open(path);
    QCOMPARE(f.Editor()->Lines(), lines);
}

void TestFileCommands::writeProcedure() {
    Fixture f;
    // Every byte value but CR and Ctrl-Z survives a load and a save unchanged.
    QByteArray all;
    // Takes all 256 values except CR (13) and Ctrl-Z (26); the LF among them stays inside its line
    // because the file contains CRs.
    for (int c = 0; c < 256; ++c)
        if (c != '\r' && c != 26) all += char(c);
    const QByteArray bytes = "first\r\n" + all + "\r\n\r\nlast\r\n";
    const QString path = f.Path("bytes.bas");
    WriteBytes(path, bytes);
    f.Open(path);
    // The four lines are "first", the byte line with its LF inside, an empty line and "last".
    QCOMPARE(f.Editor()->Lines().size(), 4);
    f.Type(QStringLiteral("x"));
    // Typing and then erasing leaves the same text but marks it modified, so the save button turns
    // on and Salvar has something to write.
    QTest::keyClick(f.Editor(), Qt::Key_Backspace);
    QVERIFY(Part<QToolButton>(*f.w, "cmdSave")->isEnabled());
    f.w->Work().SetCompilado(true);
    QVERIFY(f.w->FileSave());
    // Every loaded byte maps back to itself, and the CR LF endings are written again.
    QCOMPARE(ReadBytes(path), bytes);
    QVERIFY(!f.Modified());
    QVERIFY(!Part<QToolButton>(*f.w, "cmdSave")->isEnabled());
    QVERIFY(f.w->Work().Compilado()); // saving does not touch it

    // Text replaced through SetLines is still saved with the file's CR LF endings, three of them
    // here.
    f.Editor()->SetLines({"a", "b", "c"});
    QVERIFY(f.w->FileSave());
    QCOMPARE(ReadBytes(path), QByteArray("a\r\nb\r\nc\r\n"));
    // An empty editor saves as a zero-length file, with no lone line end.
    f.Editor()->ClearText();
    QVERIFY(f.w->FileSave());
    QCOMPARE(ReadBytes(path), QByteArray());
}

// A file a Linux editor wrote (LF alone, no CR) comes back byte for byte and keeps LF after
// edits and under a new name; a new text is saved with CR LF.
void TestFileCommands::lfFileRoundTrip() {
    Fixture f;
    const QByteArray bytes = "' \xe9\n\nlet b1 = 2\nprint b1\n";
    const QString path = f.Path("linux.bas");
    WriteBytes(path, bytes);
    f.Open(path);
    // The LF-only file splits at each LF, including at the empty second line.
    QCOMPARE(f.Editor()->Lines(),
             (QStringList{QString::fromLatin1("' \xe9"), "", "let b1 = 2", "print b1"}));
    QVERIFY(f.w->FileSave());
    // The first Salvar after loading writes back exactly the bytes that were read.
    QCOMPARE(ReadBytes(path), bytes);

    f.Editor()->SetLines({"a", "b"});
    f.dialogs.SaveNames << f.Path("copia.bas");
    // Salvar como keeps the loaded file's LF convention under the new name.
    QVERIFY(f.w->FileSaveAs());
    QCOMPARE(ReadBytes(f.Path("copia.bas")), QByteArray("a\nb\n"));

    // Novo resets the convention, so a new text is written with CR LF.
    f.w->FileNew();
    f.Editor()->SetLines({"a", "b"});
    f.dialogs.SaveNames << f.Path("nova.bas");
    QVERIFY(f.w->FileSaveAs());
    QCOMPARE(ReadBytes(f.Path("nova.bas")), QByteArray("a\r\nb\r\n"));
}

void TestFileCommands::saveFailureKeepsFlags() {
    Fixture f;
    // The save dialog answers with a path inside folders that do not exist, so the write fails;
    // Salvar opens that dialog because the text has no name.
    f.dialogs.SaveNames << f.Path("no/such/dir/x.bas");
    f.Type(QStringLiteral("goto 1"));
    // FileSave returns false after showing the write error with Ok.
    QVERIFY(!f.w->FileSave());
    QCOMPARE(f.dialogs.Messages.last().Text, QStringLiteral("Erro gravando o arquivo"));
    QCOMPARE(f.dialogs.Messages.last().Buttons, int(Dialogs::Ok));
    // A failed write leaves the modified flag, the save button and the text as they were.
    QVERIFY(f.Modified());
    QVERIFY(Part<QToolButton>(*f.w, "cmdSave")->isEnabled());
    QCOMPARE(f.Editor()->Lines(), QStringList{"goto 1"});
}

void TestFileCommands::saveAs() {
    Fixture f;
    const QString first = f.Path("first.bas");
    const QString second = f.Path("second.bas");
    WriteBytes(first, "read b0\r\n");
    // The longer old contents show that the file is truncated, not partly overwritten.
    WriteBytes(second, "old contents that are longer\r\n");
    f.Open(first);

    f.Type(QStringLiteral("x"));
    f.w->FileSaveAs(); // cancelled: nothing changes
    QVERIFY(f.Modified());
    QCOMPARE(f.w->Work().Document().NomeArquivo(), first);

    f.dialogs.SaveNames << second;
    QVERIFY(f.w->FileSaveAs()); // an existing file is overwritten without a question
    const Dialogs::FileSpec& spec = f.dialogs.SaveSpecs.last();
    QCOMPARE(spec.Title, QStringLiteral("Salvar arquivo fonte como..."));
    // The filter is the BASIC one because start-up selects BASIC.
    QCOMPARE(spec.Filter, kBasicFilter);
    QCOMPARE(ReadBytes(second), QByteArray("read b0x\r\n"));
    QCOMPARE(f.w->Work().Document().NomeArquivo(), second);
    QCOMPARE(Part<QLabel>(*f.w, "lblNome")->text(), QStringLiteral("Arquivo: second.bas"));
    // The recent file stays the one last opened with Abrir.
    QCOMPARE(f.Ini().ReadString(kSection, QStringLiteral("RECENTE1"), QString()), first);
    QCOMPARE(Part<QAction>(*f.w, "mnuRecente1")->text(), first);
    // No overwrite question and no other message is shown.
    QCOMPARE(f.dialogs.Messages.size(), 0);

    f.w->FileSaveAs(); // the dialog shows the last name chosen in it
    QCOMPARE(f.dialogs.SaveSpecs.last().FileName, second);

    // Salvar without a name opens Salvar como.
    f.w->FileNew();
    f.Type(QStringLiteral("y"));
    // The count is taken first so the test sees Salvar open exactly one Salvar como dialog, which
    // cancels because no name is queued, so FileSave returns false.
    const int shown = f.dialogs.SaveSpecs.size();
    QVERIFY(!f.w->FileSave());
    QCOMPARE(f.dialogs.SaveSpecs.size(), shown + 1);
    QVERIFY(f.Modified());
}

void TestFileCommands::recentFile() {
    Fixture f;
    // Nothing to reopen yet: the item is hidden.
    QVERIFY(!Part<QAction>(*f.w, "mnuRecente1")->isVisible());
    const QString opened = f.Path("opened.bas");
    const QString elsewhere = f.Path("elsewhere.bas");
    WriteBytes(opened, "pause 10\r\n");
    WriteBytes(elsewhere, "sleep 1\r\n");
    f.Open(opened);
    QVERIFY(Part<QAction>(*f.w, "mnuRecente1")->isVisible());
    // DirFonte is kept to compare after the recent item reopens a file.
    const QString dirFonte = f.w->Work().Document().DirFonte();
    f.Type(QStringLiteral("x"));
    // The command reads the settings key, not the item's caption, and asks nothing.
    f.Ini().WriteString(kSection, QStringLiteral("RECENTE1"), elsewhere);
    f.w->mnuRecente1Click();
    // No Salvar? appears even though x was typed, and the typed text is dropped.
    QVERIFY(f.dialogs.Messages.isEmpty());
    QCOMPARE(f.Editor()->Lines(), QStringList{"sleep 1"});
    QCOMPARE(f.w->Work().Document().NomeArquivo(), elsewhere);
    QCOMPARE(Part<QLabel>(*f.w, "lblNome")->text(), QStringLiteral("Arquivo: elsewhere.bas"));
    QCOMPARE(f.w->Work().Document().DirFonte(), dirFonte);
    QVERIFY(!f.Modified());

    // An empty key makes the command try an empty path, which ends only in the read error.
    f.Ini().WriteString(kSection, QStringLiteral("RECENTE1"), QString());
    f.w->mnuRecente1Click();
    QCOMPARE(f.dialogs.Texts(), QStringList{"Erro lendo o arquivo"});
}

void TestFileCommands::printing() {
    Fixture f;
    f.Editor()->SetLines({"high 1", "low 1"});
    f.w->FilePrint(); // cancelled: nothing printed
    // PrintCount counts the print dialogs shown, whether or not they are accepted.
    QCOMPARE(f.dialogs.PrintCount, 1);
    QVERIFY(f.dialogs.PrintedLines.isEmpty());
    // Accepting the next print dialog lets the menu item's printing hand over the editor lines.
    f.dialogs.PrintAnswer = true;
    Part<QAction>(*f.w, "mnuImprimir")->trigger();
    QCOMPARE(f.dialogs.PrintedLines, (QStringList{"high 1", "low 1"}));
    // Printer setup has its own scripted dialog and its own counter.
    Part<QAction>(*f.w, "mnuSetupImpressora")->trigger();
    QCOMPARE(f.dialogs.PrinterSetupCount, 1);
}

void TestFileCommands::clipboardCommands() {
    Fixture f;
    f.Editor()->SetLines({"for b0 = 1"});
    // SetSelection(4, 2) selects "b0": it starts at offset 4 of "for b0 = 1" and runs for 2
    // characters.
    f.Editor()->SetSelection(4, 2);
    f.w->EditCopy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b0"));
    // Cut removes the same selection and leaves its two neighbouring spaces behind.
    f.w->EditCut();
    QCOMPARE(f.Editor()->Lines(), QStringList{"for  = 1"});
    f.Editor()->SetCaretOffset(0);
    // The menu's Colar and the tool button both paste; Desfazer takes the last edit back.
    Part<QAction>(*f.w, "mnuColar")->trigger();
    QCOMPARE(f.Editor()->Lines(), QStringList{"b0for  = 1"});
    Part<QToolButton>(*f.w, "cmdPaste")->click();
    QCOMPARE(f.Editor()->Lines(), QStringList{"b0b0for  = 1"});
    // Each paste is a separate undo step, so two Desfazer undo the pastes one at a time and the
    // cut stays in effect.
    Part<QAction>(*f.w, "mnuDesfazer")->trigger();
    QCOMPARE(f.Editor()->Lines(), QStringList{"b0for  = 1"});
    Part<QAction>(*f.w, "mnuDesfazer")->trigger();
    QCOMPARE(f.Editor()->Lines(), QStringList{"for  = 1"});
}

void TestFileCommands::editBookkeeping() {
    Fixture f;
    // A fresh window has nothing to save.
    QVERIFY(!Part<QToolButton>(*f.w, "cmdSave")->isEnabled());
    f.Editor()->SetLines({"one", "two", "three", "four", "five"});
    f.w->Work().SetCompilado(true);
    // Any typed edit turns the save button on and clears Compilado.
    f.Type(QStringLiteral("a"));
    QVERIFY(Part<QToolButton>(*f.w, "cmdSave")->isEnabled());
    QVERIFY(!f.w->Work().Compilado());

    QTest::keyClick(f.Editor(), Qt::Key_Down);
    // Panel1 shows the caret's 1-based line; QTRY_COMPARE polls, so the indicator may be set after
    // the key event returns.
    QTRY_COMPARE(Part<QLabel>(*f.w, "Panel1")->text(), QStringLiteral("Linha 2"));
    // Block 3 is the fourth line; the click falls 5 pixels right of the centre of its caret
    // rectangle.
    const QRect fourth =
        f.Editor()->cursorRect(QTextCursor(f.Editor()->document()->findBlockByNumber(3)));
    QTest::mouseClick(f.Editor()->viewport(), Qt::LeftButton, {}, fourth.center() + QPoint(5, 0));
    QTRY_COMPARE(Part<QLabel>(*f.w, "Panel1")->text(), QStringLiteral("Linha 4"));
    // A selection made downwards still reports the line where it begins.
    Part<QLabel>(*f.w, "Panel1")->clear();
    QTest::keyClick(f.Editor(), Qt::Key_Down, Qt::ShiftModifier);
    QTRY_COMPARE(Part<QLabel>(*f.w, "Panel1")->text(), QStringLiteral("Linha 4"));
    // Loading does not update the indicator.
    const QString path = f.Path("p.bas");
    WriteBytes(path, "x\r\n");
    // No answers the Salvar? question raised by the typed text.
    f.dialogs.Answers << Dialogs::No;
    f.Open(path);
    // qWait(0) runs pending events, so any late update of the indicator would show up before the
    // check.
    QTest::qWait(0);
    QCOMPARE(Part<QLabel>(*f.w, "Panel1")->text(), QStringLiteral("Linha 4"));
}

void TestFileCommands::boardSwitchesEditorRules() {
    Fixture f; // start-up selects BASIC and VT1
    // The rules are held by reference, so enabled() sees each change the menu commands make.
    DrawRules& rules = f.Editor()->ColorRules();
    // Joins the indices of the enabled rules with spaces, so a whole set is compared at once.
    auto enabled = [&] {
        QStringList on;
        for (int i = 0; i < rules.Count(); ++i)
            if (rules[i].Enabled) on << QString::number(i);
        return on.join(QLatin1Char(' '));
    };
    QCOMPARE(enabled(), QStringLiteral("0 2 3 7 8"));
    // mnuVTM16 followed by C enables a different set and puts kNumbers at z-order 2.
    f.w->mnuVTM16Click();
    f.w->mnuCClick();
    QCOMPARE(enabled(), QStringLiteral("2 3 4 5 6 7 8"));
    QCOMPARE(int(rules[RuleSets::kNumbers].ZOrder), 2);
    // Going back to VT1 restores the start-up set, while kNumbers keeps z-order 2.
    f.w->mnuVT1Click();
    QCOMPARE(enabled(), QStringLiteral("0 2 3 7 8"));
    QCOMPARE(int(rules[RuleSets::kNumbers].ZOrder), 2);
    // Memo1 is another ColorMemo whose own rule set holds 6 rules.
    QCOMPARE(Part<ColorMemo>(*f.w, "Memo1")->ColorRules().Count(), 6);
}

// QTEST_MAIN creates the application the widgets and the clipboard need and runs every slot.
QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
