// SPDX-License-Identifier: GPL-3.0-or-later
// The find bar and the line-number gutter beside a source editor: finding round the text,
// highlights that keep the rule colours, replacing as one undo step, the gutter's numbers
// and its marked line.
#include "editor/rulesets.h"
#include "editor/ui/colormemo.h"
#include "editor/ui/findbar.h"
#include "editor/ui/linenumbergutter.h"
#include "support/textlines.h"
#include "support/verifycmp.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A shown source editor of about ten lines with its gutter and find bar.
struct Fixture {
    QWidget top;
    ColorMemo* memo;
    LineNumberGutter* gutter;
    FindBar* bar;
    explicit Fixture(const QStringList& lines) {
        auto* layout = new QVBoxLayout(&top);
        memo = new ColorMemo(&top);
        memo->SetColorRules(RuleSets::SourceRules());
        memo->setFixedHeight(10 * memo->fontMetrics().height() + 12);
        gutter = new LineNumberGutter(memo);
        bar = new FindBar(memo, &top);
        layout->addWidget(memo);
        layout->addWidget(bar);
        top.resize(500, 300);
        memo->SetLines(lines);
        top.show();
        if (!QTest::qWaitForWindowExposed(&top)) qFatal("window not shown");
    }
    void Find(const QString& text, bool matchCase = false, bool word = false, bool regex = false) {
        bar->Open(false);
        bar->SetOptions({text, matchCase, word, regex});
    }
    // The selection as "line:column+length".
    QString Selected() const {
        const QTextCursor c = memo->textCursor();
        return QStringLiteral("%1:%2+%3")
            .arg(c.block().blockNumber())
            .arg(c.selectionStart() - c.block().position())
            .arg(c.selectionEnd() - c.selectionStart());
    }
    void Settle() {
        QCoreApplication::processEvents();
        memo->viewport()->repaint();
    }
};

} // namespace

class TestFindBar : public QObject {
    Q_OBJECT
private slots:
    void findGoesRoundTheText() {
        Fixture f({"for b1 = 1", "next b1", "goto FOR", "for"});
        f.memo->SetCaretOffset(f.memo->LineOffset(1));
        f.Find(QStringLiteral("for"));
        QVERIFY(f.bar->FindNext());
        QCOMPARE(f.Selected(), QStringLiteral("2:5+3"));
        QVERIFY(f.bar->FindNext());
        QCOMPARE(f.Selected(), QStringLiteral("3:0+3"));
        QVERIFY(f.bar->FindNext()); // round the end
        QCOMPARE(f.Selected(), QStringLiteral("0:0+3"));
        QCOMPARE(f.bar->StatusText(), QString::fromUtf8("Continuando do início"));
        QVERIFY(f.bar->FindPrevious()); // and back round the start
        QCOMPARE(f.Selected(), QStringLiteral("3:0+3"));
        QCOMPARE(f.bar->StatusText(), QString::fromUtf8("Continuando do fim"));
        QVERIFY(f.bar->FindPrevious());
        QCOMPARE(f.Selected(), QStringLiteral("2:5+3"));

        f.bar->SetOptions({QStringLiteral("FOR"), true, false, false});
        QVERIFY(f.bar->FindNext());
        QCOMPARE(f.Selected(), QStringLiteral("2:5+3")); // the only one: found again
        f.bar->SetOptions({QStringLiteral("xyz"), false, false, false});
        QVERIFY(!f.bar->FindNext());
        QCOMPARE(f.bar->StatusText(), QString::fromUtf8("Não encontrado"));
        QCOMPARE(f.Selected(), QStringLiteral("2:5+3"));
        f.bar->SetOptions({QStringLiteral("b("), false, false, true});
        QCOMPARE(f.bar->StatusText(), QString::fromUtf8("Expressão regular inválida"));
        QVERIFY(!f.bar->FindNext());
    }

