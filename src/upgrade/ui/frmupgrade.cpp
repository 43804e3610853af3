// SPDX-License-Identifier: GPL-3.0-or-later
#include "upgrade/ui/frmupgrade.h"

#include "common/dialogs.h"
#include "common/ui/frmmessage.h"
#include "help/fileversion.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {
// Used only when VORTAN_UPDATE_URL is unset or blank.
const QString kUpdatePage = QStringLiteral("https://vortan.zerfa.example/atualizacao.htm");
const QString kDownloadFailed = QString::fromUtf8("Não conseguiu fazer o download!");
} // namespace

QString frmUpgrade::UpdatePageUrl() {
    // The variable is trimmed first, so one holding only spaces falls back to kUpdatePage.
    const QString env = qEnvironmentVariable("VORTAN_UPDATE_URL").trimmed();
    return env.isEmpty() ? kUpdatePage : env;
}

// m_programFile is the running executable, whose version is compared with the page's at every
// check.
frmUpgrade::frmUpgrade(Dialogs* dialogs, frmMessage* message, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_message(message),
      m_webUpdate(std::make_unique<WebUpdate>(*this)),
      m_programFile(QCoreApplication::applicationFilePath()) {
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowTitle(QStringLiteral("Upgrade"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Not modal: the other windows stay usable while a check or download runs.
    setModal(false);

    auto* top = new QVBoxLayout(this);
    m_details = new QGroupBox(QStringLiteral("Upgrade do Compilador Vortan"), this);
    m_details->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(m_details);
    // Each value label is selectable with the mouse, so an address or version can be copied, and
    // is at least 220 wide so the form does not shrink to empty labels.
    auto value = [&](const char* name) {
        auto* l = new QLabel(m_details);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(220);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    m_productName = value("lbl_ProductName");
    m_author = value("lbl_Author");
    m_email = value("lbl_Email");
    m_ownVersion = value("lbl_YourVersion");
    m_webVersion = value("lbl_WebVersion");
    form->addRow(QStringLiteral("Nome:"), m_productName);
    form->addRow(QStringLiteral("Autor:"), m_author);
    form->addRow(QStringLiteral("e-mail:"), m_email);
    form->addRow(QString::fromUtf8("Sua versão:"), m_ownVersion);
    form->addRow(QString::fromUtf8("Versão na web:"), m_webVersion);
    top->addWidget(m_details);

    m_fileStatus = new QLabel(this);
    m_fileStatus->setObjectName(QStringLiteral("lbl_File"));
    top->addWidget(m_fileStatus);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    top->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    m_verify = new QPushButton(QStringLiteral("Verificar"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_exit = new QPushButton(QStringLiteral("Sair"), this);
    m_verify->setObjectName(QStringLiteral("cmdVerify"));
    m_cancel->setObjectName(QStringLiteral("cmdcancela"));
    m_exit->setObjectName(QStringLiteral("cmdSai"));
    // With auto-default off, no button becomes the default, so Enter never starts a check or
    // closes the window by accident.
    for (QPushButton* b : {m_verify, m_cancel, m_exit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    // The window is fixed at its layout's preferred size, never narrower than 360.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    connect(m_verify, &QPushButton::clicked, this, &frmUpgrade::cmdVerifyClick);
    connect(m_cancel, &QPushButton::clicked, this, &frmUpgrade::cmdcancelaClick);
    connect(m_exit, &QPushButton::clicked, this, &frmUpgrade::cmdSaiClick);

    // The address is read and normalised once here; a later change to the environment variable is
    // not seen by this window.
    m_settings.PageUrl = UpdatePage::NormaliseUrl(UpdatePageUrl());
}

frmUpgrade::~frmUpgrade() = default;

void frmUpgrade::ReadingPage() {
    m_message->ShowMessage(QString::fromUtf8("Verificando atualização"));
}

void frmUpgrade::PageRead(const QString& ownVersion, const UpdatePage::Entries& page) {
    m_productName->setText(page.ProductName);
    m_author->setText(page.Author);
    m_email->setText(page.Email);
    m_ownVersion->setText(ownVersion);
    m_webVersion->setText(page.Version);
    // Ends the "Verificando atualização" message that ReadingPage put up.
    m_message->close();
}

void frmUpgrade::Notify(Notice notice) {
    switch (notice) {
    case Notice::NoUpdateFound:
        m_dialogs->Message(QStringLiteral("Upgrade"),
                           QString::fromUtf8("Não existe atualização disponível!"),
                           Dialogs::Warning, Dialogs::Ok);
        break;
    case Notice::DownloadFailed:
        m_dialogs->Error(kDownloadFailed);
        break;
    // Nothing is shown, since the program ends anyway.
    case Notice::CannotStartPackage:
        // The program ends all the same; the package is left in the temporary directory.
        break;
    }
}

bool frmUpgrade::AcceptUpdate(const QString& actualVersion, const QString& newVersion) {
    const QString text =
        QString::fromUtf8("Você está usando a versão %1, e a versão %2 está disponível \n"
                          "para download no site da Zerfa.\nVocê deseja atualizar agora?")
            .arg(actualVersion, newVersion);
    const bool yes = m_dialogs->Message(QStringLiteral("Upgrade"), text, Dialogs::Warning,
                                        Dialogs::Yes | Dialogs::No) == Dialogs::Yes;
    // Redraws the window at once, so the area the question box covered is not left blank while the
    // download starts.
    repaint();
    return yes;
}

void frmUpgrade::DownloadStarting(const QString& path) {
    m_fileStatus->setText(QStringLiteral("baixando arquivo %1").arg(QFileInfo(path).fileName()));
}

void frmUpgrade::Progress(qint64 total, qint64 received) {
    // The bar counts in ints; a very large package is shown in kibibytes.
    const int shift = total > std::numeric_limits<int>::max() ? 10 : 0;
    // With no announced length (total 0), the maximum is kept and the clamp below holds the value
    // at 0.
    if (total > 0) m_progress->setMaximum(int(total >> shift));
    // received is clamped to total, so a server sending more than it announced never pushes the
    // bar past its maximum.
    m_progress->setValue(int(qMin(received, qMax<qint64>(total, 0)) >> shift));
}

void frmUpgrade::EndProgram() {
    emit EndProgramRequested();
}

void frmUpgrade::cmdVerifyClick() {
    // The version is read from the file at each click rather than once at construction.
    m_settings.Version = FileVersion(m_programFile);
    m_webUpdate->RunUpdateCheck(m_settings);
}

void frmUpgrade::cmdcancelaClick() {
    m_webUpdate->CancelTransfer();
}

void frmUpgrade::cmdSaiClick() {
    close();
}

void frmUpgrade::reject() {
    // Escape hides the window like closing it does.
    m_webUpdate->CancelTransfer();
    QDialog::reject();
}

void frmUpgrade::closeEvent(QCloseEvent* event) {
    // A closed window (also every window when the program quits) leaves no transfer behind.
    m_webUpdate->CancelTransfer();
    QDialog::closeEvent(event);
}
