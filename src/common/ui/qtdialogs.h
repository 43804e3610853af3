// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/dialogs.h"

#include <memory>

class QPrinter;
class QWidget;

// The real dialogs of the main window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent);
    ~QtDialogs() override;

    Button Message(const QString& title, const QString& text, Icon icon, int buttons) override;
    QString OpenFileName(const FileSpec& spec) override;
    QString SaveFileName(const FileSpec& spec) override;
    bool PrintDialog(const QStringList& lines) override;
    void PrinterSetupDialog() override;
    std::optional<int> AskNumber(const QString& title, const QString& label, int value, int min,
                                 int max) override;

    // "desc|pattern|desc|pattern" as the file dialogs' filter list.
    static QStringList QtFilters(const QString& filter);

private:
    QWidget* m_parent;
    // Shared by the set-up and print dialogs, so a printer chosen in the set-up is used.
    std::unique_ptr<QPrinter> m_printer;
};
