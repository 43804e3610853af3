#pragma once

#include "image/memoryimages.h"
#include "toolchain/buildhost.h"
#include "common/dialogs.h"

#include <QTextStream>
#include <optional>

// Dialogs for the command line: the text goes to stderr and the default answer is taken.
class CliDialogs : public Dialogs {
public:
    explicit CliDialogs(QTextStream& err) : m_err(err) {}
    Button Message(const QString& title, const QString& text, Icon icon, int buttons) override;
    QString OpenFileName(const FileSpec&) override { return {}; }
    QString SaveFileName(const FileSpec&) override { return {}; }
    bool PrintDialog(const QStringList&) override { return false; }
    void PrinterSetupDialog() override {}

private:
    QTextStream& m_err;
};

// A build host with no windows: it keeps what the IDE would show so that the front end can
// print it.
class CliHost : public BuildHost {
public:
    CliHost(QStringList lines, Board board, bool basic, QTextStream& err)
        : m_lines(std::move(lines)), m_board(board), m_basic(basic), m_dialogs(err) {}

    QStringList EditorLines() const override { return m_lines; }
    Board TargetBoard() const override { return m_board; }
    bool LanguageIsBasic() const override { return m_basic; }
    bool Compilado() const override { return m_compilado; }
    void SetCompilado(bool built) override { m_compilado = built; }
    void ShowStatus(const QString& text) override { m_panel1 = text; }
    ErrorWindow& ErrorText() override { return m_erros; }
    void ShowOutput(const QStringList& lines) override { m_outputPane = lines; }
    void ShowOutputPane(bool shown) override { m_mostrandoErro = shown; }
    void MarcaLinha(int n) override;
    void ShowAssembler(const QString& text) override { m_assembler = text; }
    Dialogs& Dialog() override { return m_dialogs; }

    // The AVR builds' flash and EEPROM images.
    MemoryImages& Images() { return m_images; }

    const QString& Panel1() const { return m_panel1; }
    const ErrorWindowModel& ErrorWindowState() const { return m_erros; }
    const QStringList& OutputPane() const { return m_outputPane; }
    bool MostrandoErro() const { return m_mostrandoErro; }
    // The marked source line, from 0.
    std::optional<int> MarkedLine() const { return m_marked; }

    // What the IDE shows after a failed build: the error window's text or the output pane's
    // lines, then "Linha N" for a marked source line.
    QString FailureReport() const;

private:
    QStringList m_lines;
    Board m_board;
    bool m_basic;
    CliDialogs m_dialogs;
    bool m_compilado = false;
    QString m_panel1;
    ErrorWindowModel m_erros;
    QStringList m_outputPane;
    bool m_mostrandoErro = false;
    QString m_assembler;
    std::optional<int> m_marked;
    MemoryImages m_images;
};
