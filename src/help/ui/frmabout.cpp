// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ui/frmabout.h"

#include "help/fileversion.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>

namespace {
// The web address shown by the first link label; a click opens it in the desktop's browser.
const QString kWebPage = QStringLiteral("https://vortan.zerfa.example/");
const QString kSupportMail = QStringLiteral("suporte@zerfa.example");

// The box closes only after more than this many milliseconds on screen.
constexpr qint64 kMinimumShownMs = 2000;

// Milliseconds since the first call: the static timer starts on first use, so the first call
// returns about 0. It is the box's default clock, and only differences of its values are used.
qint64 MonotonicMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

// Six overlapping outlined squares with thick borders.
class Logo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Each square is 8 px further down and right than the one before, drawn with a 4 px pen. The
    // side is width − 44, so the last square, at offset 42, ends 2 px inside the widget, where its
    // pen's outer half stops. Example: width 76 gives side 32, squares at 2…42 and the last edge
    // at 74 + 2 = 76. Only the width is read, so the widget is taken to be square.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colours[] = {Qt::red,   QColor(0x80, 0, 0), Qt::magenta, QColor(0x80, 0, 0x80),
                                  Qt::green, QColor(0, 0x80, 0)};
        const int side = width() - 5 * 8 - 4;
        for (int i = 0; i < 6; ++i) {
            p.setPen(QPen(colours[i], 4));
            p.drawRect(2 + i * 8, 2 + i * 8, side, side);
        }
    }
};

// The picture of a board: the circuit, its microcontroller and the serial connector.
QPixmap BoardPicture() {
    // 144 × 110 fills the 146 × 112 label exactly inside its 1 px box frame.
    QPixmap pm(144, 110);
    pm.fill(QColor(0xF0, 0xF0, 0xE8));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0x50, 0), 2));
    p.setBrush(QColor(0x10, 0x80, 0x30));
    p.drawRoundedRect(10, 14, 124, 82, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    // The chip; its text is drawn later, in this same rectangle.
    p.drawRect(46, 36, 52, 30);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    // Eight pins on each side of the chip, 6 px apart. The upper pins span y 31–36, ending on the
    // chip's top edge at 36. The lower pins span y 66–71, starting at its bottom edge at 66.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(49 + i * 6, 31, 3, 5);
        p.drawRect(49 + i * 6, 66, 3, 5);
    }
    p.setBrush(QColor(0x50, 0x60, 0xA0));
    p.drawRect(16, 40, 16, 30);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(46, 36, 52, 30), Qt::AlignCenter, QStringLiteral("VT M8"));
    p.setPen(QColor(0xE0, 0xC0, 0x40));
    // Five traces, 4 px apart, running from the chip's right edge (46 + 52 = 98) towards the
    // board's right side.
    for (int i = 0; i < 5; ++i)
        p.drawLine(98, 44 + i * 4, 126, 44 + i * 4);
    return pm;
}

// A palette rather than a style sheet: the first style sheet of the program costs several
// milliseconds, and this box is the splash.
void SetTextColour(QWidget* w, const QColor& colour) {
    // The palette is copied, changed and set back, so only this widget's text colour changes.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}
} // namespace

// The label's visible text is the target itself, drawn like a link: underlined, blue and with a
// pointing cursor.
LinkLabel::LinkLabel(const QString& target, bool mail, QWidget* parent)
    : QLabel(target, parent), m_target(target), m_mail(mail) {
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    SetTextColour(this, QColor(0, 0, 0xFF));
}

QUrl LinkLabel::Target() const {
    // A mail target gets the "mailto:" scheme so the desktop hands it to the mail program; a web
    // target is used as it is.
    return m_mail ? QUrl(QStringLiteral("mailto:") + m_target) : QUrl(m_target);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The target opens only for a left-button release still inside the label, so pressing and
    // dragging off cancels, as on a button. The base handler runs in every case.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        QDesktopServices::openUrl(Target());
    QLabel::mouseReleaseEvent(event);
}

