// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/plotdata.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The list grows until it is full; after that each new point overwrites the oldest one and m_start
// moves on. With capacity 3, the fourth point replaces the first, m_start becomes 1 and At(0) is
// the second point.
void SeriesHistory::Append(double t, double v) {
    if (m_points.size() < m_capacity) {
        m_points.append(QPointF(t, v));
        return;
    }
    m_points[m_start] = QPointF(t, v);
    m_start = (m_start + 1) % m_capacity;
}

void SeriesHistory::Clear() {
    m_points.clear();
    m_start = 0;
}

QList<QPointF> Envelope(const SeriesHistory& h, double t0, double t1, int buckets) {
    QList<QPointF> out;
    const int n = h.Size();
    // The points are in time order: find the first one inside the range.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (h.At(mid).x() < t0)
            lo = mid + 1;
        else
            hi = mid;
    }
    int end = lo;
    while (end < n && h.At(end).x() <= t1)
        ++end;
    const int inside = end - lo;
    buckets = qMax(1, buckets);
    // When there are few enough points, or the range is empty or reversed, the points are returned
    // unthinned.
    if (inside <= 2 * buckets || t1 <= t0) {
        out.reserve(inside);
        for (int i = lo; i < end; ++i)
            out.append(h.At(i));
        return out;
    }
    out.reserve(2 * buckets);
    // The last bucket has no upper limit, so a point exactly at t1 is not lost to rounding in t0 +
    // buckets * width.
    const double width = (t1 - t0) / buckets;
    int i = lo;
    for (int b = 0; b < buckets && i < end; ++b) {
        const double limit =
            b == buckets - 1 ? std::numeric_limits<double>::infinity() : t0 + (b + 1) * width;
        int minAt = -1, maxAt = -1;
        // i carries across buckets, so each point is visited once in all.
        for (; i < end && h.At(i).x() < limit; ++i) {
            if (minAt < 0 || h.At(i).y() < h.At(minAt).y()) minAt = i;
            if (maxAt < 0 || h.At(i).y() > h.At(maxAt).y()) maxAt = i;
        }
        // An empty bucket adds no point.
        if (minAt < 0) continue;
        // Min and max are appended in index order, which is time order; when they are the same
        // point, it appears once.
        out.append(h.At(std::min(minAt, maxAt)));
        if (minAt != maxAt) out.append(h.At(std::max(minAt, maxAt)));
    }
    return out;
}

int PlotData::SeriesIndex(const QString& name) {
    const int i = int(m_names.indexOf(name));
    if (i >= 0) return i;
    if (m_names.size() >= kMaxSeries) return -1;
    m_names.append(name);
    m_series.append(SeriesHistory(m_capacity));
    ++m_version;
    return int(m_names.size()) - 1;
}

void PlotData::Append(int series, double t, double v) {
    if (series < 0 || series >= m_series.size()) return;
    m_series[series].Append(t, v);
    // m_last takes the largest time seen, so LastTime never moves back when an earlier time
    // arrives.
    m_last = std::max(m_last, t);
    ++m_version;
}

void PlotData::Clear(bool keepNames) {
    for (SeriesHistory& s : m_series)
        s.Clear();
    if (!keepNames) {
        m_names.clear();
        m_series.clear();
    }
    // Clear drops every point, so the newest time starts again at 0.
    m_last = 0;
    ++m_version;
}

bool PlotData::Empty() const {
    return std::all_of(m_series.cbegin(), m_series.cend(),
                       [](const SeriesHistory& s) { return s.Size() == 0; });
}

double PlotData::FirstTime() const {
    double first = std::numeric_limits<double>::infinity();
    for (const SeriesHistory& s : m_series)
        if (s.Size() > 0) first = std::min(first, s.At(0).x());
    // With no points in any series, the result is 0 instead of infinity.
    return std::isinf(first) ? 0 : first;
}
