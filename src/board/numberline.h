// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class PlotData;

// The numbers a board prints in its text lines, for the terminal's plot: "12 -3.5 7",
// "12,7;9", "temp:21.5 umid:40". Numbers are separated by spaces, commas, semicolons or
// tabs (runs of them count as one); a "nome:valor" pair names its series, a bare number is
// the next unnamed column ("valor1", "valor2", ...). Anything else on the line is skipped.
namespace NumberLine {

struct Value {
    QString name; // the series: the pair's name or the column's
    double value = 0;
    bool operator==(const Value&) const = default;
};

QList<Value> Parse(QStringView line);
QString ColumnName(int column); // 1 -> "valor1"

// Received bytes cut into lines: CR, LF or CR LF end a line; empty lines are dropped. A line
// that grows past kMaxLine without an end is cut there, so a board that never ends its lines
// cannot fill the memory.
class Splitter {
public:
    static constexpr int kMaxLine = 4096;
    QStringList Feed(const QByteArray& bytes);
    void Reset() { m_line.clear(); }

private:
    QByteArray m_line;
};

} // namespace NumberLine