    // Typing in the field finds as it goes; the count follows once typing stops.
    void findAsTyped() {
        Fixture f({"pause 10", "pulsout 3,10", "pulse"});
        f.bar->Open(false);
        auto* field = f.bar->findChild<QLineEdit*>(QStringLiteral("FindText"));
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("p"));
        QCOMPARE(f.Selected(), QStringLiteral("0:0+1"));
        QTest::keyClicks(field, QStringLiteral("u"));
        QCOMPARE(f.Selected(), QStringLiteral("1:0+2"));
        QTest::keyClicks(field, QStringLiteral("ls"));
        QCOMPARE(f.Selected(), QStringLiteral("1:0+4"));
        QTRY_COMPARE(f.bar->StatusText(), QString::fromUtf8("2 ocorrências"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(f.Selected(), QStringLiteral("2:0+4"));
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(f.Selected(), QStringLiteral("1:0+4"));
        // Escape closes the bar and the editor has the focus again.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(f.bar->isHidden());
        QVERIFY(f.memo->hasFocus());
        QVERIFY(f.memo->extraSelections().isEmpty());
        // Opening with a selection on one line looks for it.
        f.bar->Open(false);
        QCOMPARE(f.bar->Options().Text, QStringLiteral("puls"));
    }

    // Only the matches on screen are highlighted; they follow scrolling and edits, and the
    // characters under them keep the rule colours.
    void highlightsOnScreen() {
        Fixture f(Numbered(200, QStringLiteral("for b%1 = 1 to 2 : next")));
        f.Find(QStringLiteral("next"));
        f.Settle();
        const int onScreen = f.bar->HighlightCount();
        VERIFY_CMP(onScreen, >=, 9);
        VERIFY_CMP(onScreen, <=, 12);
        QCOMPARE(f.bar->CountMatches(), 200);
        f.memo->ScrollLines(150);
        QTRY_VERIFY(!f.memo->extraSelections().isEmpty() &&
                    f.memo->extraSelections().first().cursor.blockNumber() >= 150);
        QCOMPARE(f.bar->HighlightCount(), onScreen);
        // A line typed on screen with two matches gets both.
        f.memo->SetCaretOffset(f.memo->LineOffset(f.memo->TopLine() + 1));
        f.memo->insertPlainText(QStringLiteral("next next\n"));
        QTRY_COMPARE(f.bar->HighlightCount(), onScreen + 1); // one line is pushed off below

        // The keyword under a highlight is still drawn in the keyword colour (blue).
        f.memo->setReadOnly(true);
        f.memo->SetCaretOffset(0);
        f.bar->SetOptions({QStringLiteral("for b0"), false, false, false});
        f.Settle();
        QCOMPARE(f.bar->HighlightCount(), 1);
        QTextCursor c(f.memo->document()->firstBlock());
        const QRect first = f.memo->cursorRect(c);
        c.setPosition(3);
        const QRect r = first.united(f.memo->cursorRect(c)).adjusted(1, 0, -1, 0);
        const QImage shot = f.memo->viewport()->grab().toImage();
        bool blueInk = false, matchBackground = false;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor px = shot.pixelColor(x, y);
                blueInk |= px.blue() > 150 && px.red() < 120 && px.green() < 120;
                matchBackground |= px == FindBar::kMatchColor;
            }
        QVERIFY(blueInk);
        QVERIFY(matchBackground);
    }

    void replace() {
        Fixture f({"let b1 = b12 + b1", "b1"});
        f.bar->Open(true);
        QVERIFY(f.bar->ReplaceShown());
        f.bar->SetOptions({QStringLiteral("b([0-9]+)"), false, true, true});
        f.bar->SetReplaceText(QStringLiteral("w\\1"));
        // Replace acts on a selection that is a match, then finds the next one.
        f.bar->ReplaceCurrent(); // nothing selected: only finds
        QCOMPARE(f.Selected(), QStringLiteral("0:4+2"));
        f.bar->ReplaceCurrent();
        QCOMPARE(f.memo->Lines().first(), QStringLiteral("let w1 = b12 + b1"));
        QCOMPARE(f.Selected(), QStringLiteral("0:9+3"));
        // Replacing the rest is one step of the history.
        QCOMPARE(f.bar->ReplaceAll(), 3);
        const QStringList replaced{"let w1 = w12 + w1", "w1"};
        QCOMPARE(f.memo->Lines(), replaced);
        QCOMPARE(f.bar->StatusText(), QString::fromUtf8("3 substituições"));
        f.memo->undo();
        QCOMPARE(f.memo->Lines(), (QStringList{"let w1 = b12 + b1", "b1"}));
        f.memo->redo();
        QCOMPARE(f.memo->Lines(), replaced);
        QCOMPARE(f.bar->ReplaceAll(), 0); // nothing left: no step in the history
        QCOMPARE(f.bar->StatusText(), QString::fromUtf8("Não encontrado"));
        f.memo->undo();
        QCOMPARE(f.memo->Lines(), (QStringList{"let w1 = b12 + b1", "b1"}));
    }

    void gutterNumbersAndMark() {
        Fixture f(Numbered(50, QStringLiteral("high %1")));
        const int digit = f.memo->fontMetrics().horizontalAdvance(QLatin1Char('9'));
        const int threeDigits = f.gutter->GutterWidth();
        VERIFY_CMP(threeDigits, >=, 3 * digit);
        QCOMPARE(f.gutter->geometry().left(), f.memo->contentsRect().left());
        QCOMPARE(f.memo->viewport()->geometry().left(), f.gutter->geometry().right() + 1);
        f.memo->SetLines(Numbered(12000, QStringLiteral("high %1")));
        QCOMPARE(f.gutter->GutterWidth(), threeDigits + 2 * digit); // five digits
        f.memo->SetLines(Numbered(50, QStringLiteral("high %1")));
        QCOMPARE(f.gutter->GutterWidth(), threeDigits);

        // The mark is drawn red beside its line and follows it when lines come in above.
        f.gutter->SetMarkedLine(3);
        auto redRowAt = [&](int line) {
            f.Settle();
            const QImage shot = f.gutter->grab().toImage();
            const QRect r =
                f.memo->cursorRect(QTextCursor(f.memo->document()->findBlockByNumber(line)));
            return shot.pixelColor(1, r.center().y()) == LineNumberGutter::kMarkColor;
        };
        QVERIFY(redRowAt(3));
        QVERIFY(!redRowAt(2));
        f.memo->SetCaretOffset(0);
        f.memo->insertPlainText(QStringLiteral("new\nnew\n"));
        QCOMPARE(f.gutter->MarkedLine(), 5);
        QVERIFY(redRowAt(5));
        f.gutter->SetMarkedLine(-1);
        QCOMPARE(f.gutter->MarkedLine(), -1);
        QVERIFY(!redRowAt(5));

        // Hidden, the text takes the room back.
        f.gutter->SetShown(false);
        QCOMPARE(f.memo->viewport()->geometry().left(), f.memo->contentsRect().left());
        f.gutter->SetShown(true);
        QCOMPARE(f.memo->viewport()->geometry().left(), f.gutter->geometry().right() + 1);
    }
};

QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
