// SPDX-License-Identifier: GPL-3.0-or-later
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
// Pages are addressed as "chm:" URLs, which loadResource reads from the open help file.
const QString kScheme = QStringLiteral("chm");

// Help pages are written in the single-byte Windows character set unless they say otherwise.
QString DecodePage(const QByteArray& data) {
    // UTF-8 is chosen on a byte-order mark, or on "charset=utf-8" found in the first 1024 bytes
    // compared in lower case. Otherwise each byte is taken as one Latin-1 character.
    if (data.startsWith("\xEF\xBB\xBF") || data.left(1024).toLower().contains("charset=utf-8"))
        return QString::fromUtf8(data);
    return QString::fromLatin1(data);
}

// Links into a help file may name the file itself ("Vortan.chm::/topics/a.htm",
// "ms-its:Vortan.chm::/a.htm"); only the part after "::" is the page.
QUrl InsideFile(const QUrl& url) {
    const QString s = url.toString();
    // Example: "ms-its:Vortan.chm::/a.htm" cuts at the first "::" to "/a.htm", which becomes a
    // "chm:" URL. A URL without "::" is returned unchanged, so web and mail links pass through.
    const qsizetype cut = s.indexOf(QLatin1String("::"));
    if (cut < 0) return url;
    return HelpBrowser::PageUrl(s.mid(cut + 2));
}
} // namespace

HelpBrowser::HelpBrowser(const ChmHelpFile* file, QWidget* parent)
    : QTextBrowser(parent), m_file(file) {}

