#include "editor/rulesets.h"
#include "editor/ui/colormemo.h"

#include <QtTest>

class TestColorMemo : public QObject {
    Q_OBJECT
private slots:
    void debugPieces() {
        QWidget top;
        auto* m = new ColorMemo(&top);
        m->SetColorRules(RuleSets::SourceRules());
        m->setGeometry(0, 0, 400, 300);
        top.show();
        m->SetLines({"x=10 : y=b10 + bit15"});
        QCoreApplication::processEvents();
        m->RepaintColors(false);
        for (auto p : m->LinePieces(0)) qDebug() << p.Start << p.Length << Qt::hex << p.Color << p.ZOrder;
    }
};
QTEST_MAIN(TestColorMemo)
#include "tst_colormemo.moc"
