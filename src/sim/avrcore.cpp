// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/avrcore.h"

#include <QRegularExpression>

#include <simavr/avr_eeprom.h>
#include <simavr/avr_uart.h>
#include <simavr/sim_avr.h>
#include <simavr/sim_io.h>
#include <simavr/sim_irq.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The data-space addresses of the registers read here; the three chips share them.
constexpr int kUbrrl = 0x29, kUcsra = 0x2B, kUbrrhUcsrc = 0x40;
constexpr int kPinB = 0x36, kPinC = 0x33, kPinD = 0x30; // DDR and PORT follow each PIN
constexpr quint8 kU2x = 0x02, kUrsel = 0x80;
// The chip runs in slices of this much simulated time and then waits for the wall clock: the
// host hears the program at most this late, and a sleeping program wakes the host's CPU only
// this often.
constexpr std::chrono::microseconds kSlice{2000};
// A thread that was kept from running (a loaded machine) catches up on the time it lost, so the
// program keeps real time on average; further behind than this (a suspended process), the
// chip resumes real time from where it is rather than race through the gap.
constexpr std::chrono::milliseconds kMaxLag{1000};
// Bytes typed at a program that does not read them wait here up to this many; more are lost,
// as they would be on a real line.
constexpr int kInputQueue = 1024;
// The scripted board's way of showing bytes at the wrong rate.
constexpr char kGarble = 0x5A;
// A byte on an 8N1 line: start bit, 8 data bits and stop bit.
constexpr int kBitsPerByte = 10;

// The reason a chip stopped, told by simavr's messages: each chip's thread keeps the last
// one it saw here, for the chip to read when its program has crashed.
thread_local QByteArray t_crashMessage;
thread_local bool t_crashed = false;

// simavr writes its messages to stdout; the simulator's stdout carries the pty's path, so only
// errors are kept, on stderr. The messages that tell why a program crashed are kept for the
// chip, which reports them in Portuguese, and are not printed.
void QuietLogger(avr_t*, const int level, const char* format, va_list ap) {
    if (level > LOG_ERROR) return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, ap);
    const QByteArray message(text);
    if (message.contains("CORE: ***")) {
        t_crashMessage = message;
        t_crashed = true;
        return;
    }
    if (message.contains("avr_sadly_crashed")) return; // the chip reports the crash itself
    std::fputs("simavr: ", stderr);
    std::fputs(text, stderr);
}

// The Portuguese reason for a crash, from simavr's message. Without one the program ran off
// the end of the flash (pc: the last instruction's byte address, flashEnd: the flash's last
// byte, codeEnd: the end of the image loaded) or stopped at pc for a reason not told.
QString PortugueseCrashReason(const QByteArray& message, quint32 pc, quint32 flashEnd,
                              quint32 codeEnd) {
    const QString text = QString::fromLatin1(message);
    const auto hex = [](const QString& digits) {
        return QStringLiteral("0x") + digits.toUpper().rightJustified(4, QLatin1Char('0'));
    };
    static const QRegularExpression opcode(
        QStringLiteral("\\*\\*\\* ([0-9a-f]+): .*O=([0-9a-f]+)"));
    static const QRegularExpression access(
        QStringLiteral("Invalid (read|write) address PC=([0-9a-f]+) .*Address ([0-9a-f]+)"));
    if (const QRegularExpressionMatch m = opcode.match(text); m.hasMatch())
        return QString::fromUtf8(
                   "Programa parado: instrução inválida (%1) no endereço %2 do programa")
            .arg(hex(m.captured(2)), hex(m.captured(1)));
    if (const QRegularExpressionMatch m = access.match(text); m.hasMatch())
        return QString::fromUtf8("Programa parado: %1 inválida da memória no endereço %2 "
                                 "(instrução no endereço %3 do programa)")
            .arg(m.captured(1) == QLatin1String("read") ? QString::fromUtf8("leitura")
                                                        : QString::fromUtf8("escrita"),
                 hex(m.captured(3)), hex(m.captured(2)));
    if (pc + 2 > flashEnd)
        return QString::fromUtf8("Programa parado: a execução chegou ao fim da memória flash (o "
                                 "programa termina no endereço %1)")
            .arg(hex(QString::number(codeEnd, 16)));
    return QString::fromUtf8("Programa parado: erro no endereço %1 do programa")
        .arg(hex(QString::number(pc, 16)));
}

