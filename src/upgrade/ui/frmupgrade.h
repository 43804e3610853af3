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

    QGroupBox* GroupBox1 = nullptr;
    QLabel *lbl_ProductName = nullptr, *lbl_Author = nullptr, *lbl_Email = nullptr,
           *lbl_YourVersion = nullptr, *lbl_WebVersion = nullptr, *lbl_File = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton *cmdVerify = nullptr, *cmdcancela = nullptr, *cmdSai = nullptr;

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
    Dialogs* m_dialogs;
    frmMessage* m_message;
    std::unique_ptr<WebUpdate> m_webUpdate;
    UpdateSettings m_settings;
    QString m_programFile;
};