// m_clock starts as MonotonicMs; SetClock can replace it before the box is shown.
frmAbout::frmAbout(const QString& programFile, QWidget* parent)
    : QDialog(parent), m_clock(&MonotonicMs) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Sobre o Vortan"));
    // Without minimise and maximise hints, the box keeps the fixed size set next.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(344, 279);

    auto* logo = new Logo(this);
    logo->setGeometry(8, 8, 76, 76);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setPixmap(BoardPicture());
    picture->setGeometry(192, 8, 146, 112);

    m_product = new QLabel(QStringLiteral("Vortan"), this);
    m_product->setObjectName(QStringLiteral("lblProduto"));
    QFont big = m_product->font();
    big.setPixelSize(32);
    big.setBold(true);
    m_product->setFont(big);
    SetTextColour(m_product, QColor(0, 0, 0xFF));
    m_product->setGeometry(8, 88, 180, 40);

    // The running program carries its own version record: reading it needs no scan of the
    // executable (tens of megabytes), which would delay the splash.
    const bool running = QFileInfo(programFile).canonicalFilePath() ==
                         QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // A programFile that does not exist has an empty canonical path, which never equals the
    // running program's, so FileVersion is asked in that case.
    m_version = new QLabel(
        QStringLiteral("Versão ") + (running ? ProgramVersion() : FileVersion(programFile)), this);
    m_version->setObjectName(QStringLiteral("lblVersao"));
    m_version->setGeometry(8, 132, 180, 18);

    const char* notices[] = {"Compilador Vortan - Zerfa Tecnologia",
                             "Copyright © Zerfa. Todos os direitos reservados.",
                             "Proibida a reprodução sem autorização da Zerfa."};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(notices[i]), this);
        l->setGeometry(8, 156 + i * 16, 330, 16);
    }

    auto* internet = new QLabel(QStringLiteral("Internet:"), this);
    internet->setGeometry(8, 214, 60, 16);
    m_webLink = new LinkLabel(kWebPage, false, this);
    m_webLink->setObjectName(QStringLiteral("lblInternet"));
    m_webLink->setGeometry(70, 214, 210, 16);
    auto* mail = new QLabel(QStringLiteral("e-mail:"), this);
    mail->setGeometry(8, 236, 60, 16);
    m_mailLink = new LinkLabel(kSupportMail, true, this);
    m_mailLink->setObjectName(QStringLiteral("lblEmail"));
    m_mailLink->setToolTip(QString::fromUtf8("Mande suas dúvidas."));
    m_mailLink->setGeometry(70, 236, 210, 16);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(287, 222, 49, 49);
    // As default button, OK also answers Enter.
    m_ok->setDefault(true);
    // accept() ends in done(), so the two-second rule holds for OK as well.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Returns the time left until the box has been on screen more than kMinimumShownMs. Example: shown
// at 500 and asked at 1200, shown is 700 and the delay is 2000 + 1 − 700 = 1301. At exactly 2000
// ms shown it is still 1; from 2001 ms on it is 0.
int frmAbout::CloseDelay() const {
    const qint64 shown = m_clock() - m_shownAt;
    return shown > kMinimumShownMs ? 0 : int(kMinimumShownMs + 1 - shown);
}

void frmAbout::showEvent(QShowEvent* event) {
    // Every show event restarts the count, spontaneous ones from the window system included. Only
    // a show asked by the program centres the box.
    m_shownAt = m_clock();
    if (!event->spontaneous()) CentreOnScreen();
    QDialog::showEvent(event);
}

void frmAbout::CentreOnScreen() {
    // A box with no screen yet uses the primary screen; with no screen at all it stays where it
    // is.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect area = s->geometry();
    // Before the window manager framed the box its frame is not known: the design's frame is
    // taken, which puts the box where it always was on a 1024 x 768 screen (334, 217).
    QSize outer = frameGeometry().size();
    if (outer == size()) outer = kDesignOuterSize;
    // move() places the frame's top-left corner, so the outer size is what is centred.
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void frmAbout::done(int result) {
    // A hidden box closes at once. A visible one shown too briefly closes from a precise
    // single-shot timer. A request made while one is pending is dropped, so the first result is
    // the one reported.
    const int delay = isVisible() ? CloseDelay() : 0;
    if (delay <= 0) {
        QDialog::done(result);
        return;
    }
    if (m_closePending) return;
    m_closePending = true;
    // A precise timer: the default coarse one may fire up to 5 % early.
    QTimer::singleShot(delay, Qt::PreciseTimer, this, [this, result] {
        m_closePending = false;
        QDialog::done(result);
    });
}

void frmAbout::ShowSplash() {
    BeginSplash();
    EndSplash();
}

void frmAbout::BeginSplash() {
    // show() sends the show event that starts the count and centres the box. repaint() paints at
    // once, so the box appears even while start-up keeps the event loop busy.
    show();
    raise();
    repaint();
}

void frmAbout::EndSplash() {
    QEventLoop wait;
    // The connection is made before close(). QDialog's close handling rejects through done(),
    // which may finish at once and emit finished before exec() could catch it.
    connect(this, &QDialog::finished, &wait, &QEventLoop::quit);
    close();
    // If the box is already gone, exec() is skipped, because finished has been emitted and no
    // later quit would come. Otherwise a local loop runs until the delayed done() finishes it.
    if (isVisible()) wait.exec();
}
