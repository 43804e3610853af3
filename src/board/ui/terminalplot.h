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

    PlotView* Grafico = nullptr;
    QPushButton* cmdSalvarImagem = nullptr;
    QPushButton* cmdSalvarCsv = nullptr;

    bool SaveCsv(const QString& path);

public slots:
    void cmdSalvarImagemClick();
    void cmdSalvarCsvClick();

private:
    NumberPlot* m_plot;
    Dialogs* m_dialogs;
};
