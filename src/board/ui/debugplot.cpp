// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/debugplot.h"

#include "board/ui/plotview.h"
#include "common/dialogs.h"
#include "common/safewrite.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

DebugPlot::DebugPlot(Dialogs* dialogs, QWidget* parent) : QWidget(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("DebugPlot"));
    // Series are registered by name in list order for both the byte and the word data before any
    // packet, so series i lines up with checkbox i and with value i of each packet.
    for (bool word : {false, true}) {
        PlotData& data = word ? m_words : m_bytes;
        for (const QString& name : Vt1Debug::Names(word))
            data.SeriesIndex(name);
    }
    auto* boxes = new QGridLayout;
    boxes->setSpacing(2);
    // kPanels boxes are made once; SetWord hides those past the current name list.
    for (int i = 0; i < Vt1Debug::kPanels; ++i) {
        m_vars[i] = new QCheckBox(this);
        m_vars[i]->setObjectName(QStringLiteral("chkVar%1").arg(i));
        // b0 is ticked at first, so the plot shows something as soon as packets come.
        m_vars[i]->setChecked(i == 0);
        // One narrow column, so the plot keeps its width on a small screen.
        boxes->addWidget(m_vars[i], i, 0);
        // Toggling only redraws, since the plot reads the boxes through the SetShown function at
        // draw time.
        connect(m_vars[i], &QCheckBox::toggled, this, [this] { m_plot->Refresh(); });
    }
    m_plot = new PlotView(this);
    m_plot->setObjectName(QStringLiteral("Grafico"));
    m_plot->SetData(&m_bytes);
    m_plot->SetShown([this](int i) { return m_vars[i]->isChecked(); });
    // Both data sets are cleared, not only the shown one, but the packets stay, so a later CSV
    // still holds them.
    connect(m_plot, &PlotView::ClearRequested, this, [this] {
        m_bytes.Clear(true);
        m_words.Clear(true);
        m_plot->Refresh();
    });
    m_saveCsv = new QPushButton(QStringLiteral("Salvar CSV..."), this);
    m_saveCsv->setObjectName(QStringLiteral("cmdSalvarCsv"));
    connect(m_saveCsv, &QPushButton::clicked, this, &DebugPlot::cmdSalvarCsvClick);
    m_plot->Buttons()->addWidget(m_saveCsv);

    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addWidget(m_plot, 1);
    // Labels the boxes and hides the spare ones for the byte view.
    SetWord(false);
}

void DebugPlot::SetWord(bool word) {
    m_word = word;
    const QStringList names = Vt1Debug::Names(word);
    for (int i = 0; i < Vt1Debug::kPanels; ++i) {
        m_vars[i]->setVisible(i < names.size());
        if (i < names.size()) m_vars[i]->setText(names[i]);
    }
    // Both data sets receive every packet, so switching shows the other one's full history.
    m_plot->SetData(word ? &m_words : &m_bytes);
    m_plot->Refresh();
}

void DebugPlot::Add(const QByteArray& vars) {
    // The clock starts with the first packet after construction or Restart. Example: a packet 1500
    // ms after the first is plotted at x = 1.5 seconds.
    if (m_packets.isEmpty()) m_clock.start();
    const qint64 ms = m_clock.elapsed();
    // The raw packet is kept so the CSV is written in whichever byte or word mode is current when
    // saving.
    m_packets.append({ms, vars});
    for (bool word : {false, true}) {
        PlotData& data = word ? m_words : m_bytes;
        const QList<int> values = Vt1Debug::Values(vars, word);
        for (int i = 0; i < values.size(); ++i)
            data.Append(i, ms / 1000.0, values[i]);
    }
}

void DebugPlot::Restart() {
    m_packets.clear();
    m_bytes.Clear(true);
    m_words.Clear(true);
    m_plot->Refresh();
}

bool DebugPlot::SaveCsv(const QString& path) {
    QString text = Vt1Debug::CsvHeader(m_word) + QLatin1Char('\n');
    for (const Packet& p : std::as_const(m_packets))
        text += Vt1Debug::CsvRow(p.ms, p.vars, m_word) + QLatin1Char('\n');
    // The text is written as Latin-1 through SafeWrite::Replace; a failure shows an error dialog
    // and returns false.
    if (SafeWrite::Replace(path, text.toLatin1())) return true;
    m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
    return false;
}

void DebugPlot::cmdSalvarCsvClick() {
    const QString path = PlotView::AskCsvPath(*m_dialogs, QStringLiteral("debug.csv"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) SaveCsv(path);
}

QList<QWidget*> DebugPlot::Buttons() const {
    // The plot's controls, then the CSV button.
    return m_plot->Controls() << m_saveCsv;
}
