// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ui/gradprogress.h"
#include "support/verifycmp.h"

#include <QImage>
#include <QtTest>

// Tests a gradient progress bar in two ways: through its static helpers for fill length, percent,
// gradient colour and text colour, and through images grabbed from painted widgets. The data slots
// feed rows into FilledLength and Percent. The other slots each build a fresh GradProgress, set
// its colours, style, bevel and position, resize it, grab it and compare pixel colours at fixed
// coordinates. No state carries over from one slot to the next.
class TestGradProgress : public QObject {
    Q_OBJECT

    static QImage Shot(GradProgress& bar) { return bar.grab().toImage(); }

private slots:
    void arithmetic_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("extent");
        QTest::addColumn<int>("filled");
        QTest::addColumn<int>("percent");
        // 128 of 255 over 169 pixels gives 85 filled, and 85 of those 169 pixels gives 50 percent,
        // so the percent is taken from the filled length, not from the position.
        QTest::newRow("half of the status bar") << 128 << 255 << 169 << 85 << 50;
        QTest::newRow("full") << 255 << 255 << 169 << 169 << 100;
        QTest::newRow("empty") << 0 << 255 << 169 << 0 << 0;
        // 5 of 255 over 169 pixels is about 3.3 and is expected as 3 pixels; 3 of 169 is about 1.8
        // and is expected as 2 percent.
        QTest::newRow("first step") << 5 << 255 << 169 << 3 << 2;
        QTest::newRow("maximum 0") << 0 << 0 << 169 << 0 << 0;
        QTest::newRow("vertical") << 50 << 100 << 16 << 8 << 50;
    }
    void arithmetic() {
        QFETCH(int, position);
        QFETCH(int, maxValue);
        QFETCH(int, extent);
        QFETCH(int, filled);
        QFETCH(int, percent);
        // Percent gets the row's expected filled length rather than FilledLength's result, so a
        // fault in one helper does not hide in the other.
        QCOMPARE(GradProgress::FilledLength(position, maxValue, extent), filled);
        QCOMPARE(GradProgress::Percent(filled, extent), percent);
    }

    void gradientSpansTheFilledPart() {
        const QColor blue(0, 0, 255), navy(0, 0, 128);
        QCOMPARE(GradProgress::GradientColor(blue, navy, 0, 85), blue);
        QCOMPARE(GradProgress::GradientColor(blue, navy, 85, 85), navy);
        // Red to blue: both ends move, in opposite directions.
        const QColor mid = GradProgress::GradientColor(QColor(255, 0, 0), QColor(0, 0, 255), 1, 2);
        QCOMPARE(mid, QColor(127, 0, 128));
        // A zero span must not divide: the start colour comes back unchanged.
        QCOMPARE(GradProgress::GradientColor(blue, navy, 0, 0), blue);
    }

    void positionRules() {
        GradProgress bar;
        bar.SetMaxValue(255);
        bar.SetPosition(100);
        // A negative position is expected to be ignored, so 100 stays.
        bar.SetPosition(-1);
        QCOMPARE(bar.Position(), 100);
        bar.SetPosition(300);
        QCOMPARE(bar.Position(), 255);
        // Lowering the maximum below the position pulls the position down to the new maximum.
        bar.SetMaxValue(200);
        QCOMPARE(bar.Position(), 200);
        bar.SetMaxValue(255);
        bar.SetPosition(10);
        bar.SetStep(5);
        // Stepit adds the step to the position: 10 + 5 gives 15.
        bar.Stepit();
        QCOMPARE(bar.Position(), 15);
        bar.resize(169, 17);
        bar.SetPosition(255);
        QCOMPARE(bar.PercentText(), QStringLiteral("100%"));
    }

    // The status bar's look: blue at the left, navy at the leading edge, button face after.
    void paintsTheStatusBar() {
        GradProgress bar;
        bar.resize(169, 17);
        bar.SetStartColor(QColor(0, 0, 255));
        bar.SetEndColor(QColor(0, 0, 128));
        bar.SetBackColor(QColor(200, 200, 200));
        bar.SetShowPercent(false);
        bar.SetMaxValue(255);
        bar.SetPosition(128);
        const QImage img = Shot(bar);
        // Column 1 is expected to be (0, 0, 254), one blue level below the start colour.
        QCOMPARE(img.pixelColor(1, 8), QColor(0, 0, 254));
        VERIFY_CMP(img.pixelColor(84, 8).blue(), <=, 130);
        // The fill is 85 pixels wide, as in the first arithmetic row, so column 85 is the first
        // background column and column 84 is near navy.
        QCOMPARE(img.pixelColor(85, 8), QColor(200, 200, 200));
        QCOMPARE(img.pixelColor(160, 8), QColor(200, 200, 200));

        bar.SetMaxValue(0); // nothing filled, nothing divided by zero
        QCOMPARE(Shot(bar).pixelColor(1, 8), QColor(200, 200, 200));
    }

    void verticalFillsFromTheBottom() {
        GradProgress bar;
        bar.resize(16, 100);
        bar.SetStyle(GradProgress::gsVertical);
        // With no bevel, image rows map straight onto the 100-pixel fill length.
        bar.SetBevelStyle(GradProgress::bsNone);
        bar.SetBackColor(QColor(200, 200, 200));
        bar.SetShowPercent(false);
        bar.SetMaxValue(100);
        bar.SetPosition(50);
        const QImage img = Shot(bar);
        // Row 90 is 10 rows above the bottom edge, so it is gradient step 10 of the 50 filled
        // rows.
        QCOMPARE(img.pixelColor(8, 90),
                 GradProgress::GradientColor(bar.StartColor(), bar.EndColor(), 10, 50));
        QCOMPARE(img.pixelColor(8, 20), QColor(200, 200, 200));
        // The unfilled part ends above row 100 - 50, where the end colour leads the gradient.
        QCOMPARE(img.pixelColor(8, 49), QColor(200, 200, 200));
        QCOMPARE(img.pixelColor(8, 50), bar.EndColor());
        // Row 51 is step 49 of 50, one row below the end colour at row 50.
        QCOMPARE(img.pixelColor(8, 51),
                 GradProgress::GradientColor(bar.StartColor(), bar.EndColor(), 49, 50));
    }

    // The percentage reads on both parts: dark on the light background, white on the fill.
    void percentReadsOnBothParts_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("onFill");
        QTest::newRow("0%, all background") << 0 << false;
        QTest::newRow("100%, all fill") << 255 << true;
    }
    void percentReadsOnBothParts() {
        QFETCH(int, position);
        QFETCH(bool, onFill);
        GradProgress bar;
        bar.resize(95, 17);
        bar.SetBackColor(QColor(220, 220, 220));
        bar.SetMaxValue(255);
        bar.SetPosition(position);
        bar.SetShowPercent(true);
        const QImage img = Shot(bar);
        // The darkest and lightest pixels of the text's middle columns.
        int darkest = 255, lightest = 0;
        // Only the middle columns and rows are scanned, where the percentage text is drawn, so the
        // bevel edges do not count.
        for (int x = 30; x < 65; ++x)
            for (int y = 3; y < 14; ++y) {
                const int l = img.pixelColor(x, y).lightness();
                darkest = std::min(darkest, l);
                lightest = std::max(lightest, l);
            }
        if (onFill)
            VERIFY_CMP(lightest, >=, 200); // white text on the blues
        else
            VERIFY_CMP(darkest, <=, 80); // dark text on the light grey
        // TextColorOn is expected to give black on light grey and white on navy.
        QCOMPARE(GradProgress::TextColorOn(QColor(220, 220, 220)), QColor(Qt::black));
        QCOMPARE(GradProgress::TextColorOn(QColor(0, 0, 128)), QColor(Qt::white));
    }

    void bevelWidthNeedsRoom() {
        GradProgress bar;
        bar.resize(150, 16);
        bar.SetBevelWidth(7); // 16 - 4 < 14
        // A width of 7 needs 14 rows, more than the room left, and is expected to fall back to 1
        // rather than to the largest width that fits.
        QCOMPARE(bar.BevelWidth(), 1);
        bar.SetBevelWidth(6);
        QCOMPARE(bar.BevelWidth(), 6);
    }
};

QTEST_MAIN(TestGradProgress)
#include "tst_gradprogress.moc"
