// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/numberline.h"
#include "board/plotdata.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryFile>

class QIODevice;

// Every row of numbers a session produced, for "Salvar CSV...": kept in a temporary file, so
// a long session costs disk, not memory. Columns are added as names first appear.
class CsvRecord {
public:
    // Names that come and go across "Limpar" cannot widen the file without limit.
    static constexpr int kMaxColumns = 256;

    // Row cells as (column, value); columns are indexes into Columns().
    struct Cell {
        int column;
        double value;
    };
    // The column of that name, added when new; -1 past kMaxColumns.
    int Column(const QString& name);
    const QStringList& Columns() const { return m_columns; }
    bool Add(qint64 ms, const QList<Cell>& cells);
    qint64 Rows() const { return m_rows; }
    void Clear();

    // "tempo_ms,<columns>" and one line per row, an empty cell where a row has no value.
    bool Write(QIODevice& out);

private:
    QTemporaryFile m_spool;
    QStringList m_columns;
    qint64 m_rows = 0;
};

// A number as the CSV files write it: the shortest text that reads back the same.
QString CsvNumber(double v);

// A text cell (a column name the board sent) as the CSV files write it: quoted, with its
// quotes doubled, when it holds a comma, a quote or a line break; and a leading = + - @
// (or tab, CR) made harmless with a ' before it, so a spreadsheet opening the file never
// takes the name for a formula.
QString CsvText(const QString& text);

// The terminal's plot model: received bytes cut into lines, the numbers on each line added
// to the plot's bounded history and to the CSV record, timed from the first line.
class NumberPlot {
public:
    // nowMs: a steady clock in milliseconds.
    void Feed(const QByteArray& bytes, qint64 nowMs);
    const PlotData& Data() const { return m_data; }
    CsvRecord& Record() { return m_record; }
    const CsvRecord& Record() const { return m_record; }
    // "Limpar": the plot starts empty; the CSV record keeps every row.
    void ClearPlot() { m_data.Clear(false); }
    // A new session: nothing received yet.
    void Reset();

private:
    NumberLine::Splitter m_splitter;
    PlotData m_data;
    CsvRecord m_record;
    qint64 m_firstMs = -1;
};
