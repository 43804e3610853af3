#include "help/ui/frmhelp.h"

#include "help/helpreader.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
const QString kScheme = QStringLiteral("chm");

// Help pages are written in the single-byte Windows character set unless they say otherwise.
QString DecodePage(const QByteArray& data) {
    if (data.startsWith("\xEF\xBB\xBF") || data.left(1024).toLower().contains("charset=utf-8"))
        return QString::fromUtf8(data);
    return QString::fromLatin1(data);
}

// Links into a help file may name the file itself ("Vortan.chm::/topics/a.htm",
// "ms-its:Vortan.chm::/a.htm"); only the part after "::" is the page.
QUrl InsideFile(const QUrl& url) {
    const QString s = url.toString();
    const qsizetype cut = s.indexOf(QLatin1String("::"));
    if (cut < 0) return url;
    return HelpBrowser::PageUrl(s.mid(cut + 2));
}
} // namespace

HelpBrowser::HelpBrowser(const ChmHelpFile* file, QWidget* parent)
    : QTextBrowser(parent), m_file(file) {}

QUrl HelpBrowser::PageUrl(const QString& archivePath) {
    QString path = archivePath;
    QString fragment;
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = path.mid(hash + 1);
        path.truncate(hash);
    }
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(ChmHelpFile::CleanPath(path));
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    const QUrl url = InsideFile(name);
    if (url.scheme() != kScheme) return QTextBrowser::loadResource(type, name);
    const QByteArray data = m_file->Read(url.path());
    switch (type) {
    case QTextDocument::HtmlResource:
        if (data.isEmpty())
            return QStringLiteral(
                       "<h3>Página não encontrada</h3><p>O arquivo de ajuda não contém a "
                       "página %1.</p>")
                .arg(url.path().toHtmlEscaped());
        return DecodePage(data);
    case QTextDocument::StyleSheetResource:
        return DecodePage(data);
    default:
        return data; // images: the document decodes the bytes itself
    }
}

frmHelp::frmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Ajuda do Compilador Vortan"));
    resize(760, 540);

    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* cmdIndice = new QPushButton(QString::fromUtf8("Índice"), this);
    auto* cmdVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    auto* cmdAvancar = new QPushButton(QString::fromUtf8("Avançar"), this);
    auto* cmdInicio = new QPushButton(QString::fromUtf8("Início"), this);
    for (QPushButton* b : {cmdIndice, cmdVoltar, cmdAvancar, cmdInicio})
        bar->addWidget(b);
    bar->addStretch();
    top->addLayout(bar);

    m_splitter = new QSplitter(this);
    m_indexPane = new QWidget(m_splitter);
    auto* indexLayout = new QVBoxLayout(m_indexPane);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(new QLabel(QStringLiteral("Digite a palavra procurada:"), m_indexPane));
    txtProcura = new QLineEdit(m_indexPane);
    txtProcura->setObjectName(QStringLiteral("txtProcura"));
    indexLayout->addWidget(txtProcura);
    lstIndice = new QListWidget(m_indexPane);
    lstIndice->setObjectName(QStringLiteral("lstIndice"));
    indexLayout->addWidget(lstIndice);
    auto* cmdMostrar = new QPushButton(QStringLiteral("Mostrar"), m_indexPane);
    indexLayout->addWidget(cmdMostrar);

    Browser = new HelpBrowser(&m_file, m_splitter);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenLinks(false);
    m_splitter->addWidget(m_indexPane);
    m_splitter->addWidget(Browser);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({220, 540});
    m_indexPane->hide();
    top->addWidget(m_splitter);

    connect(Browser, &QTextBrowser::anchorClicked, this, &frmHelp::LinkClicked);
    connect(cmdVoltar, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(cmdAvancar, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, cmdVoltar, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, cmdAvancar, &QWidget::setEnabled);
    cmdVoltar->setEnabled(false);
    cmdAvancar->setEnabled(false);
    connect(cmdInicio, &QPushButton::clicked, this, [this] {
        if (m_file.IsOpen()) DisplayTopic(m_file.Path());
    });
    connect(cmdIndice, &QPushButton::clicked, this, [this] {
        m_indexPane->setVisible(!m_indexPane->isVisible());
        if (m_indexPane->isVisible() && lstIndice->count() == 0) FillIndex();
    });
    connect(txtProcura, &QLineEdit::textEdited, this, &frmHelp::FindInIndex);
    connect(txtProcura, &QLineEdit::returnPressed, this,
            [this] { OpenIndexItem(lstIndice->currentItem()); });
    connect(lstIndice, &QListWidget::itemActivated, this, &frmHelp::OpenIndexItem);
    connect(cmdMostrar, &QPushButton::clicked, this,
            [this] { OpenIndexItem(lstIndice->currentItem()); });
}

