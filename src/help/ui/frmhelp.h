// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "help/chmhelpfile.h"
#include "help/usehtmlhelp.h"

#include <QTextBrowser>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSplitter;

// Shows the pages of a compiled help file; links and images resolve inside the file.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(const ChmHelpFile* file, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

    // "chm:/topics/a.htm#part" for an archive path with an optional fragment.
    static QUrl PageUrl(const QString& archivePath);

private:
    const ChmHelpFile* m_file;
};

// The help window: the topic on the right, the searchable keyword index on the left.
class frmHelp : public QWidget, public HelpViewer {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);

    // --- HelpViewer
    void DisplayTopic(const QString& helpFile) override;
    void DisplayIndex(const QString& helpFile, const QString& keyword) override;
    void ShowContext(const QString& helpFile, int context) override;
    void CloseAll() override;

    // The archive path of the page shown, empty while a message is shown instead.
    QString CurrentTopic() const;
    // The message shown instead of a topic, empty while a topic is shown.
    const QString& LastMessage() const { return m_message; }
    bool IndexVisible() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool OpenFile(const QString& helpFile);
    void ShowPage(const QString& archivePath);
    void ShowMessage(const QString& title, const QString& text);
    void FillIndex();
    void FindInIndex(const QString& text);
    void OpenIndexItem(QListWidgetItem* item);
    void Present();
    void LinkClicked(const QUrl& url);

    ChmHelpFile m_file;
    HelpBrowser* m_browser = nullptr; // Browser: the topic
    QLineEdit* m_search = nullptr;    // txtProcura: the keyword searched in the index
    QListWidget* m_index = nullptr;   // lstIndice
    QString m_message;
    bool m_stale = false;
    QWidget* m_indexPane = nullptr;
    QSplitter* m_splitter = nullptr;
};
