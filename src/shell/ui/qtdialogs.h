#pragma once

#include "shell/dialogs.h"

class QWidget;

// The real dialogs of the main window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : m_parent(parent) {}

    Button Message(const QString& title, const QString& text, Icon icon, int buttons) override;
    QString OpenFileName(const FileSpec& spec) override;
    QString SaveFileName(const FileSpec& spec) override;
    bool PrintDialog() override;
    void PrinterSetupDialog() override;

    // "desc|pattern|desc|pattern" as the file dialogs' filter list.
    static QStringList QtFilters(const QString& filter);

private:
    QWidget* m_parent;
};
