// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/highlight.h"

#include "common/cp1252.h"
#include "common/sourcefile.h"
#include "editor/rulesets.h"

namespace Highlight {

void RuleListSwitches::SetRuleEnabled(int position, bool on) {
    if (position >= 0 && position < m_rules->Count()) (*m_rules)[position].Enabled = on;
}

void RuleListSwitches::SetRuleZOrder(int position, int zOrder) {
    if (position >= 0 && position < m_rules->Count())
        (*m_rules)[position].ZOrder = std::uint8_t(zOrder);
}

QByteArray JoinedText(const QStringList& lines) {
    return Cp1252::Encode(lines.join(QStringLiteral("\r\n")));
}

QByteArray JoinedFileText(const QByteArray& file) {
    // The pieces end right after a line end, and never after the file's last one, so each
    // piece is read with the same line end as the whole file would be (a file whose lines
    // end in LF alone is told by its lacking any CR).
    constexpr qsizetype kPiece = 1 << 16;
    char eol = '\r';
    if (!file.contains('\r'))
        eol = SourceFile::ParseLines(QByteArrayLiteral("a\nb")).size() == 2 ? '\n' : 0;
    const qsizetype lastEol = eol ? file.lastIndexOf(eol) : -1;
    QByteArray out;
    // At most one LF is added per CR.
    out.reserve(file.size() + file.count('\r'));
    bool any = false;
    for (qsizetype at = 0; at < file.size();) {
        qsizetype end = file.size();
        if (at + kPiece < lastEol) {
            const qsizetype cut = file.indexOf(eol, at + kPiece);
            if (cut >= 0 && cut < lastEol) {
                end = cut + 1;
                if (eol == '\r' && end < file.size() && file[end] == '\n') ++end;
            }
        }
        const QByteArrayView piece = QByteArrayView(file).sliced(at, end - at);
        for (const QString& line : SourceFile::ParseLines(piece.toByteArray())) {
            out += Cp1252::Encode(line);
            out += "\r\n";
            any = true;
        }
        if (piece.contains(char(26))) break; // Ctrl-Z ends the text
        at = end;
    }
    if (any) out.chop(2);
    return out;
}

DrawRules PaneRules(Pane pane, const QString& ling, const QString& tipo) {
    if (pane == Pane::Output) return RuleSets::OutputRules();
    DrawRules rules = RuleSets::SourceRules();
    RuleListSwitches switches(&rules);
    TargetModel target(nullptr, &switches);
    target.Restore(ling, tipo);
    return rules;
}

std::vector<KeyDescr> PaintedRuns(DrawRules& rules, const QByteArray& text) {
    ColorPass pass;
    PassInput in;
    in.Text = text;
    in.From = 0;
    in.WantTabs = true;
    pass.Run(rules, in);
    std::vector<KeyDescr> out = pass.TakePainted();
    std::erase_if(out, [](const KeyDescr& r) { return !IsPaintedRun(r); });
    return out;
}

QString FormatRuns(std::span<const KeyDescr> runs) {
    // Written digit by digit: a large file has a million runs, and a formatted string per
    // run would cost more than the colouring itself.
    QByteArray out;
    out.reserve(qsizetype(runs.size()) * 24);
    char digits[16];
    const auto decimal = [&](unsigned v) {
        int n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            out.append(digits[--n]);
    };
    for (const KeyDescr& r : runs) {
        if (r.StartPos < 0) out.append('-');
        decimal(r.StartPos < 0 ? 0u - unsigned(r.StartPos) : unsigned(r.StartPos));
        out.append(' ');
        if (r.EndPos < 0) out.append('-');
        decimal(r.EndPos < 0 ? 0u - unsigned(r.EndPos) : unsigned(r.EndPos));
        out.append(" $");
        // At least six hexadecimal digits, upper case.
        int n = 0;
        for (VColor c = r.Color; c || n < 6; c >>= 4)
            digits[n++] = "0123456789ABCDEF"[c & 0xF];
        while (n)
            out.append(digits[--n]);
        out.append(' ');
        decimal(r.ZOrder);
        out.append('\n');
    }
    return QString::fromLatin1(out);
}

namespace {

struct Rgb {
    int R, G, B;
};

Rgb ToRgb(VColor c) {
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

// Calls piece(start, end, run) for each stretch of the text, run null where it is plain.
template <typename F>
void Walk(const QByteArray& text, const std::vector<KeyDescr>& runs, F piece) {
    int at = 0;
    for (const KeyDescr& r : runs) {
        if (r.StartPos > at) piece(at, r.StartPos - 1, nullptr);
        piece(r.StartPos, r.EndPos, &r);
        at = r.EndPos + 1;
    }
    if (at < text.size()) piece(at, int(text.size()) - 1, nullptr);
}

QString Plain(const QByteArray& text, int start, int end) {
    return Cp1252::Decode(QByteArrayView(text).sliced(start, end - start + 1))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QString FormatAnsi(const QByteArray& text, const std::vector<KeyDescr>& runs) {
    QString out;
    Walk(text, runs, [&](int s, int e, const KeyDescr* r) {
        const QString part = Plain(text, s, e);
        if (!r) {
            out += part;
            return;
        }
        const Rgb c = ToRgb(r->Color);
        const QString on = QStringLiteral("\x1b[38;2;%1;%2;%3m").arg(c.R).arg(c.G).arg(c.B);
        // Colour is switched off at each line end so that a terminal line never carries it.
        const QStringList lines = part.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i) out += QLatin1Char('\n');
            if (!lines[i].isEmpty()) out += on + lines[i] + QStringLiteral("\x1b[0m");
        }
    });
    if (!text.isEmpty()) out += QLatin1Char('\n');
    return out;
}

QString FormatHtml(const QByteArray& text, const std::vector<KeyDescr>& runs,
                   const QString& title) {
    QString body;
    Walk(text, runs, [&](int s, int e, const KeyDescr* r) {
        const QString part = Plain(text, s, e).toHtmlEscaped();
        if (!r) {
            body += part;
            return;
        }
        const Rgb c = ToRgb(r->Color);
        body += QStringLiteral("<span style=\"color:#%1%2%3\">")
                    .arg(c.R, 2, 16, QLatin1Char('0'))
                    .arg(c.G, 2, 16, QLatin1Char('0'))
                    .arg(c.B, 2, 16, QLatin1Char('0')) +
                part + QStringLiteral("</span>");
    });
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
           title.toHtmlEscaped() +
           QStringLiteral("</title>\n</head>\n<body>\n<pre style=\"font-family:'Courier "
                          "New','Liberation Mono',monospace;tab-size:3\">") +
           body + QStringLiteral("</pre>\n</body>\n</html>\n");
}

} // namespace Highlight
