#pragma once

#include <QDialog>

class Dialogs;
class frmMessage;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class WebUpdate;

// "Upgrade": checks the maker's update page, offers a newer version, downloads the package
// with a progress bar and starts it. The checker's events become the window's messages.
class frmUpgrade : public QDialog {
    Q_OBJECT
public:
    // The update page: the built-in address, or the one VORTAN_UPDATE_URL names.
    static QString UpdatePageUrl();

    frmUpgrade(Dialogs* dialogs, frmMessage* message, QWidget* parent = nullptr);

    WebUpdate* WebUpdate1() const { return m_webUpdate; }
    // The executable whose version is "Sua versão" (the program itself unless a test says).
    void SetProgramFile(const QString& path) { m_programFile = path; }

    QGroupBox* GroupBox1 = nullptr;
    QLabel *lbl_ProductName = nullptr, *lbl_Author = nullptr, *lbl_Email = nullptr,
           *lbl_YourVersion = nullptr, *lbl_WebVersion = nullptr, *lbl_File = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton *cmdVerify = nullptr, *cmdcancela = nullptr, *cmdSai = nullptr;

public slots:
    void cmdVerifyClick();
    void cmdcancelaClick();
    void cmdSaiClick();

private:
    void ConnectEvents();

    Dialogs* m_dialogs;
    frmMessage* m_message;
    WebUpdate* m_webUpdate;
    QString m_programFile;
};
