#include "board/terminaltext.h"

#include "common/cp1252.h"

namespace TerminalText {

namespace {
constexpr BaudRate kRates[] = {br2400, br4800, br9600, br19200};
}

QString Translate(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        if (c == '\r')
            text.append(QLatin1Char('\n'));
        else if (c != '\n')
            text.append(Cp1252::DecodeByte(uchar(c)));
    }
    return text;
}

QStringList RateNames() {
    QStringList names;
    for (BaudRate r : kRates)
        names << QStringLiteral("%1 bps").arg(int(r));
    return names;
}

BaudRate RateAt(int index) {
    return kRates[index];
}

} // namespace TerminalText