// Splits at the first '#'. Example: "topics/a.htm#part" gives the path CleanPath("topics/a.htm")
// and the fragment "part". A '#' with nothing after it leaves no fragment.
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
    // Anything not in the help file goes to the base loader. Help-file resources are read by their
    // path.
    const QUrl url = InsideFile(name);
    if (url.scheme() != kScheme) return QTextBrowser::loadResource(type, name);
    const QByteArray data = m_file->Read(url.path());
    switch (type) {
    case QTextDocument::HtmlResource:
        // A missing page becomes a message naming the path, HTML-escaped so it shows literally. A
        // missing style sheet or image just comes back empty.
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

// Qt::Window keeps the help a top-level window even when it has a parent.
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
    m_search = new QLineEdit(m_indexPane);
    m_search->setObjectName(QStringLiteral("txtProcura"));
    indexLayout->addWidget(m_search);
    m_index = new QListWidget(m_indexPane);
    m_index->setObjectName(QStringLiteral("lstIndice"));
    indexLayout->addWidget(m_index);
    auto* cmdMostrar = new QPushButton(QStringLiteral("Mostrar"), m_indexPane);
    indexLayout->addWidget(cmdMostrar);

    m_browser = new HelpBrowser(&m_file, m_splitter);
    m_browser->setObjectName(QStringLiteral("Browser"));
    // The browser follows no link itself: anchorClicked reaches LinkClicked, which sends help
    // pages through ShowPage and everything else to the desktop.
    m_browser->setOpenLinks(false);
    m_splitter->addWidget(m_indexPane);
    m_splitter->addWidget(m_browser);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({220, 540});
    // The index pane stays hidden until the "Índice" button or DisplayIndex shows it.
    m_indexPane->hide();
    top->addWidget(m_splitter);

    connect(m_browser, &QTextBrowser::anchorClicked, this, &frmHelp::LinkClicked);
    connect(cmdVoltar, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(cmdAvancar, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    // Back and forward are enabled only while the browser's history has somewhere to go; both
    // start disabled.
    connect(m_browser, &QTextBrowser::backwardAvailable, cmdVoltar, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, cmdAvancar, &QWidget::setEnabled);
    cmdVoltar->setEnabled(false);
    cmdAvancar->setEnabled(false);
    connect(cmdInicio, &QPushButton::clicked, this, [this] {
        // "Início" reopens the open file through DisplayTopic, which shows its default topic.
        if (m_file.IsOpen()) DisplayTopic(m_file.Path());
    });
    connect(cmdIndice, &QPushButton::clicked, this, [this] {
        m_indexPane->setVisible(!m_indexPane->isVisible());
        // The index is filled on the first opening of the pane. OpenFile clears it, so the pane
        // refills after a file change.
        if (m_indexPane->isVisible() && m_index->count() == 0) FillIndex();
    });
    connect(m_search, &QLineEdit::textEdited, this, &frmHelp::FindInIndex);
    connect(m_search, &QLineEdit::returnPressed, this,
            [this] { OpenIndexItem(m_index->currentItem()); });
    connect(m_index, &QListWidget::itemActivated, this, &frmHelp::OpenIndexItem);
    connect(cmdMostrar, &QPushButton::clicked, this,
            [this] { OpenIndexItem(m_index->currentItem()); });
}

bool frmHelp::OpenFile(const QString& helpFile) {
    // The same file, already open and still on disk, is not read again.
    if (m_file.IsOpen() && m_file.Path() == helpFile && QFileInfo::exists(helpFile)) return true;
    // A request made while the file is still being read is dropped: the first one answers.
    if (m_file.Busy()) return false;
    // The index is cleared and the page marked stale before opening. Even the same URL is then
    // read again from the new file, including after a failure.
    m_index->clear();
    m_stale = true;
    if (m_file.Open(helpFile)) return true;
    // Each failure is shown as a message in the window, except Busy, which is silent like a
    // dropped request.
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
    // Compared without fragments: setSource on the page already shown only moves to the anchor, so
    // only reload() makes it read the file again.
    const bool samePage =
        m_browser->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment);
    // With no message set, CurrentTopic reports the page again.
    m_message.clear();
    m_browser->setSource(url);
    // The browser keeps a page it already shows; after a message or another file it must
    // read the page again.
    if (samePage && m_stale) m_browser->reload();
    m_stale = false;
    Present();
}

void frmHelp::ShowMessage(const QString& title, const QString& text) {
    m_message = text;
    // The stale mark makes the next ShowPage reload even if the browser still names the same page
    // as its source.
    m_stale = true;
    m_browser->setHtml(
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
    // A file with no default topic gets a message instead of a blank page.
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
    // The context is looked up as an unsigned number; an unknown one gets a message naming it.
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
    // The index is rebuilt on every call. The keyword then selects its first match, and the search
    // box gets focus after the window is brought forward, so typing carries on there.
    FillIndex();
    m_indexPane->show();
    m_search->setText(keyword);
    FindInIndex(keyword);
    if (m_index->count() == 0)
        ShowMessage(QStringLiteral("Índice vazio"),
                    QStringLiteral("O arquivo de ajuda não tem índice."));
    else if (m_browser->source().isEmpty())
        DisplayTopic(helpFile);
    Present();
    m_search->setFocus();
}

void frmHelp::CloseAll() {
    // Only hides: the open file, index and history stay for the next request.
    hide();
}

QString frmHelp::CurrentTopic() const {
    // Empty while a message is shown, or when the source is not a help-file page.
    if (!m_message.isEmpty()) return QString();
    const QUrl src = m_browser->source();
    return src.scheme() == kScheme ? src.path() : QString();
}

bool frmHelp::IndexVisible() const {
    // isVisibleTo asks whether the pane is shown within this window, so the answer holds while the
    // window itself is hidden.
    return m_indexPane->isVisibleTo(const_cast<frmHelp*>(this));
}

void frmHelp::FillIndex() {
    m_index->clear();
    for (const ChmHelpFile::IndexEntry& e : m_file.Index()) {
        auto* item = new QListWidgetItem(e.Name, m_index);
        // Each item keeps its archive path for OpenIndexItem.
        item->setData(Qt::UserRole, e.Local);
    }
}

void frmHelp::FindInIndex(const QString& text) {
    // Jumps to the first keyword that starts with what was typed, as a printed index is read.
    for (int i = 0; i < m_index->count(); ++i) {
        if (m_index->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_index->setCurrentRow(i);
            m_index->scrollToItem(m_index->item(i), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void frmHelp::OpenIndexItem(QListWidgetItem* item) {
    // With nothing selected, Enter or "Mostrar" does nothing.
    if (item) ShowPage(item->data(Qt::UserRole).toString());
}

void frmHelp::LinkClicked(const QUrl& url) {
    const QUrl inside = InsideFile(url);
    if (inside.scheme() == kScheme) {
        // The fragment is put back so that PageUrl splits it again and the page opens at its
        // anchor.
        ShowPage(inside.path() +
                 (inside.hasFragment() ? QLatin1Char('#') + inside.fragment() : QString()));
    } else {
        // Web and mail links go to the desktop's default programs.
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
