// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/vortanerror.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Every modal question, notice and file or printer dialog goes through this interface: the
// main window shows real dialogs, the command-line front end prints the text and takes the
// default answer, and tests script the answers.
class Dialogs {
public:
    enum Button { Ok = 0x1, Yes = 0x2, No = 0x4, Cancel = 0x8 };
    enum Icon { Information, Warning, Critical, Question };

    // A file dialog's settings. Filter is a "description|pattern|description|pattern" list
    // whose first pair is selected at first; DefaultExt is a ".ext|.ext" list whose first
    // entry is added to a name typed without an extension.
    struct FileSpec {
        QString Title;
        QString Dir;
        QString Filter;
        QString DefaultExt;
        QString FileName;
    };

    virtual ~Dialogs() = default;

    // A modal message box with the given buttons (an OR of Button); returns the one chosen.
    virtual Button Message(const QString& title, const QString& text, Icon icon, int buttons) = 0;
    // Empty when the user cancels.
    virtual QString OpenFileName(const FileSpec& spec) = 0;
    virtual QString SaveFileName(const FileSpec& spec) = 0;
    // Shows the print dialog and, when the user confirms it, prints the lines (the source
    // text) on the chosen printer; true when they were printed.
    virtual bool PrintDialog(const QStringList& lines) = 0;
    // The printer set-up; Imprimir then prints with what was chosen here.
    virtual void PrinterSetupDialog() = 0;
    // Asks for a whole number (title, label, the number offered, lowest, highest); none when
    // the user cancels. Without a person to ask, the question is cancelled.
    virtual std::optional<int> AskNumber(const QString&, const QString&, int, int, int) {
        return std::nullopt;
    }

    // The general failure handler's box: the failure's text with an error icon.
    void Failure(const QString& text) {
        Message(QStringLiteral("Compilador Vortan"), text, Critical, Ok);
    }
    // Runs a command; a failure it raises (VortanError) is shown as the general failure
    // handler does, and false is returned. The one place where a command's failure meets the
    // user.
    bool Guard(const std::function<void()>& command) {
        try {
            command();
            return true;
        } catch (const VortanError& e) {
            Failure(e.Text());
            return false;
        }
    }
    // An error box with an OK button ("Erro gravando o arquivo", ...).
    void Error(const QString& text) { Message(QStringLiteral("Erro"), text, Critical, Ok); }
};