const char* McuName(AvrCore::Chip chip) {
    switch (chip) {
    case AvrCore::Chip::M16:
        return "atmega16";
    case AvrCore::Chip::M32:
        return "atmega32";
    default:
        return "atmega8";
    }
}

// Rates within 3 % of each other are the same rate, as for a real UART.
bool SameRate(int a, int b) {
    return a > 0 && b > 0 && qAbs(a - b) * 100 <= 3 * qMax(a, b);
}

} // namespace

struct AvrCore::Impl {
    AvrCore* q;
    Chip chip;
    quint32 clockHz;

    std::mutex mutex;
    std::condition_variable wake;
    // Commands from the owner, under mutex.
    bool quit = false;
    bool startPending = false;
    bool stopPending = false;
    QByteArray flash, eeprom;
    QByteArray input;
    bool paced = true;
    Stats stats;

    // Counts the starts and stops: bytes a run sent are delivered only while that run lasts.
    std::atomic<quint64> generation{0};
    quint64 runGeneration = 0; // the chip's thread: the run in progress
    std::atomic<int> hostRate{4800};
    std::atomic<int> programBaud{0};
    std::atomic<bool> running{false};
    QString crashReason; // under mutex: why the program stopped, empty unless it crashed
    std::atomic<quint32> pins[3] = {}; // B, C, D: pin | ddr << 8 | port << 16

    // The chip's memories as the program last left them, under mutex: taken when a run is
    // loaded and after every slice in which the program wrote its EEPROM or (self-programming)
    // its flash; `writes` counts those slices.
    QByteArray chipFlash, chipEeprom;
    quint64 writes = 0;

    // Owned by the chip's thread.
    avr_t* avr = nullptr;
    avr_irq_t* uartIn = nullptr;
    avr_uart_t* uart = nullptr;
    avr_cycle_count_t uartByteCycles = 0; // what the UART was last set to here
    bool xoff = false;
    bool active = false;
    QByteArray loadedFlash, loadedEeprom;
    QByteArray pendingIn;
    QByteArray eepromNow;
    QByteArray out;
    quint64 startCycle = 0;
    Clock::time_point startWall, paceWall;
    std::thread thread;

    static void OnByte(avr_irq_t*, uint32_t value, void* param) {
        static_cast<Impl*>(param)->out.append(char(value));
    }
    static void OnXon(avr_irq_t*, uint32_t, void* param) {
        static_cast<Impl*>(param)->xoff = false;
    }
    static void OnXoff(avr_irq_t*, uint32_t, void* param) {
        static_cast<Impl*>(param)->xoff = true;
    }
    // The chip's sleep is waited out by the pacing, not inside the simulator.
    static void NoSleep(avr_t*, avr_cycle_count_t) {}

