// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/numberplot.h"

#include <QDataStream>
#include <QIODevice>
#include <QLocale>

#include <algorithm>

// A known name returns its existing index; a new name is appended until kMaxColumns names exist,
// and -1 after that.
int CsvRecord::Column(const QString& name) {
    const int i = int(m_columns.indexOf(name));
    if (i >= 0) return i;
    if (m_columns.size() >= kMaxColumns) return -1;
    m_columns.append(name);
    return int(m_columns.size()) - 1;
}

bool CsvRecord::Add(qint64 ms, const QList<Cell>& cells) {
    // The spool is opened on the first row, so a session with no numbers creates no file.
    if (!m_spool.isOpen() && !m_spool.open()) return false;
    QDataStream s(&m_spool);
    // Row layout: time, cell count, then (column, value) pairs; Write reads them back in exactly
    // this order.
    s << ms << qint32(cells.size());
    for (const Cell& c : cells)
        s << qint32(c.column) << c.value;
    ++m_rows;
    return s.status() == QDataStream::Ok;
}

void CsvRecord::Clear() {
    if (m_spool.isOpen()) {
        // The file stays open and is only truncated, so the next Add reuses it.
        m_spool.resize(0);
        m_spool.seek(0);
    }
    m_columns.clear();
    m_rows = 0;
}

QString CsvNumber(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString CsvText(const QString& text) {
    static const QString kFormulaStart = QStringLiteral("=+-@\t\r");
    QString cell = text;
    if (!cell.isEmpty() && kFormulaStart.contains(cell.front())) cell.prepend(QLatin1Char('\''));
    static const QString kSpecial = QStringLiteral(",\"\r\n");
    // Text with none of the special characters is returned as it stands, so "temp" stays "temp"
    // and "a,b" becomes "\"a,b\"".
    if (std::none_of(cell.cbegin(), cell.cend(), [](QChar c) { return kSpecial.contains(c); }))
        return cell;
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

bool CsvRecord::Write(QIODevice& out) {
    QByteArray text = "tempo_ms";
    for (const QString& c : std::as_const(m_columns))
        text += ',' + CsvText(c).toUtf8();
    text += '\n';
    if (out.write(text) != text.size()) return false;
    if (m_rows == 0) return true;
    // The rows end at the current write position; reading starts from 0 and stops there.
    const qint64 end = m_spool.pos();
    m_spool.seek(0);
    QDataStream s(&m_spool);
    QList<QString> row(m_columns.size());
    bool ok = true;
    while (ok && m_spool.pos() < end) {
        qint64 ms = 0;
        qint32 n = 0;
        s >> ms >> n;
        // Each row starts all empty, so with columns temp,umid a row holding only umid=40 at 1200
        // ms writes "1200,,40".
        row.fill(QString());
        for (qint32 k = 0; k < n; ++k) {
            qint32 column = 0;
            double v = 0;
            s >> column >> v;
            if (column >= 0 && column < row.size()) row[column] = CsvNumber(v);
        }
        const QByteArray line =
            (QString::number(ms) + QLatin1Char(',') + row.join(QLatin1Char(','))).toUtf8() + '\n';
        // Writing stops at the first stream error or short write.
        ok = s.status() == QDataStream::Ok && out.write(line) == line.size();
    }
    // Rows still to come go after the ones written.
    m_spool.seek(end);
    return ok;
}

void NumberPlot::Feed(const QByteArray& bytes, qint64 nowMs) {
    for (const QString& line : m_splitter.Feed(bytes)) {
        const QList<NumberLine::Value> values = NumberLine::Parse(line);
        if (values.isEmpty()) continue;
        // The first line that yields values sets time zero, so that line is at 0 ms.
        if (m_firstMs < 0) m_firstMs = nowMs;
        const qint64 ms = nowMs - m_firstMs;
        QList<CsvRecord::Cell> cells;
        for (const NumberLine::Value& v : values) {
            const int series = m_data.SeriesIndex(v.name);
            if (series < 0) continue; // past the bound of series: in neither plot nor CSV
            // The plot takes seconds and the CSV takes milliseconds, so 1500 ms is plotted at t =
            // 1.5.
            m_data.Append(series, ms / 1000.0, v.value);
            const int column = m_record.Column(v.name);
            // The column bound is checked separately from the series bound, so a value can reach
            // the plot without getting a CSV cell.
            if (column >= 0) cells.append({column, v.value});
        }
        // A line whose values were all past the bounds adds no row.
        if (!cells.isEmpty()) m_record.Add(ms, cells);
    }
}

void NumberPlot::Reset() {
    m_splitter.Reset();
    // Unlike ClearPlot, this also drops the series names and the recorded rows, and the next line
    // starts again at time zero.
    m_data.Clear(false);
    m_record.Clear();
    m_firstMs = -1;
}
