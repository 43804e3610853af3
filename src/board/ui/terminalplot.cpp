// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/terminalplot.h"

#include "board/numberplot.h"
#include "board/ui/plotview.h"
#include "common/dialogs.h"
#include "common/safewrite.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

// Qt::Window makes the plot its own top-level window, although the terminal is its parent. The
// view reads plot->Data() in place, so the NumberPlot must outlive this window.
TerminalPlot::TerminalPlot(NumberPlot* plot, Dialogs* dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_plot(plot), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TerminalPlot"));
    setWindowTitle(QString::fromUtf8("Gráfico"));
    m_view = new PlotView(this);
    m_view->setObjectName(QStringLiteral("Grafico"));
    m_view->SetData(&plot->Data());
    // "Limpar" empties the NumberPlot and redraws at once instead of waiting for the next timer
    // tick.
    connect(m_view, &PlotView::ClearRequested, this, [this] {
        m_plot->ClearPlot();
        m_view->Refresh();
    });
    m_saveImage = new QPushButton(QStringLiteral("Salvar imagem..."), this);
    m_saveImage->setObjectName(QStringLiteral("cmdSalvarImagem"));
    m_saveCsv = new QPushButton(QStringLiteral("Salvar CSV..."), this);
    m_saveCsv->setObjectName(QStringLiteral("cmdSalvarCsv"));
    connect(m_saveImage, &QPushButton::clicked, this, &TerminalPlot::cmdSalvarImagemClick);
    connect(m_saveCsv, &QPushButton::clicked, this, &TerminalPlot::cmdSalvarCsvClick);
    // These join the view's row after its stretch, so they sit at the right, past "Autoescala",
    // "Pausar" and "Limpar".
    m_view->Buttons()->addWidget(m_saveImage);
    m_view->Buttons()->addWidget(m_saveCsv);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    resize(640, 420);
}

bool TerminalPlot::SaveCsv(const QString& path) {
    QSaveFile f(path);
    // A failure at any of the three steps (open, write, commit) gives the same single error dialog
    // and returns false.
    if (f.open(QIODevice::WriteOnly) && m_plot->Record().Write(f) && SafeWrite::Commit(f))
        return true;
    m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
    return false;
}

void TerminalPlot::cmdSalvarImagemClick() {
    Dialogs::FileSpec spec;
    spec.Title = QStringLiteral("Salvar imagem");
    spec.Filter = QStringLiteral("Imagens PNG (*.png)|*.png");
    spec.DefaultExt = QStringLiteral(".png");
    spec.FileName = QString::fromUtf8("gráfico.png");
    const QString path = m_dialogs->SaveFileName(spec);
    // Cancelling shows nothing. An error appears only when a path was chosen and writing to it
    // failed.
    if (!path.isEmpty() && !m_view->SaveImage(path))
        m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
}

void TerminalPlot::cmdSalvarCsvClick() {
    const QString path = PlotView::AskCsvPath(*m_dialogs, QStringLiteral("terminal.csv"));
    if (!path.isEmpty()) SaveCsv(path);
}

void TerminalPlot::Refresh() {
    m_view->Refresh();
}
