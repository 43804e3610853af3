// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

class Dialogs;
class PlotData;
class QChart;
class QChartView;
class QCheckBox;
class QHBoxLayout;
class QLineSeries;
class QPushButton;
class QValueAxis;

// A live plot of a PlotData: one curve per series against time in seconds, with
// "Autoescala", "Pausar" and "Limpar" under it. It repaints on a timer, at most kFps times a
// second and only when the data moved, and draws at most two points per pixel column of each
// curve, so a board pouring out numbers costs the same as a slow one.
class PlotView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFps = 30;
    // The smallest plot that still reads, so that the windows holding it fit a small screen.
    static constexpr int kMinimumWidth = 240;
    static constexpr int kMinimumHeight = 160;

    explicit PlotView(QWidget* parent = nullptr);

    // The data drawn (owned by the caller) and which of its series are shown (all when no
    // filter is set).
    void SetData(const PlotData* data);
    void SetShown(std::function<bool(int)> shown);
    // Draws the data as it is now (also when paused or hidden): the tests and the image file.
    void Refresh();

    // The row of buttons, for a window's own ("Salvar CSV...").
    QHBoxLayout* Buttons() const { return m_buttons; }
    // "Autoescala", "Pausar" and "Limpar", for a window that places them itself.
    QList<QWidget*> Controls() const;

    // The plot as a PNG file; false when it could not be written.
    bool SaveImage(const QString& path);
    // The distance between round tick values (1, 2 or 5 times a power of ten) that divides a
    // span into at most about `ticks` steps.
    static double NiceStep(double span, int ticks);

    // Asks where to save a plot's CSV (empty when cancelled).
    static QString AskCsvPath(Dialogs& dialogs, const QString& fileName);

signals:
    // "Limpar": the owner empties the data.
    void ClearRequested();

protected:
    // The repaint timer runs only while the plot is shown.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Tick();
    void RoundTicks(QValueAxis* axis, double min, double max);

    const PlotData* m_data = nullptr;
    std::function<bool(int)> m_shown;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;     // chtGrafico
    QCheckBox* m_autoscale = nullptr; // chkAutoescala
    QPushButton* m_pause = nullptr;   // cmdPausar
    QPushButton* m_clear = nullptr;   // cmdLimpar
    QValueAxis* m_x = nullptr;
    QValueAxis* m_y = nullptr;
    QList<QLineSeries*> m_series;
    QHBoxLayout* m_buttons = nullptr;
    QTimer m_timer;
    quint64 m_drawnVersion = ~quint64(0);
    bool m_fitNext = false; // after "Limpar": the axes fit the next data drawn
    bool m_roundingTicks = false;
};