    bool Make() {
        // Making a chip prints notes on stdout, bypassing the logger; stdout may be the
        // simulator's pty line or a terminal's output, so they go to the null device.
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        avr = avr_make_mcu_by_name(McuName(chip));
        if (avr) avr_init(avr);
        std::fflush(stdout);
        if (saved >= 0) {
            dup2(saved, STDOUT_FILENO);
            close(saved);
        }
        if (null >= 0) close(null);
        if (!avr) return false;
        avr->log = LOG_ERROR;
        avr->frequency = clockHz;
        avr->sleep = NoSleep;
        for (avr_io_t* io = avr->io_port; io; io = io->next)
            if (std::strcmp(io->kind, "uart") == 0 &&
                reinterpret_cast<avr_uart_t*>(io)->name == '0')
                uart = reinterpret_cast<avr_uart_t*>(io);
        uartIn = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
        avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT),
                                OnByte, this);
        avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XON),
                                OnXon, this);
        avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XOFF),
                                OnXoff, this);
        return true;
    }

    void Load() {
        if (!avr) return;
        runGeneration = generation;
        const size_t flashSize = size_t(avr->flashend) + 1;
        // Flash and EEPROM keep what the program wrote across resets; a programming that
        // brought other images replaces them.
        if (flash != loadedFlash) {
            std::memset(avr->flash, 0xFF, flashSize);
            std::memcpy(avr->flash, flash.constData(), qMin(flashSize, size_t(flash.size())));
            avr->codeend = uint32_t(qMin(flashSize, size_t(flash.size()))) - 1;
            loadedFlash = flash;
        }
        if (!eeprom.isEmpty() && eeprom != loadedEeprom) {
            QByteArray cells(int(avr->e2end) + 1, char(0xFF));
            std::memcpy(cells.data(), eeprom.constData(),
                        size_t(qMin(cells.size(), eeprom.size())));
            avr_eeprom_desc_t desc{reinterpret_cast<uint8_t*>(cells.data()), 0,
                                   uint32_t(cells.size())};
            avr_ioctl(avr, AVR_IOCTL_EEPROM_SET, &desc);
            loadedEeprom = eeprom;
        }
        avr_reset(avr);
        // The UART would print to the console and sleep in the host while the program polls.
        uint32_t flags = 0;
        avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
        flags &= ~uint32_t(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
        avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
        xoff = false;
        t_crashMessage.clear();
        t_crashed = false;
        pendingIn.clear();
        out.clear();
        programBaud = 0;
        uartByteCycles = 0;
        startCycle = avr->cycle;
        startWall = paceWall = Clock::now();
        active = true;
        chipFlash = ReadFlash();
        chipEeprom = ReadEeprom();
    }

    QByteArray ReadFlash() const {
        return QByteArray(reinterpret_cast<const char*>(avr->flash), int(avr->flashend) + 1);
    }
    QByteArray ReadEeprom() const {
        QByteArray cells(int(avr->e2end) + 1, char(0xFF));
        avr_eeprom_desc_t desc{reinterpret_cast<uint8_t*>(cells.data()), 0, uint32_t(cells.size())};
        avr_ioctl(avr, AVR_IOCTL_EEPROM_GET, &desc);
        return cells;
    }
    // After a slice: what the program wrote into its memories becomes the board's. Only this
    // thread changes chipFlash and chipEeprom, so it compares them without the lock.
    void TakeWrites() {
        eepromNow.resize(int(avr->e2end) + 1);
        avr_eeprom_desc_t desc{reinterpret_cast<uint8_t*>(eepromNow.data()), 0,
                               uint32_t(eepromNow.size())};
        avr_ioctl(avr, AVR_IOCTL_EEPROM_GET, &desc);
        const bool flashSame =
            size_t(chipFlash.size()) == size_t(avr->flashend) + 1 &&
            std::memcmp(avr->flash, chipFlash.constData(), size_t(chipFlash.size())) == 0;
        if (flashSame && eepromNow == chipEeprom) return;
        QByteArray flashNow = flashSame ? chipFlash : ReadFlash();
        std::lock_guard lock(mutex);
        chipFlash = flashNow;
        chipEeprom = eepromNow;
        ++writes;
        QMetaObject::invokeMethod(q, &AvrCore::MemoryWritten, Qt::QueuedConnection);
    }

    // The chip library times a UART byte as its data bits alone; a real 8N1 byte is 10 bit
    // times, each of divisor * (UBRR + 1) clock cycles. The library recomputes its figure
    // whenever the program writes the rate, so it is set again after any change.
    void PaceUart() {
        if (!uart || uart->cycles_per_byte == uartByteCycles) return;
        const int ubrr = UbrrValue();
        uartByteCycles = avr_cycle_count_t(kBitsPerByte) * Divisor() * avr_cycle_count_t(ubrr + 1);
        uart->cycles_per_byte = uartByteCycles;
    }

    int UbrrValue() const {
        const quint8 high = avr->data[kUbrrhUcsrc];
        // UBRRH and UCSRC share an address; a write with URSEL set went to UCSRC.
        return avr->data[kUbrrl] | ((high & kUrsel) ? 0 : (high & 0x0F) << 8);
    }
    int Divisor() const { return (avr->data[kUcsra] & kU2x) ? 8 : 16; }
    int Baud() const { return int(clockHz / quint32(Divisor() * (UbrrValue() + 1))); }

    void Publish() {
        const int base[3] = {kPinB, kPinC, kPinD};
        for (int i = 0; i < 3; ++i)
            pins[i] = quint32(avr->data[base[i]]) | quint32(avr->data[base[i] + 1]) << 8 |
                      quint32(avr->data[base[i] + 2]) << 16;
        if (!out.isEmpty()) {
            if (!SameRate(Baud(), hostRate))
                for (char& c : out)
                    c = char(c ^ kGarble);
            // Handed over on the owner's thread, where a later start or stop is known.
            AvrCore* core = q;
            const quint64 gen = runGeneration;
            QMetaObject::invokeMethod(
                q,
                [core, gen, bytes = out] {
                    if (core->m_impl->generation == gen) emit core->Output(bytes);
                },
                Qt::QueuedConnection);
            out.clear();
        }
    }

    // A chip held in reset drives no pin: every pin is an input, and with nothing on the
    // board pulling it, reads low.
    void ReleasePins() {
        for (std::atomic<quint32>& p : pins)
            p = 0;
    }

    // Runs one slice of simulated time; false when the program has stopped for good.
    bool RunSlice() {
        const bool rateOk = SameRate(Baud(), hostRate);
        while (!xoff && !pendingIn.isEmpty()) {
            const quint8 byte = quint8(pendingIn[0]);
            pendingIn.remove(0, 1);
            avr_raise_irq(uartIn, rateOk ? byte : quint8(byte ^ kGarble));
        }
        const quint64 target = avr->cycle + quint64(clockHz) * quint64(kSlice.count()) / 1000000;
        int state = avr->state;
        avr_flashaddr_t pc = avr->pc;
        while (avr->cycle < target) {
            pc = avr->pc;
            state = avr_run(avr);
            PaceUart();
            // An illegal instruction stops the program as well: simavr would go on past it.
            if (t_crashed) state = cpu_Crashed;
            if (state == cpu_Done || state == cpu_Crashed) break;
        }
        programBaud = (avr->data[kUbrrl] || avr->data[kUbrrhUcsrc]) ? Baud() : 0;
        Publish();
        TakeWrites();
        if (state == cpu_Crashed) {
            const QString reason =
                PortugueseCrashReason(t_crashMessage, pc, avr->flashend, avr->codeend + 1);
            t_crashMessage.clear();
            t_crashed = false;
            std::lock_guard lock(mutex);
            crashReason = reason;
            AvrCore* core = q;
            const quint64 gen = runGeneration;
            QMetaObject::invokeMethod(
                q,
                [core, gen, reason] {
                    if (core->m_impl->generation == gen) emit core->Crashed(reason);
                },
                Qt::QueuedConnection);
        }
        return state != cpu_Done && state != cpu_Crashed;
    }

    void Loop() {
        std::unique_lock lock(mutex);
        while (!quit) {
            if (stopPending) {
                stopPending = false;
                active = false;
                ReleasePins();
            }
            if (startPending) {
                startPending = false;
                active = false;
                if (!flash.isEmpty()) Load();
            }
            pendingIn += input;
            input.clear();
            if (pendingIn.size() > kInputQueue) pendingIn.truncate(kInputQueue);
            running = active;
            if (!active) {
                wake.wait(lock);
                continue;
            }
            const bool pace = paced;
            lock.unlock();
            active = RunSlice();
            const Clock::time_point now = Clock::now();
            const auto simTime = std::chrono::nanoseconds(
                qint64((avr->cycle - startCycle) * 1000000000.0 / double(clockHz)));
            lock.lock();
            stats.cycles = avr->cycle - startCycle;
            stats.simSeconds = std::chrono::duration<double>(simTime).count();
            stats.wallSeconds = std::chrono::duration<double>(now - startWall).count();
            if (!pace) {
                paceWall = now - simTime;
                continue;
            }
            if (now - (paceWall + simTime) > kMaxLag) paceWall = now - simTime;
            wake.wait_until(lock, paceWall + simTime, [this] {
                return quit || startPending || stopPending || !input.isEmpty();
            });
        }
    }
};

