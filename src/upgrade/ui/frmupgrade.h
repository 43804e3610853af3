// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "upgrade/webupdate.h"

#include <QDialog>

#include <memory>

class Dialogs;
class frmMessage;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// "Upgrade": checks the maker's update page, offers a newer version, downloads the package
// with a progress bar and starts it. The check's reports become the window's messages; closing
// the window stops a running transfer.
class frmUpgrade : public QDialog, public UpdateHost {
    Q_OBJECT
public:
    // The update page: the built-in address, or the one VORTAN_UPDATE_URL names.
    static QString UpdatePageUrl();

    frmUpgrade(Dialogs* dialogs, frmMessage* message, QWidget* parent = nullptr);
    ~frmUpgrade() override;

    WebUpdate* WebUpdate1() const { return m_webUpdate.get(); }
    // What "Verificar" checks; the version is read from the program file at every check.
    UpdateSettings& Settings() { return m_settings; }
    // The executable whose version is "Sua versão" (the program itself unless a test says).
    void SetProgramFile(const QString& path) { m_programFile = path; }

signals:
    // The package has started: the program ends so the package can replace it.
    void EndProgramRequested();

public slots:
    void cmdVerifyClick();
    void cmdcancelaClick();
    void cmdSaiClick();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

    // UpdateHost
    void ReadingPage() override;
    void PageRead(const QString& ownVersion, const UpdatePage::Entries& page) override;
    void Notify(Notice notice) override;
    bool AcceptUpdate(const QString& actualVersion, const QString& newVersion) override;
    void DownloadStarting(const QString& path) override;
    void Progress(qint64 total, qint64 received) override;
    void EndProgram() override;

private:
    // GroupBox1 with lbl_ProductName, lbl_Author, lbl_Email, lbl_YourVersion, lbl_WebVersion.
    QGroupBox* m_details = nullptr;
    QLabel *m_productName = nullptr, *m_author = nullptr, *m_email = nullptr,
           *m_ownVersion = nullptr, *m_webVersion = nullptr;
    QLabel* m_fileStatus = nullptr;     // lbl_File
    QProgressBar* m_progress = nullptr; // ProgressBar
    QPushButton *m_verify = nullptr, *m_cancel = nullptr,
                *m_exit = nullptr; // cmdVerify, cmdcancela, cmdSai
    Dialogs* m_dialogs;
    frmMessage* m_message;
    std::unique_ptr<WebUpdate> m_webUpdate;
    UpdateSettings m_settings;
    QString m_programFile;
};
