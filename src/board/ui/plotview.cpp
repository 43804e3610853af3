// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/plotview.h"

#include "board/plotdata.h"
#include "common/dialogs.h"
#include "common/safewrite.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

PlotView::PlotView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PlotView"));
    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_x = new QValueAxis;
    m_x->setTitleText(QStringLiteral("tempo (s)"));
    m_y = new QValueAxis;
    m_chart->addAxis(m_x, Qt::AlignBottom);
    m_chart->addAxis(m_y, Qt::AlignLeft);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("chtGrafico"));
    m_view->setRenderHint(QPainter::Antialiasing, false);
    m_view->setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The axes' labels change width as the ranges change; a partial repaint leaves pieces of
    // the old labels and grid lines behind ("469.0" read "1469.0"). The whole plot is drawn
    // again, at most kFps times a second.
    m_view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Ticks at round values (1, 2 or 5 times a power of ten) whatever the range.
    for (QValueAxis* axis : {m_x, m_y}) {
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
        connect(axis, &QValueAxis::rangeChanged, this,
                [this, axis](qreal min, qreal max) { RoundTicks(axis, min, max); });
    }
    connect(m_chart, &QChart::plotAreaChanged, this, [this] {
        RoundTicks(m_x, m_x->min(), m_x->max());
        RoundTicks(m_y, m_y->min(), m_y->max());
    });

    m_autoscale = new QCheckBox(QStringLiteral("Autoescala"), this);
    m_autoscale->setObjectName(QStringLiteral("chkAutoescala"));
    m_autoscale->setChecked(true);
    m_pause = new QPushButton(QStringLiteral("Pausar"), this);
    m_pause->setObjectName(QStringLiteral("cmdPausar"));
    m_pause->setCheckable(true);
    // Wide enough for "Continuar" from the start, so the row does not grow when paused.
    m_pause->setMinimumWidth(m_pause->sizeHint().width() -
                             m_pause->fontMetrics().horizontalAdvance(m_pause->text()) +
                             m_pause->fontMetrics().horizontalAdvance(QStringLiteral("Continuar")));
    m_clear = new QPushButton(QStringLiteral("Limpar"), this);
    m_clear->setObjectName(QStringLiteral("cmdLimpar"));
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // The axes fit the data that comes next, also without autoescala: a range kept from
        // before would leave the new points outside the plot.
        m_fitNext = true;
        emit ClearRequested();
    });
    // Without autoescala the axes stay where they are and a dragged rectangle zooms in.
    connect(m_autoscale, &QCheckBox::toggled, this, [this](bool on) {
        m_view->setRubberBand(on ? QChartView::NoRubberBand : QChartView::RectangleRubberBand);
        if (on) Refresh();
    });
    connect(m_pause, &QPushButton::toggled, this, [this](bool paused) {
        m_pause->setText(paused ? QStringLiteral("Continuar") : QStringLiteral("Pausar"));
        if (!paused) Refresh();
    });

    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_autoscale);
    m_buttons->addWidget(m_pause);
    m_buttons->addWidget(m_clear);
    m_buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(m_buttons);

    m_timer.setInterval(1000 / kFps);
    connect(&m_timer, &QTimer::timeout, this, &PlotView::Tick);
}

void PlotView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
    Tick();
}

void PlotView::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

void PlotView::SetData(const PlotData* data) {
    m_data = data;
    m_drawnVersion = ~quint64(0);
}

void PlotView::SetShown(std::function<bool(int)> shown) {
    m_shown = std::move(shown);
    m_drawnVersion = ~quint64(0);
}

void PlotView::Tick() {
    if (!m_data || !isVisible() || m_pause->isChecked()) return;
    if (m_data->Version() == m_drawnVersion) return;
    Refresh();
}

void PlotView::Refresh() {
    if (!m_data) return;
    m_drawnVersion = m_data->Version();
    // One curve per series; series the data dropped ("Limpar") lose their curves.
    while (m_series.size() > m_data->Count()) {
        QLineSeries* s = m_series.takeLast();
        m_chart->removeSeries(s);
        delete s;
    }
    while (m_series.size() < m_data->Count()) {
        auto* s = new QLineSeries;
        m_chart->addSeries(s);
        s->attachAxis(m_x);
        s->attachAxis(m_y);
        m_series.append(s);
    }
    const bool autoscale = m_autoscale->isChecked() || m_fitNext;
    const double t1 = m_data->LastTime();
    const double t0 = m_data->FirstTime();
    const double from = autoscale ? t0 : m_x->min();
    const double to = autoscale ? t1 : m_x->max();
    const int buckets = qMax(16, int(m_chart->plotArea().width()) / 2);
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int i = 0; i < m_series.size(); ++i) {
        QLineSeries* s = m_series[i];
        if (s->name() != m_data->Names()[i]) s->setName(m_data->Names()[i]);
        const bool shown = !m_shown || m_shown(i);
        s->setVisible(shown);
        if (!shown) continue;
        const QList<QPointF> points = Envelope(m_data->Series(i), from, to, buckets);
        for (const QPointF& p : points) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
        s->replace(points);
    }
    if (!autoscale) return;
    m_x->setRange(t0, t1 > t0 ? t1 : t0 + 1);
    if (std::isinf(lo)) {
        lo = 0;
        hi = 1;
    } else {
        m_fitNext = false; // fitted to data: from now on the axes are the user's again
    }
    // A margin so a flat line is not drawn on the frame.
    const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::abs(hi) * 0.05);
    m_y->setRange(lo - pad, hi + pad);
}

bool PlotView::SaveImage(const QString& path) {
    // A paused plot is saved as it stands.
    if (!m_pause->isChecked()) Refresh();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return m_view->grab().save(&buffer, "PNG") && SafeWrite::Replace(path, png);
}

QString PlotView::AskCsvPath(Dialogs& dialogs, const QString& fileName) {
    Dialogs::FileSpec spec;
    spec.Title = QStringLiteral("Salvar CSV");
    spec.Filter = QStringLiteral("Arquivos CSV (*.csv)|*.csv");
    spec.DefaultExt = QStringLiteral(".csv");
    spec.FileName = fileName;
    return dialogs.SaveFileName(spec);
}

double PlotView::NiceStep(double span, int ticks) {
    if (!(span > 0) || ticks < 1 || !std::isfinite(span)) return 1;
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= raw * (1 - 1e-9)) return m * power;
    return 10 * power;
}

void PlotView::RoundTicks(QValueAxis* axis, double min, double max) {
    // New labels change the plot area, which comes back here: that once is enough.
    if (m_roundingTicks) return;
    m_roundingTicks = true;
    // About one label every 80 pixels across and every 40 pixels up.
    const QRectF area = m_chart->plotArea();
    const double pixels = axis == m_x ? area.width() : area.height();
    const int ticks = std::clamp(int(pixels / (axis == m_x ? 80 : 40)), 2, 10);
    const double step = NiceStep(max - min, ticks);
    axis->setTickInterval(step);
    // As many decimals as the step needs: 0.5 gives "2.5", 20 gives "40".
    const int decimals = std::max(0, int(std::ceil(-std::log10(step) - 1e-9)));
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    m_roundingTicks = false;
}

QList<QWidget*> PlotView::Controls() const {
    return {m_autoscale, m_pause, m_clear};
}
