// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/numberline.h"

#include <QLocale>

#include <cmath>

namespace NumberLine {

namespace {

bool IsSeparator(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char(';') ||
           c == QLatin1Char('\t');
}

// A whole token in C notation ("-3", "2.50", ".5", "1e3"); NaN and infinities are not
// values a curve can show.
bool ToNumber(QStringView token, double& out) {
    if (token.isEmpty()) return false;
    bool ok = false;
    // The C locale reads a '.' as the decimal point whatever the system locale is, so "2.50"
    // parses the same on every machine; a comma never reaches here, as it separates tokens.
    const double v = QLocale::c().toDouble(token, &ok);
    if (!ok || !std::isfinite(v)) return false;
    out = v;
    return true;
}

} // namespace

QString ColumnName(int column) {
    // Only bare numbers that parsed advance the column count, so in "12 temp:3 7" the 12 is valor1
    // and the 7 is valor2.
    return QStringLiteral("valor%1").arg(column);
}

QList<Value> Parse(QStringView line) {
    QList<Value> out;
    int column = 0;
    QString pendingName; // "temp: 21.5": a name whose value is the next token
    const auto add = [&](const QString& name, double v) {
        // A name repeated on one line: its last value counts.
        for (Value& seen : out)
            if (seen.name == name) {
                seen.value = v;
                return;
            }
        out.append({name, v});
    };
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        // Runs of separators are skipped as one, so "1,,2" yields two tokens and no empty column.
        while (i < n && IsSeparator(line[i]))
            ++i;
        qsizetype end = i;
        while (end < n && !IsSeparator(line[end]))
            ++end;
        const QStringView token = line.mid(i, end - i);
        i = end;
        if (token.isEmpty()) continue;
        double v = 0;
        // "temp:21.5" splits at the colon into a name and a value; "temp:" leaves the name pending
        // for the next token; ":5" has an empty name and is dropped.
        const qsizetype colon = token.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            if (ToNumber(token, v))
                add(pendingName.isEmpty() ? ColumnName(++column) : pendingName, v);
            // A pending name applies only to the very next token: if that token is not a number,
            // the name is lost rather than carried further.
            pendingName.clear();
            continue;
        }
        const QString name = token.left(colon).toString();
        pendingName.clear();
        if (name.isEmpty()) continue;
        if (colon == token.size() - 1)
            pendingName = name;
        else if (ToNumber(token.mid(colon + 1), v))
            add(name, v);
    }
    return out;
}

QStringList Splitter::Feed(const QByteArray& bytes) {
    QStringList lines;
    const auto take = [&] {
        // CR LF ends the line at CR and then meets an empty line at LF, which this check drops;
        // each byte becomes one character, as Latin-1.
        if (!m_line.isEmpty()) lines.append(QString::fromLatin1(m_line));
        m_line.clear();
    };
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            take();
            continue;
        }
        m_line.append(c);
        // The bytes that follow a cut start a new line, so an endless stream comes out as
        // 4096-byte lines.
        if (m_line.size() >= kMaxLine) take();
    }
    return lines;
}

} // namespace NumberLine