bool frmHelp::OpenFile(const QString& helpFile) {
    if (m_file.IsOpen() && m_file.Path() == helpFile && QFileInfo::exists(helpFile)) return true;
    // A request made while the file is still being read is dropped: the first one answers.
    if (m_file.Busy()) return false;
    lstIndice->clear();
    m_stale = true;
    if (m_file.Open(helpFile)) return true;
    switch (m_file.LastProblem()) {
    case ChmHelpFile::Problem::Busy:
        return false;
    case ChmHelpFile::Problem::Damaged:
        ShowMessage(QStringLiteral("Arquivo de ajuda danificado"),
                    QStringLiteral("O arquivo de ajuda está danificado."));
        return false;
    case ChmHelpFile::Problem::NoReader:
        ShowMessage(QStringLiteral("Leitor de ajuda não encontrado"),
                    QStringLiteral("Não foi possível executar o programa %1, que lê o arquivo "
                                   "de ajuda.")
                        .arg(QDir::toNativeSeparators(HelpReader::Program())));
        return false;
    default:
        ShowMessage(
            QStringLiteral("Arquivo de ajuda não encontrado"),
            QStringLiteral("Não foi possível abrir o arquivo de ajuda %1. Verifique se o arquivo "
                           "Vortan.chm está na pasta do programa.")
                .arg(QDir::toNativeSeparators(helpFile)));
        return false;
    }
}

void frmHelp::ShowPage(const QString& archivePath) {
    const QUrl url = HelpBrowser::PageUrl(archivePath);
    const bool samePage =
        Browser->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment);
    m_message.clear();
    Browser->setSource(url);
    // The browser keeps a page it already shows; after a message or another file it must
    // read the page again.
    if (samePage && m_stale) Browser->reload();
    m_stale = false;
    Present();
}

void frmHelp::ShowMessage(const QString& title, const QString& text) {
    m_message = text;
    m_stale = true;
    Browser->setHtml(
        QStringLiteral("<h3>%1</h3><p>%2</p>").arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
    Present();
}

void frmHelp::Present() {
    show();
    raise();
    activateWindow();
}

void frmHelp::DisplayTopic(const QString& helpFile) {
    if (!OpenFile(helpFile)) return;
    const QString topic = m_file.DefaultTopic();
    if (topic.isEmpty()) {
        ShowMessage(QStringLiteral("Tópico não encontrado"),
                    QStringLiteral("O arquivo de ajuda %1 não indica um tópico inicial.")
                        .arg(QDir::toNativeSeparators(helpFile)));
        return;
    }
    ShowPage(topic);
}

void frmHelp::ShowContext(const QString& helpFile, int context) {
    if (!OpenFile(helpFile)) return;
    const QString topic = m_file.TopicOfContext(quint32(context));
    if (topic.isEmpty()) {
        ShowMessage(QStringLiteral("Tópico não encontrado"),
                    QStringLiteral("O tópico de ajuda número %1 não existe no arquivo %2.")
                        .arg(context)
                        .arg(QDir::toNativeSeparators(helpFile)));
        return;
    }
    ShowPage(topic);
}

void frmHelp::DisplayIndex(const QString& helpFile, const QString& keyword) {
    if (!OpenFile(helpFile)) return;
    FillIndex();
    m_indexPane->show();
    txtProcura->setText(keyword);
    FindInIndex(keyword);
    if (lstIndice->count() == 0)
        ShowMessage(QStringLiteral("Índice vazio"),
                    QStringLiteral("O arquivo de ajuda não tem índice."));
    else if (Browser->source().isEmpty())
        DisplayTopic(helpFile);
    Present();
    txtProcura->setFocus();
}

void frmHelp::CloseAll() {
    hide();
}

QString frmHelp::CurrentTopic() const {
    if (!m_message.isEmpty()) return QString();
    const QUrl src = Browser->source();
    return src.scheme() == kScheme ? src.path() : QString();
}

bool frmHelp::IndexVisible() const {
    return m_indexPane->isVisibleTo(const_cast<frmHelp*>(this));
}

void frmHelp::FillIndex() {
    lstIndice->clear();
    for (const ChmHelpFile::IndexEntry& e : m_file.Index()) {
        auto* item = new QListWidgetItem(e.Name, lstIndice);
        item->setData(Qt::UserRole, e.Local);
    }
}

void frmHelp::FindInIndex(const QString& text) {
    // Jumps to the first keyword that starts with what was typed, as a printed index is read.
    for (int i = 0; i < lstIndice->count(); ++i) {
        if (lstIndice->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            lstIndice->setCurrentRow(i);
            lstIndice->scrollToItem(lstIndice->item(i), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void frmHelp::OpenIndexItem(QListWidgetItem* item) {
    if (item) ShowPage(item->data(Qt::UserRole).toString());
}

void frmHelp::LinkClicked(const QUrl& url) {
    const QUrl inside = InsideFile(url);
    if (inside.scheme() == kScheme) {
        ShowPage(inside.path() +
                 (inside.hasFragment() ? QLatin1Char('#') + inside.fragment() : QString()));
    } else {
        QDesktopServices::openUrl(url);
    }
}

void frmHelp::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window, as it closes a dialog; the texts in it leave Escape alone.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
