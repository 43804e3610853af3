// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolchain/avrstdio.h"

#include "common/safewrite.h"
#include "common/sourcefile.h"
#include "common/vortanerror.h"

#include <QDir>
#include <QFile>

namespace AvrStdio {

namespace {

// One register definition: the name and the address that follow "#define" in its line. Each table
// is written out in the order it is listed.
struct Reg {
    const char* name;
    int address;
};

// The VT M8's I/O registers, at their I/O-space addresses.
constexpr Reg kBlockA[] = {
    {"TWAR", 0x22},   {"SREG", 0x3f},   {"SPH", 0x3e},    {"SPL", 0x3d},    {"GIMSK", 0x3b},
    {"GIFR", 0x3a},   {"TIMSK", 0x39},  {"TIFR", 0x38},   {"MCUCR", 0x35},  {"TCCR0", 0x33},
    {"TCNT0", 0x32},  {"TCCR1A", 0x2f}, {"TCCR1B", 0x2e}, {"TCNT1H", 0x2d}, {"TCNT1L", 0x2c},
    {"OCR1AH", 0x2b}, {"OCR1AL", 0x2a}, {"OCR1BH", 0x29}, {"OCR1BL", 0x28}, {"ICR1H", 0x25},
    {"ICR1L", 0x24},  {"WDTCR", 0x21},  {"EEARL", 0x1e},  {"EEDR", 0x1d},   {"EECR", 0x1c},
    {"PORTA", 0x1b},  {"DDRA", 0x1a},   {"PINA", 0x19},   {"PORTB", 0x18},  {"DDRB", 0x17},
    {"PINB", 0x16},   {"PORTC", 0x15},  {"DDRC", 0x14},   {"PINC", 0x13},   {"PORTD", 0x12},
    {"DDRD", 0x11},   {"PIND", 0x10},   {"SPDR", 0x0f},   {"SPSR", 0x0e},   {"SPCR", 0x0d},
    {"UDR", 0x0c},    {"USR", 0x0b},    {"UCR", 0x0a},    {"UBRR", 0x09},   {"ACSR", 0x08},
};

// The larger chips' registers, at their data-space addresses.
constexpr Reg kBlockB[] = {
    {"UDR0", 0xc6},   {"UBRR0H", 0xc5}, {"UBRR0L", 0xc4}, {"UCSR0C", 0xc2}, {"UCSR0B", 0xc1},
    {"UCSR0A", 0xc0}, {"TWAMR", 0xbd},  {"TWCR", 0xbc},   {"TWDR", 0xbb},   {"TWAR", 0xba},
    {"TWSR", 0xb9},   {"TWBR", 0xb8},   {"ASSR", 0xb6},   {"OCR2B", 0xb4},  {"OCR2A", 0xb3},
    {"TCNT2", 0xb2},  {"TCCR2B", 0xb1}, {"TCCR2A", 0xb0}, {"OCR1BH", 0x8b}, {"OCR1BL", 0x8a},
    {"OCR1AH", 0x89}, {"OCR1AL", 0x88}, {"ICR1H", 0x87},  {"ICR1L", 0x86},  {"TCNT1H", 0x85},
    {"TCNT1L", 0x84}, {"TCCR1C", 0x82}, {"TCCR1B", 0x81}, {"TCCR1A", 0x80}, {"DIDR1", 0x7f},
    {"DIDR0", 0x7e},  {"ADMUX", 0x7c},  {"ADCSRB", 0x7b}, {"ADCSRA", 0x7a}, {"ADCH", 0x79},
    {"ADCL", 0x78},   {"TIMSK2", 0x70}, {"TIMSK1", 0x6f}, {"TIMSK0", 0x6e}, {"PCMSK2", 0x6d},
    {"PCMSK1", 0x6c}, {"PCMSK0", 0x6b}, {"EICRA", 0x69},  {"PCICR", 0x68},  {"OSCCAL", 0x66},
    {"PRR", 0x64},    {"CLKPR", 0x61},  {"WDTCSR", 0x60}, {"SREG", 0x3f},   {"SPH", 0x3e},
    {"SPL", 0x3d},    {"SPMCSR", 0x37}, {"MCUCR", 0x35},  {"MCUSR", 0x34},  {"SMCR", 0x33},
    {"ACSR", 0x30},   {"SPDR", 0x2e},   {"SPSR", 0x2d},   {"SPCR", 0x2c},   {"GPIOR2", 0x2b},
    {"GPIOR1", 0x2a}, {"OCR0B", 0x28},  {"OCR0A", 0x27},  {"TCNT0", 0x26},  {"TCCR0B", 0x25},
    {"TCCR0A", 0x24}, {"GTCCR", 0x23},  {"EEARH", 0x22},  {"EEARL", 0x21},  {"EEDR", 0x20},
    {"EECR", 0x1f},   {"GPIOR0", 0x1e}, {"EIMSK", 0x1d},  {"EIFR", 0x1c},   {"PCIFR", 0x1b},
    {"TIFR2", 0x17},  {"TIFR1", 0x16},  {"TIFR0", 0x15},  {"PORTD", 0x0b},  {"DDRD", 0x0a},
    {"PIND", 0x09},   {"PORTC", 0x08},  {"DDRC", 0x07},   {"PINC", 0x06},   {"PORTB", 0x05},
    {"DDRB", 0x04},   {"PINB", 0x03},
};

// The library prototypes follow whichever register block was chosen, for every board, and are
// copied as they stand; the first entry is itself a comment line in the generated C.
const char* const kLibrary[] = {
    "// Library functions callable as C functions.",
    "int _CheckIntOverflow(void);",
    "int _CheckLongOverflow(void);",
    "int _CheckDivZero(void);",
    "long _GetLongOverflow(void);",
    "void romcpy(char *dest, char *source);",
    "char inp(int addr);",
    "void outp(int addr, int val);",
    "void sbip(int addr, int val);",
    "void cbip(int addr, int val);",
    "void delayms(int val);",
    "void delay10us(int val);",
};

// The address is written in lower-case hex, padded with zeros to at least two digits: 0x3f gives
// "0x3f" and 0x08 gives "0x08".
QString Hex(int address) {
    return QStringLiteral("0x%1").arg(address, 2, 16, QLatin1Char('0'));
}

} // namespace

// Only Board::M8 gets the first block. Any other board value, whether or not it is an AVR board,
// gets the larger chips' block. The library lines always come last.
QStringList Lines(Board board) {
    QStringList lines;
    if (board == Board::M8) {
        // Kept as the original does: this block's separators are irregular (TWAR, SREG,
        // UCR); programs have always been compiled against it so, byte for byte.
        for (const Reg& r : kBlockA) {
            const QString name = QString::fromLatin1(r.name);
            // TWAR and SREG are written as "#define\tTWAR   0x22", with a tab and then three
            // spaces. UCR is written as "#define UCR\t0x0a". Every other name is written as
            // "#define\tNAME\t0xNN".
            if (name == QLatin1String("TWAR") || name == QLatin1String("SREG"))
                lines << QStringLiteral("#define\t") + name + QStringLiteral("   ") +
                             Hex(r.address);
            else if (name == QLatin1String("UCR"))
                lines << QStringLiteral("#define ") + name + QLatin1Char('\t') + Hex(r.address);
            else
                lines << QStringLiteral("#define\t") + name + QLatin1Char('\t') + Hex(r.address);
        }
    } else {
        // This block always uses a tab after #define and a single space before the address, for
        // example "#define\tUDR0 0xc6".
        for (const Reg& r : kBlockB)
            lines << QStringLiteral("#define\t") + QString::fromLatin1(r.name) + QLatin1Char(' ') +
                         Hex(r.address);
    }
    for (const char* l : kLibrary)
        lines << QString::fromLatin1(l);
    return lines;
}

// CBuild::Run calls this after removing its temporaries and then writes its own lines to the same
// temp.c path.
void CriaAVRSTDIO(Board board, const QString& dirPrograma) {
    const QString path = QDir(dirPrograma).filePath(QStringLiteral("temp.c"));
    // The lines are joined into bytes by SourceFile::JoinLines. On a failed write the VortanError
    // text names the full path.
    if (!SafeWrite::Write(path, SourceFile::JoinLines(Lines(board))))
        throw VortanError(
            QStringLiteral("Erro de entrada/saída ao gravar o arquivo %1.").arg(path));
}

} // namespace AvrStdio