AvrCore::AvrCore(Chip chip, quint32 clockHz, QObject* parent)
    : QObject(parent), m_impl(std::make_unique<Impl>()) {
    static std::once_flag logger;
    std::call_once(logger, [] { avr_global_logger_set(QuietLogger); });
    m_impl->q = this;
    m_impl->chip = chip;
    m_impl->clockHz = clockHz;
    if (!m_impl->Make()) std::fprintf(stderr, "simavr: %s indisponível\n", McuName(chip));
    m_impl->thread = std::thread([this] { m_impl->Loop(); });
}

AvrCore::~AvrCore() {
    Finish();
    if (m_impl->avr) {
        avr_terminate(m_impl->avr);
        free(m_impl->avr);
    }
}

void AvrCore::Finish() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->quit = true;
    }
    m_impl->wake.notify_all();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

bool AvrCore::WrittenMemories(QByteArray* flash, QByteArray* eeprom, quint64* writes) const {
    std::lock_guard lock(m_impl->mutex);
    // Images handed to Start and not loaded yet replace what the chip holds now.
    if (m_impl->startPending) return false;
    *flash = m_impl->chipFlash;
    *eeprom = m_impl->chipEeprom;
    *writes = m_impl->writes;
    return true;
}

bool AvrCore::ChipFor(const QString& board, Chip* chip) {
    const QString b = board.toUpper();
    if (b == QLatin1String("M8"))
        *chip = Chip::M8;
    else if (b == QLatin1String("M16"))
        *chip = Chip::M16;
    else if (b == QLatin1String("M32"))
        *chip = Chip::M32;
    else
        return false;
    return true;
}

