// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// The points a live plot keeps: for each series the newest kDefaultCapacity (time, value)
// points in a ring, so a board that sends for hours costs the same memory as one that sent
// for a minute. Older points are gone from the plot (the CSV recorders keep them).
class SeriesHistory {
public:
    static constexpr int kDefaultCapacity = 10000;

    explicit SeriesHistory(int capacity = kDefaultCapacity) : m_capacity(qMax(1, capacity)) {}

    void Append(double t, double v);
    void Clear();
    int Size() const { return int(m_points.size()); }
    int Capacity() const { return m_capacity; }
    // 0 is the oldest point kept.
    QPointF At(int i) const { return m_points[(m_start + i) % m_points.size()]; }

private:
    int m_capacity;
    QList<QPointF> m_points;
    int m_start = 0; // index of the oldest point once the ring is full
};

// What a plot draws of a series over [t0, t1] at most 2 x buckets points: a history longer
// than that is cut into buckets of time and each gives its lowest and highest point, in time
// order, so peaks survive the thinning. Points outside [t0, t1] are left out.
QList<QPointF> Envelope(const SeriesHistory& h, double t0, double t1, int buckets);

// Named series for one plot. Names are added as they first appear, up to a bound, so a line
// full of distinct names cannot make the plot grow without limit.
class PlotData {
public:
    static constexpr int kMaxSeries = 32;

    explicit PlotData(int capacity = SeriesHistory::kDefaultCapacity) : m_capacity(capacity) {}

    // The series of that name, added when new; -1 when the bound is reached.
    int SeriesIndex(const QString& name);
    const QStringList& Names() const { return m_names; }
    const SeriesHistory& Series(int i) const { return m_series[i]; }
    int Count() const { return int(m_names.size()); }

    void Append(int series, double t, double v);
    // Drops every point; keepNames keeps the series themselves (fixed columns).
    void Clear(bool keepNames);

    // Time of the oldest and newest point of any series (both 0 when there is none).
    double FirstTime() const;
    double LastTime() const { return m_last; }
    bool Empty() const;
    // Changes on every Append and Clear: a view repaints only when it moved.
    quint64 Version() const { return m_version; }

private:
    int m_capacity;
    QStringList m_names;
    QList<SeriesHistory> m_series;
    double m_last = 0;
    quint64 m_version = 0;
};
