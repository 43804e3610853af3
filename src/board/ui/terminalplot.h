// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class Dialogs;
class NumberPlot;
class PlotView;
class QPushButton;

// The terminal's "Gráfico" window: the numbers of the received lines, one curve per column
// or name, with "Salvar imagem..." (PNG) and "Salvar CSV..." (every line with numbers since
// the terminal opened). A window of the terminal's own, so it stays usable beside the modal
// terminal and can be made as large as wanted.
class TerminalPlot : public QWidget {
    Q_OBJECT
public:
    TerminalPlot(NumberPlot* plot, Dialogs* dialogs, QWidget* parent);

    // Draws the numbers as they are now.
    void Refresh();
    bool SaveCsv(const QString& path);

public slots:
    void cmdSalvarImagemClick();
    void cmdSalvarCsvClick();

private:
    PlotView* m_view = nullptr;         // Grafico
    QPushButton* m_saveImage = nullptr; // cmdSalvarImagem
    QPushButton* m_saveCsv = nullptr;   // cmdSalvarCsv
    NumberPlot* m_plot;
    Dialogs* m_dialogs;
};
