// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/buildreport.h"

#include "common/targetmodel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace Cli {

namespace {

// The line that says what is wrong: the first that carries the tools' error marker ("ERRO"
// of the compilers and the translator, "Error" of the assembler and the linker). Without one,
// the first non-empty line, unless that is the C compiler's echo of a source line (">" and
// the line's text): then the line after it.
QString MessageLine(const QString& text, const QStringList& source) {
    QStringList lines;
    for (const QString& l : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (!l.trimmed().isEmpty()) lines << l.trimmed();
    for (const QString& l : lines)
        if (l.contains(QLatin1String("ERRO")) || l.contains(QLatin1String("Error"))) return l;
    if (lines.size() > 1 && lines[0].startsWith(QLatin1Char('>'))) {
        const QString echoed = lines[0].mid(1).trimmed();
        for (const QString& s : source)
            if (s.trimmed() == echoed) return lines[1];
    }
    return lines.value(0);
}

// The message as one plain line for editors and CI logs, which take control bytes literally
// (a tool's 0x01 or colour sequences would otherwise end up in Vim's quickfix list): terminal
// escape sequences are dropped, any other control character is shown in caret notation
// ("^A" for 0x01), as pagers and editors show it.
QString PlainLine(const QString& text) {
    // CSI (ESC [ ... final), OSC (ESC ] ... BEL or ESC \) and the two-byte escapes.
    static const QRegularExpression escapes(QStringLiteral(
        "\\x1b(?:\\[[0-?]*[ -/]*[@-~]|\\][^\\x07\\x1b]*(?:\\x07|\\x1b\\\\)|[@-Z\\\\-_])"));
    QString plain = text;
    plain.remove(escapes);
    QString out;
    out.reserve(plain.size());
    for (const QChar c : plain) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != '\t')
            out += QLatin1Char('^') + QChar(u + 0x40);
        else if (u == 0x7F)
            out += QLatin1String("^?");
        else
            out += c;
    }
    return out;
}

// The error text, or the problem when the tools left none.
QString AllErrors(const BuildResult& result) {
    const QString errors = result.Errors.join(QLatin1Char('\n'));
    return errors.trimmed().isEmpty() ? result.Problem : errors;
}

} // namespace

std::optional<ReportFormat> ReportFormatNamed(const QString& name) {
    if (name == QLatin1String("text")) return ReportFormat::Text;
    if (name == QLatin1String("gcc")) return ReportFormat::Gcc;
    if (name == QLatin1String("json")) return ReportFormat::Json;
    return std::nullopt;
}

QString FailureReport(const BuildResult& result) {
    QStringList out = result.Errors;
    if (result.ErrorLine) out << QStringLiteral("Linha %1").arg(*result.ErrorLine + 1);
    return out.isEmpty() ? QString() : out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString GccDiagnostic(const BuildResult& result, const QString& file, const QStringList& source) {
    if (result.Success) return {};
    const QString message = PlainLine(MessageLine(AllErrors(result), source));
    const QString where =
        result.ErrorLine ? QStringLiteral("%1:%2:1").arg(file).arg(*result.ErrorLine + 1) : file;
    return QStringLiteral("%1: erro: %2\n").arg(where, message);
}

QString JsonReport(const BuildResult& result, Board board, bool basic) {
    QJsonObject flash;
    if (result.FlashUsed && result.FlashSize)
        flash = {{QStringLiteral("used"), *result.FlashUsed},
                 {QStringLiteral("size"), *result.FlashSize}};
    const QJsonObject report{
        {QStringLiteral("ok"), result.Success},
        {QStringLiteral("board"), TargetModel::TipoValue(board)},
        {QStringLiteral("language"), basic ? QStringLiteral("BASIC") : QStringLiteral("C")},
        {QStringLiteral("status"), result.Status.trimmed()},
        {QStringLiteral("line"),
         result.ErrorLine ? QJsonValue(*result.ErrorLine + 1) : QJsonValue()},
        {QStringLiteral("errors"), result.Success ? QString() : AllErrors(result)},
        {QStringLiteral("flash"), flash.isEmpty() ? QJsonValue() : QJsonValue(flash)},
    };
    return QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact)) +
           QLatin1Char('\n');
}

} // namespace Cli
