// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ui/findbar.h"

#include "editor/ui/colormemo.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Counting every match of a large text is left until the user stops typing for a moment.
constexpr int kCountDelayMs = 200;
// Counting stops after this long; the bar then says how many it found so far.
constexpr int kCountLimitMs = 150;

// Returns `one` unchanged when n is 1; otherwise `many` with its %1 filled in, so Plural(3, "1
// ocorrência", "%1 ocorrências") gives "3 ocorrências".
QString Plural(int n, const char* one, const char* many) {
    return n == 1 ? QString::fromUtf8(one) : QString::fromUtf8(many).arg(n);
}

} // namespace

// The background of every match marked on screen by RefreshHighlights.
const QColor FindBar::kMatchColor(0xff, 0xe0, 0x60);

// Builds a find row and a replace row, wires the buttons and the editor's signals, and starts
// hidden. Open shows the bar and decides whether the replace row appears.
FindBar::FindBar(ColorMemo* editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("FindBar"));
    setAutoFillBackground(true);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);

    auto* findRow = new QHBoxLayout;
    findRow->setSpacing(3);
    rows->addLayout(findRow);
    auto* label = new QLabel(QStringLiteral("Localizar:"), this);
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("FindText"));
    label->setBuddy(m_find);
    findRow->addWidget(label);
    findRow->addWidget(m_find, 1);
    auto* previous = new QToolButton(this);
    previous->setObjectName(QStringLiteral("FindPrevious"));
    previous->setText(QStringLiteral("Anterior"));
    previous->setToolTip(QStringLiteral("Localizar anterior (Shift+F3)"));
    auto* next = new QToolButton(this);
    next->setObjectName(QStringLiteral("FindNext"));
    next->setText(QString::fromUtf8("Próxima"));
    next->setToolTip(QString::fromUtf8("Localizar próxima (F3)"));
    findRow->addWidget(previous);
    findRow->addWidget(next);
    m_case = AddOption(QStringLiteral("MatchCase"), QStringLiteral("Aa"),
                       QString::fromUtf8("Diferenciar maiúsculas e minúsculas"));
    m_word = AddOption(QStringLiteral("WholeWord"), QStringLiteral("Palavra"),
                       QStringLiteral("Somente palavras inteiras"));
    m_regex = AddOption(QStringLiteral("Regex"), QStringLiteral(".*"),
                        QString::fromUtf8("Expressão regular"));
    for (QToolButton* b : {m_case, m_word, m_regex})
        findRow->addWidget(b);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("FindStatus"));
    // Room for about 14 digits, so the row does not shift as the status text changes length.
    m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 14);
    findRow->addWidget(m_status);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("FindClose"));
    close->setText(QString::fromUtf8("✕"));
    close->setToolTip(QStringLiteral("Fechar (Esc)"));
    close->setAutoRaise(true);
    findRow->addWidget(close);

    m_replaceRow = new QWidget(this);
    auto* replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->setSpacing(3);
    rows->addWidget(m_replaceRow);
    auto* replaceLabel = new QLabel(QStringLiteral("Substituir por:"), m_replaceRow);
    m_replace = new QLineEdit(m_replaceRow);
    m_replace->setObjectName(QStringLiteral("ReplaceText"));
    replaceLabel->setBuddy(m_replace);
    auto* replaceOne = new QToolButton(m_replaceRow);
    replaceOne->setObjectName(QStringLiteral("ReplaceOne"));
    replaceOne->setText(QStringLiteral("Substituir"));
    auto* replaceAll = new QToolButton(m_replaceRow);
    replaceAll->setObjectName(QStringLiteral("ReplaceAll"));
    replaceAll->setText(QStringLiteral("Substituir tudo"));
    replaceRow->addWidget(replaceLabel);
    replaceRow->addWidget(m_replace, 1);
    replaceRow->addWidget(replaceOne);
    replaceRow->addWidget(replaceAll);
    // Both fields start at the same place, whatever the labels' widths.
    label->setMinimumWidth(replaceLabel->sizeHint().width());
    // The replace row stays hidden until Open(true) shows it.
    m_replaceRow->hide();

    m_highlightTimer = new QTimer(this);
    m_highlightTimer->setSingleShot(true);
    // A zero-interval single-shot timer turns several start() calls made in one pass of the event
    // loop into one RefreshHighlights call.
    m_highlightTimer->setInterval(0);
    connect(m_highlightTimer, &QTimer::timeout, this, &FindBar::RefreshHighlights);
    m_countTimer = new QTimer(this);
    m_countTimer->setSingleShot(true);
    m_countTimer->setInterval(kCountDelayMs);
    connect(m_countTimer, &QTimer::timeout, this, &FindBar::ShowCount);

    // textEdited fires only for the user's typing, not for setText, so SetOptions and Open do not
    // start a search as typed.
    connect(m_find, &QLineEdit::textEdited, this, &FindBar::FindAsTyped);
    m_find->installEventFilter(this); // Enter finds the next match, Shift+Enter the previous
    connect(m_replace, &QLineEdit::returnPressed, this, &FindBar::ReplaceCurrent);
    connect(next, &QToolButton::clicked, this, [this] { FindNext(); });
    connect(previous, &QToolButton::clicked, this, [this] { FindPrevious(); });
    connect(replaceOne, &QToolButton::clicked, this, &FindBar::ReplaceCurrent);
    connect(replaceAll, &QToolButton::clicked, this, [this] { ReplaceAll(); });
    connect(close, &QToolButton::clicked, this, &FindBar::Close);

    // The highlights cover the lines on screen: they follow edits, scrolling and resizing.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // Highlights are rebuilt only while the bar is shown; the stale count is dropped either
        // way.
        if (isVisible()) m_highlightTimer->start();
        // The count is not kept up to date while the text is edited: counting a large text
        // after every key would make typing slow.
        m_countText.clear();
    });
    connect(m_editor, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        // Only a scroll (dy not 0) changes which lines are on screen; ignoring plain repaints
        // keeps setExtraSelections, which repaints the editor, from starting the timer again and
        // again.
        if (dy != 0 && isVisible()) m_highlightTimer->start();
    });
    // The filter catches the editor's Resize, after which a different set of lines can be on
    // screen.
    m_editor->installEventFilter(this);
    hide();
}