void AvrCore::Start(const QByteArray& flash, const QByteArray& eeprom) {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->flash = flash;
        m_impl->eeprom = eeprom;
        m_impl->stopPending = false;
        m_impl->startPending = true;
        m_impl->crashReason.clear();
        ++m_impl->generation;
        m_impl->input.clear();
        m_impl->running = !flash.isEmpty();
    }
    m_impl->wake.notify_all();
}

void AvrCore::Stop() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->startPending = false;
        m_impl->stopPending = true;
        m_impl->crashReason.clear();
        ++m_impl->generation;
        m_impl->input.clear();
        m_impl->running = false;
        m_impl->ReleasePins();
    }
    m_impl->wake.notify_all();
}

bool AvrCore::Running() const {
    return m_impl->running;
}

QString AvrCore::CrashReason() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->crashReason;
}

void AvrCore::Input(const QByteArray& bytes) {
    {
        std::lock_guard lock(m_impl->mutex);
        if (!m_impl->running) return;
        m_impl->input += bytes;
    }
    m_impl->wake.notify_all();
}

void AvrCore::SetHostRate(int baud) {
    m_impl->hostRate = baud;
}

int AvrCore::ProgramBaud() const {
    return m_impl->programBaud;
}

AvrCore::Pins AvrCore::CurrentPins() const {
    Pins pins;
    for (int i = 0; i < 3; ++i) {
        const quint32 v = m_impl->pins[i];
        pins[size_t(i)] = {quint8(v >> 8), quint8(v >> 16), quint8(v)};
    }
    return pins;
}

AvrCore::Stats AvrCore::CurrentStats() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->stats;
}

void AvrCore::SetPaced(bool paced) {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->paced = paced;
    }
    m_impl->wake.notify_all();
}
