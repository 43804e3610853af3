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
const QString kUpdatePage = QStringLiteral("https://vortan.zerfa.example/atualizacao.htm");
const QString kDownloadFailed = QString::fromUtf8("Não conseguiu fazer o download!");
} // namespace

QString frmUpgrade::UpdatePageUrl() {
    const QString env = qEnvironmentVariable("VORTAN_UPDATE_URL").trimmed();
    return env.isEmpty() ? kUpdatePage : env;
}

frmUpgrade::frmUpgrade(Dialogs* dialogs, frmMessage* message, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_message(message),
      m_webUpdate(std::make_unique<WebUpdate>(*this)),
      m_programFile(QCoreApplication::applicationFilePath()) {
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowTitle(QStringLiteral("Upgrade"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);

    auto* top = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Upgrade do Compilador Vortan"), this);
    auto* form = new QFormLayout(GroupBox1);
    auto value = [&](const char* name) {
        auto* l = new QLabel(GroupBox1);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(220);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    lbl_ProductName = value("lbl_ProductName");
    lbl_Author = value("lbl_Author");
    lbl_Email = value("lbl_Email");
    lbl_YourVersion = value("lbl_YourVersion");
    lbl_WebVersion = value("lbl_WebVersion");
    form->addRow(QStringLiteral("Nome:"), lbl_ProductName);
    form->addRow(QStringLiteral("Autor:"), lbl_Author);
    form->addRow(QStringLiteral("e-mail:"), lbl_Email);
    form->addRow(QString::fromUtf8("Sua versão:"), lbl_YourVersion);
    form->addRow(QString::fromUtf8("Versão na web:"), lbl_WebVersion);
    top->addWidget(GroupBox1);

    lbl_File = new QLabel(this);
    lbl_File->setObjectName(QStringLiteral("lbl_File"));
    top->addWidget(lbl_File);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    top->addWidget(ProgressBar);

    auto* buttons = new QHBoxLayout;
    cmdVerify = new QPushButton(QStringLiteral("Verificar"), this);
    cmdcancela = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdSai = new QPushButton(QStringLiteral("Sair"), this);
    cmdVerify->setObjectName(QStringLiteral("cmdVerify"));
    cmdcancela->setObjectName(QStringLiteral("cmdcancela"));
    cmdSai->setObjectName(QStringLiteral("cmdSai"));
    for (QPushButton* b : {cmdVerify, cmdcancela, cmdSai}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    connect(cmdVerify, &QPushButton::clicked, this, &frmUpgrade::cmdVerifyClick);
    connect(cmdcancela, &QPushButton::clicked, this, &frmUpgrade::cmdcancelaClick);
    connect(cmdSai, &QPushButton::clicked, this, &frmUpgrade::cmdSaiClick);

    m_settings.PageUrl = UpdatePage::NormaliseUrl(UpdatePageUrl());
}

frmUpgrade::~frmUpgrade() = default;

void frmUpgrade::ReadingPage() {
    m_message->ShowMessage(QString::fromUtf8("Verificando atualização"));
}

void frmUpgrade::PageRead(const QString& ownVersion, const UpdatePage::Entries& page) {
    lbl_ProductName->setText(page.ProductName);
    lbl_Author->setText(page.Author);
    lbl_Email->setText(page.Email);
    lbl_YourVersion->setText(ownVersion);
    lbl_WebVersion->setText(page.Version);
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
    repaint();
    return yes;
}

void frmUpgrade::DownloadStarting(const QString& path) {
    lbl_File->setText(QStringLiteral("baixando arquivo %1").arg(QFileInfo(path).fileName()));
}

void frmUpgrade::Progress(qint64 total, qint64 received) {
    // The bar counts in ints; a very large package is shown in kibibytes.
    const int shift = total > std::numeric_limits<int>::max() ? 10 : 0;
    if (total > 0) ProgressBar->setMaximum(int(total >> shift));
    ProgressBar->setValue(int(qMin(received, qMax<qint64>(total, 0)) >> shift));
}

void frmUpgrade::EndProgram() {
    emit EndProgramRequested();
}

void frmUpgrade::cmdVerifyClick() {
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
