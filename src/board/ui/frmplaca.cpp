// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/frmplaca.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCell = 30;  // one pin's column
constexpr int kLabel = 70; // the port name's column
constexpr int kRow = 46;   // one port's row: the LED and the direction under it
const char* const kPorts[] = {"PORTB", "PORTC", "PORTD"};

// The rows of LEDs, painted from the window's last reading.
class LedRows : public QWidget {
public:
    // Sized for the label column plus eight 30 px pin cells and 8 px to spare (70 + 240 + 8 = 318
    // wide), and a 20 px row of bit numbers over three 46 px port rows (20 + 138 = 158 high).
    // m_pins points at the owning window's copy, so each paint shows whatever Refresh stored last.
    explicit LedRows(const SimulatedBoardProvider::Pins* pins, QWidget* parent)
        : QWidget(parent), m_pins(pins) {
        setFixedSize(kLabel + 8 * kCell + 8, 20 + 3 * kRow);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(palette().color(QPalette::WindowText));
        // Bit 7 takes the first cell: column x = 70 + (7 - bit) * 30, so bit 0 starts at x = 280.
        for (int bit = 7; bit >= 0; --bit)
            p.drawText(QRect(kLabel + (7 - bit) * kCell, 0, kCell, 18), Qt::AlignCenter,
                       QString::number(bit));
        for (int row = 0; row < 3; ++row) {
            // Row 0 is PORTB, row 1 PORTC and row 2 PORTD, the same order as kPorts.
            const SimulatedBoardProvider::PortPins& port = (*m_pins)[size_t(row)];
            const int top = 20 + row * kRow;
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(0, top, kLabel, 22), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::fromLatin1(kPorts[row]));
            for (int bit = 7; bit >= 0; --bit) {
                const int left = kLabel + (7 - bit) * kCell;
                const bool out = port.Output(bit);
                const bool lit = port.Lit(bit);
                // An output shows red when high; an input shows its level in grey.
                QColor fill = out ? (lit ? QColor(255, 40, 40) : QColor(90, 0, 0))
                                  : (lit ? QColor(200, 200, 200) : QColor(110, 110, 110));
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(fill);
                // A 20 px circle with 5 px on each side fills the 30 px cell.
                p.drawEllipse(QRect(left + 5, top + 1, 20, 20));
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(QRect(left, top + 22, kCell, 16), Qt::AlignCenter,
                           out ? QStringLiteral("S") : QStringLiteral("E"));
            }
        }
    }

private:
    const SimulatedBoardProvider::Pins* m_pins;
};

} // namespace

frmPlaca::frmPlaca(SimulatedBoardProvider* simulator, QWidget* parent)
    : QWidget(parent, Qt::Window), m_simulator(simulator) {
    setObjectName(QStringLiteral("frmPlaca"));
    setWindowTitle(QStringLiteral("Placa simulada"));
    auto* layout = new QVBoxLayout(this);
    // The LEDs widget is a child of this window, so the pointer to m_pins stays valid as long as
    // the widget exists.
    m_leds = new LedRows(&m_pins, this);
    layout->addWidget(m_leds);
    auto* legend = new QLabel(QStringLiteral("S: saída   E: entrada"), this);
    layout->addWidget(legend);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblEstado"));
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    m_reset = new QPushButton(QStringLiteral("Reset"), this);
    m_reset->setObjectName(QStringLiteral("cmdReset"));
    layout->addWidget(m_reset);
    // Refreshes at once, so the reset shows even while the timer is stopped.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_simulator->PressReset();
        Refresh();
    });
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &frmPlaca::Refresh);
    // Fills the status label before adjustSize, so the first size takes its text into account.
    Refresh();
    adjustSize();
}

// Reads into a local copy and compares it with what is shown; when nothing differs it returns
// before touching the label or repainting.
void frmPlaca::Refresh() {
    SimulatedBoardProvider::Pins pins{};
    m_simulator->ReadPins(pins);
    const bool running = m_simulator->Running();
    // A crashed program says why it stopped.
    const QString crash = running ? QString() : m_simulator->CrashReason();
    const QString estado = running ? QStringLiteral("Programa em execução")
                           : crash.isEmpty()
                               ? QStringLiteral("Programa parado (reset ou sem programa)")
                               : crash;
    const auto same = [](const SimulatedBoardProvider::PortPins& a,
                         const SimulatedBoardProvider::PortPins& b) {
        // Only the direction, latch and level bytes are compared.
        return a.ddr == b.ddr && a.latch == b.latch && a.level == b.level;
    };
    // A change in the running flag or the status text counts too, even when the pins are the same.
    const bool changed = !same(pins[0], m_pins[0]) || !same(pins[1], m_pins[1]) ||
                         !same(pins[2], m_pins[2]) || running != m_running ||
                         m_state->text() != estado;
    if (!changed) return;
    // Stored before update(), so the paint that follows reads the new pins.
    m_pins = pins;
    m_running = running;
    if (m_state->text() != estado) {
        m_state->setText(estado);
        // A crash's reason takes more lines: the window grows to show it whole.
        if (const int h = heightForWidth(width()); h > height()) resize(width(), h);
    }
    m_leds->update();
}

// Refreshes first, so the window never shows the pins from before it was hidden, then polls every
// 33 ms.
void frmPlaca::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    m_timer->start();
}

// A hidden window reads no pins; the next showing catches up through showEvent's Refresh.
void frmPlaca::hideEvent(QHideEvent* event) {
    m_timer->stop();
    QWidget::hideEvent(event);
}
