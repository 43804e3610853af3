#include "board/ui/terminalplot.h"

#include "board/numberplot.h"
#include "board/ui/plotview.h"
#include "common/dialogs.h"
#include "common/safewrite.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

TerminalPlot::TerminalPlot(NumberPlot* plot, Dialogs* dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_plot(plot), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TerminalPlot"));
    setWindowTitle(QString::fromUtf8("Gráfico"));
    Grafico = new PlotView(this);
    Grafico->SetData(&plot->Data());
    connect(Grafico, &PlotView::ClearRequested, this, [this] {
        m_plot->ClearPlot();
        Grafico->Refresh();
    });
    cmdSalvarImagem = new QPushButton(QStringLiteral("Salvar imagem..."), this);
    cmdSalvarImagem->setObjectName(QStringLiteral("cmdSalvarImagem"));
    cmdSalvarCsv = new QPushButton(QStringLiteral("Salvar CSV..."), this);
    cmdSalvarCsv->setObjectName(QStringLiteral("cmdSalvarCsv"));
    connect(cmdSalvarImagem, &QPushButton::clicked, this, &TerminalPlot::cmdSalvarImagemClick);
    connect(cmdSalvarCsv, &QPushButton::clicked, this, &TerminalPlot::cmdSalvarCsvClick);
    Grafico->Buttons()->addWidget(cmdSalvarImagem);
    Grafico->Buttons()->addWidget(cmdSalvarCsv);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grafico);
    resize(640, 420);
}

bool TerminalPlot::SaveCsv(const QString& path) {
    QSaveFile f(path);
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
    if (!path.isEmpty() && !Grafico->SaveImage(path))
        m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
}

void TerminalPlot::cmdSalvarCsvClick() {
    const QString path = PlotView::AskCsvPath(*m_dialogs, QStringLiteral("terminal.csv"));
    if (!path.isEmpty()) SaveCsv(path);
}
