// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/plotdata.h"
#include "board/vt1debug.h"

#include <QElapsedTimer>
#include <QWidget>

class Dialogs;
class PlotView;
class QCheckBox;
class QPushButton;

// The debug window's "Gráfico": the variables ticked (b0..b13, or w0..w6 in the Word view)
// against time, and "Salvar CSV..." with every packet received since the window opened.
class DebugPlot : public QWidget {
    Q_OBJECT
public:
    DebugPlot(Dialogs* dialogs, QWidget* parent = nullptr);

    // A complete packet's 14 bytes.
    void Add(const QByteArray& vars);
    // The Byte or Word view: which variables the boxes and the curves are.
    void SetWord(bool word);
    // The window opens again: no packet received yet.
    void Restart();
    int Packets() const { return int(m_packets.size()); }
    // The plot's buttons and "Salvar CSV...", for the window that places them beside its own.
    QList<QWidget*> Buttons() const;

    // The CSV file; false (and a message shown) when it could not be written.
    bool SaveCsv(const QString& path);

public slots:
    void cmdSalvarCsvClick();

private:
    struct Packet {
        qint64 ms;
        QByteArray vars;
    };

    // chkVar0..chkVar13: "b0".."b13"; the first 7 read "w0".."w6" in the Word view.
    QCheckBox* m_vars[Vt1Debug::kPanels] = {};
    PlotView* m_plot = nullptr;       // Grafico
    QPushButton* m_saveCsv = nullptr; // cmdSalvarCsv
    Dialogs* m_dialogs;
    bool m_word = false;
    PlotData m_bytes;
    PlotData m_words;
    // Every packet since the window opened: a VT1 sends at most a few dozen a second at
    // 4800 baud, so an hour is well under a megabyte.
    QList<Packet> m_packets;
    QElapsedTimer m_clock;
};
