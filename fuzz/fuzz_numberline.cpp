// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's plot input: received bytes cut into lines (the first input byte sets the
// chunk size they arrive in), the numbers read from each line, and the CSV record they fill.
// The lines and the numbers are the same whatever the chunks; no line is longer than the
// splitter's limit; the CSV file holds its header and one line per row.
#include "fuzzsupport.h"

#include "board/numberline.h"
#include "board/numberplot.h"

#include <QBuffer>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Fuzz::App();
    const int chunk = 1 + data[0] % 64;
    const QByteArray bytes = Fuzz::Bytes(data + 1, size - 1);

    NumberLine::Splitter whole;
    const QStringList lines = whole.Feed(bytes);
    NumberLine::Splitter pieces;
    QStringList chunked;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        chunked += pieces.Feed(bytes.mid(at, chunk));
    Fuzz::Require(chunked == lines, "chunks cut the same lines");

    CsvRecord record;
    qint64 ms = 0;
    for (const QString& line : lines) {
        Fuzz::Require(!line.isEmpty() && line.size() <= NumberLine::Splitter::kMaxLine,
                      "lines are not empty and not longer than the limit");
        Fuzz::Require(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
                      "a line holds no line end");
        QList<CsvRecord::Cell> cells;
        for (const NumberLine::Value& v : NumberLine::Parse(line)) {
            Fuzz::Require(!v.name.isEmpty(), "every value has a series");
            const int column = record.Column(v.name);
            Fuzz::Require(column < CsvRecord::kMaxColumns, "the columns stay within the limit");
            if (column >= 0) cells.append({column, v.value});
            // The CSV's text for the number reads back as the same number.
            if (std::isfinite(v.value)) {
                bool ok = false;
                Fuzz::Require(CsvNumber(v.value).toDouble(&ok) == v.value && ok,
                              "a CSV number reads back the same");
            }
        }
        Fuzz::Require(record.Add(ms++, cells), "a row is recorded");
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Fuzz::Require(record.Write(out), "the record is written");
    Fuzz::Require(out.data().count('\n') == record.Rows() + 1, "a header and one line per row");
    return 0;
}