QToolButton* FindBar::AddOption(const QString& name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(true);
    // Toggling any option rebuilds the pattern, the count and the highlights.
    connect(b, &QToolButton::toggled, this, &FindBar::PatternChanged);
    return b;
}

// --- opening and closing

void FindBar::Open(bool replace) {
    const QTextCursor c = m_editor->textCursor();
    // The selection seeds the find field only when it lies inside the caret's line; block length
    // counts the line separator, hence the -1. A selection spanning lines leaves the field as it
    // was.
    if (c.hasSelection() && c.selectionStart() >= c.block().position() &&
        c.selectionEnd() <= c.block().position() + c.block().length() - 1) {
        m_find->setText(c.selectedText());
        PatternChanged();
    }
    m_replaceRow->setVisible(replace);
    show();
    // Selecting the field's text lets the next keystroke replace it.
    m_find->selectAll();
    m_find->setFocus();
    m_highlightTimer->start();
    emit VisibilityChanged();
}

void FindBar::Close() {
    // Closing an already hidden bar does nothing and emits no VisibilityChanged.
    if (!isVisible()) return;
    hide();
    // Removes the match highlights, which would otherwise stay in the editor after the bar is
    // gone.
    m_editor->setExtraSelections({});
    m_highlighted = 0;
    m_editor->setFocus();
    emit VisibilityChanged();
}

bool FindBar::ReplaceShown() const {
    return isVisible() && m_replaceRow->isVisible();
}

