// SPDX-License-Identifier: GPL-3.0-or-later
// The baselines for bench_start: the smallest Qt program that shows a window, and (with the
// argument "text") the same window showing one line of text, which adds the font set-up
// every window with text pays.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("minimal"));
    w.resize(344, 279);
    if (argc > 1 && qstrcmp(argv[1], "text") == 0)
        (new QLabel(QStringLiteral("Compilador Vortan"), &w))->move(8, 8);
    w.show();
    return QApplication::exec();
}