void FindBar::keyPressEvent(QKeyEvent* e) {
    // Only a bare Escape closes; Escape with modifiers goes to the base class.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        Close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::Resize) m_highlightTimer->start();
    if (watched == m_find && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                FindPrevious();
            else
                FindNext();
            // Returning true consumes Enter, so the line edit never sees it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- options

FindOptions FindBar::Options() const {
    return {m_find->text(), m_case->isChecked(), m_word->isChecked(), m_regex->isChecked()};
}

void FindBar::SetOptions(const FindOptions& options) {
    // Each setChecked would emit toggled and run PatternChanged; blocking them makes
    // PatternChanged run once, after all options are set.
    const QSignalBlocker blockCase(m_case), blockWord(m_word), blockRegex(m_regex);
    m_find->setText(options.Text);
    m_case->setChecked(options.MatchCase);
    m_word->setChecked(options.WholeWord);
    m_regex->setChecked(options.Regex);
    PatternChanged();
}

QString FindBar::ReplaceText() const {
    return m_replace->text();
}

void FindBar::SetReplaceText(const QString& text) {
    m_replace->setText(text);
}

QString FindBar::StatusText() const {
    return m_status->text();
}

void FindBar::SetStatus(const QString& text) {
    m_status->setText(text);
}

void FindBar::PatternChanged() {
    // The pattern is rebuilt from the field and all three options; every search, count and
    // highlight uses it.
    m_pattern = TextFind::Pattern(Options());
    m_countTimer->stop();
    m_countText.clear();
    if (m_find->text().isEmpty())
        SetStatus(QString());
    else if (!m_pattern.isValid())
        SetStatus(QString::fromUtf8("Expressão regular inválida"));
    else
        m_countTimer->start();
    m_highlightTimer->start();
}

void FindBar::FindAsTyped() {
    PatternChanged();
    // The match grows with the text typed: the search starts where the selection starts.
    if (m_pattern.isValid() && !Search(m_editor->textCursor().selectionStart(), true))
        SetStatus(QStringLiteral("Não encontrado"));
}

// --- finding

bool FindBar::FindNext() {
    // Starting at the selection end skips the match already selected; FindPrevious starts at its
    // start for the same reason.
    return m_pattern.isValid() && Search(m_editor->textCursor().selectionEnd(), true);
}

bool FindBar::FindPrevious() {
    return m_pattern.isValid() && Search(m_editor->textCursor().selectionStart(), false);
}

bool FindBar::Search(int position, bool forward) {
    const QTextDocument* doc = m_editor->document();
    const QTextBlock start = doc->findBlock(position);
    // `at` is the column within the position's line, where the first, partial search of that line
    // begins.
    const int at = position - start.position();
    std::optional<TextFind::Match> m = forward ? TextFind::FirstFrom(start.text(), m_pattern, at)
                                               : TextFind::LastBefore(start.text(), m_pattern, at);
    if (m) {
        Select(start, *m);
        return true;
    }
    // The lines after (before) the selection, then round the end of the text back to its line.
    QTextBlock b = forward ? start.next() : start.previous();
    bool wrapped = false;
    // Other lines are searched whole. After the text's end (or start) the search continues from
    // the other end and stops once it has searched the starting line again, which also covers
    // matches on the far side of the caret in that line.
    for (;;) {
        if (!b.isValid()) {
            // A second invalid block after wrapping ends the loop.
            if (wrapped) break;
            wrapped = true;
            b = forward ? doc->firstBlock() : doc->lastBlock();
        }
        m = forward ? TextFind::FirstFrom(b.text(), m_pattern, 0)
                    : TextFind::LastBefore(b.text(), m_pattern, int(b.text().size()) + 1);
        if (m) {
            Select(b, *m);
            // Select has just set the count text; the wrap note replaces it.
            if (wrapped)
                SetStatus(forward ? QString::fromUtf8("Continuando do início")
                                  : QString::fromUtf8("Continuando do fim"));
            return true;
        }
        if (b == start) break;
        b = forward ? b.next() : b.previous();
    }
    SetStatus(QString::fromUtf8("Não encontrado"));
    return false;
}

void FindBar::Select(const QTextBlock& block, const TextFind::Match& m) {
    // The anchor goes to the match start and the position to its end, so the match is selected
    // forwards and the caret sits after it.
    QTextCursor c(block);
    c.setPosition(block.position() + m.Start);
    c.setPosition(block.position() + m.Start + m.Length, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(c);
    m_editor->ensureCursorVisible();
    // Restoring the count text removes an earlier "Não encontrado" or wrap note; it is empty when
    // no count has been made.
    SetStatus(m_countText); // a note of an earlier search goes
}

// A negative limitMs counts to the end. The clock is read only every 1024 lines, so a large text
// is timed at a small cost, and the limit can be passed by up to that many lines. An invalid
// pattern gives 0 and reports a complete count.
int FindBar::CountMatches(int limitMs, bool* complete) const {
    int n = 0;
    if (complete) *complete = true;
    if (!m_pattern.isValid()) return 0;
    QElapsedTimer clock;
    clock.start();
    int lines = 0;
    for (QTextBlock b = m_editor->document()->firstBlock(); b.isValid(); b = b.next()) {
        n += int(TextFind::MatchesIn(b.text(), m_pattern).size());
        if (limitMs >= 0 && ++lines % 1024 == 0 && clock.elapsed() > limitMs) {
            if (complete) *complete = false;
            break;
        }
    }
    return n;
}

void FindBar::ShowCount() {
    if (!m_pattern.isValid()) return;
    // A very large text is not counted to its end: the window would stop answering.
    bool complete = true;
    const int n = CountMatches(kCountLimitMs, &complete);
    // An early stop reports a lower bound, for example "mais de 5000 ocorrências" when 5000 were
    // found within 150 ms.
    if (!complete)
        m_countText = QString::fromUtf8("mais de %1 ocorrências").arg(n);
    else
        m_countText = n == 0 ? QString::fromUtf8("Não encontrado")
                             : Plural(n, "1 ocorrência", "%1 ocorrências");
    SetStatus(m_countText);
}

// --- replacing

void FindBar::ReplaceCurrent() {
    if (!m_pattern.isValid()) return;
    QTextCursor c = m_editor->textCursor();
    const QTextBlock block = c.block();
    // Negative when the selection starts in an earlier line, in which case nothing is replaced.
    const int start = c.selectionStart() - block.position();
    const QString text = block.text();
    const std::optional<TextFind::Match> m =
        c.hasSelection() && start >= 0 ? TextFind::MatchAt(text, m_pattern, start) : std::nullopt;
    // Replaces only when a match begins at the selection start and ends exactly at its end, so an
    // arbitrary selection is never overwritten. Either way FindNext follows: the first press
    // selects a match, the next one replaces it.
    if (m && block.position() + m->Start + m->Length == c.selectionEnd()) {
        c.insertText(
            TextFind::Replacement(text, start, m_pattern, m_replace->text(), m_regex->isChecked()));
        // insertText leaves the caret after the inserted text, so FindNext does not match inside
        // the replacement.
        m_editor->setTextCursor(c);
    }
    FindNext();
}

int FindBar::ReplaceAll() {
    if (!m_pattern.isValid()) return 0;
    QTextDocument* doc = m_editor->document();
    QTextCursor c(doc);
    const bool regex = m_regex->isChecked();
    const QString replacement = m_replace->text();
    int count = 0;
    // From the end back, so the positions of the matches still to replace stay as found; all
    // in one edit block, so one undo takes every replacement back.
    for (QTextBlock b = doc->lastBlock(); b.isValid(); b = b.previous()) {
        const QString text = b.text();
        const QList<TextFind::Match> matches = TextFind::MatchesIn(text, m_pattern);
        for (qsizetype i = matches.size() - 1; i >= 0; --i) {
            // The edit block opens only at the first match, so a search with no match opens none
            // and adds no undo step.
            if (count == 0) c.beginEditBlock();
            ++count;
            const TextFind::Match& m = matches[i];
            c.setPosition(b.position() + m.Start);
            c.setPosition(b.position() + m.Start + m.Length, QTextCursor::KeepAnchor);
            c.insertText(TextFind::Replacement(text, m.Start, m_pattern, replacement, regex));
        }
    }
    if (count > 0) c.endEditBlock();
    // The text changed, so the old count no longer applies.
    m_countText.clear();
    SetStatus(count == 0 ? QString::fromUtf8("Não encontrado")
                         : Plural(count, "1 substituição", "%1 substituições"));
    return count;
}

// --- highlights

void FindBar::RefreshHighlights() {
    QList<QTextEdit::ExtraSelection> marks;
    // A hidden bar or an invalid pattern gives an empty list, which clears the editor's
    // highlights.
    if (isVisible() && m_pattern.isValid()) {
        const QTextDocument* doc = m_editor->document();
        // The block under the viewport's bottom-left pixel is the last line on screen, even when
        // it is only partly shown.
        const int last = m_editor->cursorForPosition(QPoint(0, m_editor->viewport()->height() - 1))
                             .blockNumber();
        for (QTextBlock b = doc->findBlockByNumber(m_editor->TopLine());
             b.isValid() && b.blockNumber() <= last; b = b.next()) {
            for (const TextFind::Match& m : TextFind::MatchesIn(b.text(), m_pattern)) {
                QTextEdit::ExtraSelection s;
                s.cursor = QTextCursor(b);
                s.cursor.setPosition(b.position() + m.Start);
                s.cursor.setPosition(b.position() + m.Start + m.Length, QTextCursor::KeepAnchor);
                // A background only: the characters keep the colours of the rules.
                s.format.setBackground(kMatchColor);
                marks.append(s);
            }
        }
    }
    // m_highlighted records how many matches are marked on screen, not in the whole text.
    m_highlighted = int(marks.size());
    m_editor->setExtraSelections(marks);
}
