// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/textfind.h"

namespace TextFind {

QRegularExpression Pattern(const FindOptions& options) {
    // An unbalanced "(" never compiles, so an empty text yields an invalid pattern, and every
    // search function here then returns nothing.
    if (options.Text.isEmpty()) return QRegularExpression(QStringLiteral("("));
    QString source = options.Regex ? options.Text : QRegularExpression::escape(options.Text);
    // A whole word has no letter, digit or underscore right before or after it; this also
    // holds for a text that starts or ends with a sign ("&H10", "b0)").
    if (options.WholeWord) source = QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(source);
    // Unicode properties let \w count accented letters, so a whole word also ends at letters such
    // as "ç".
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.MatchCase) flags |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(source, flags);
    // The pattern is compiled now, because it is then reused for every line searched.
    re.optimize();
    return re;
}

QList<Match> MatchesIn(const QString& line, const QRegularExpression& pattern, int from) {
    QList<Match> out;
    if (!pattern.isValid()) return out;
    QRegularExpressionMatchIterator it = pattern.globalMatch(line, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The iterator steps past empty matches by itself, and they are simply not collected.
        if (m.capturedLength() > 0) out.append({int(m.capturedStart()), int(m.capturedLength())});
    }
    return out;
}

std::optional<Match> FirstFrom(const QString& line, const QRegularExpression& pattern, int from) {
    if (!pattern.isValid()) return std::nullopt;
    QRegularExpressionMatchIterator it = pattern.globalMatch(line, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength() > 0) return Match{int(m.capturedStart()), int(m.capturedLength())};
    }
    return std::nullopt;
}

std::optional<Match> LastBefore(const QString& line, const QRegularExpression& pattern,
                                int before) {
    std::optional<Match> last;
    // The matches come in ascending order, so the loop stops at the first one at or past `before`.
    // Because they are found left to right without overlap, "aa" in "aaa" before 3 gives start 0,
    // not 1.
    for (const Match& m : MatchesIn(line, pattern)) {
        if (m.Start >= before) break;
        last = m;
    }
    return last;
}

namespace {

QRegularExpressionMatch MatchAnchored(const QString& line, const QRegularExpression& pattern,
                                      int start) {
    // The anchor option requires the match to begin exactly at `start` rather than anywhere after
    // it.
    return pattern.match(line, start, QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption);
}

} // namespace

std::optional<Match> MatchAt(const QString& line, const QRegularExpression& pattern, int start) {
    if (!pattern.isValid()) return std::nullopt;
    const QRegularExpressionMatch m = MatchAnchored(line, pattern, start);
    if (!m.hasMatch() || m.capturedLength() == 0) return std::nullopt;
    return Match{int(m.capturedStart()), int(m.capturedLength())};
}

namespace {

// Only "\" followed by a single digit and "\\" are special, and any other backslash, including a
// final one, is copied as typed. With "(\w+)=(\w+)" on "a=b", "\2=\1" gives "b=a", and a group the
// pattern lacks expands to nothing.
QString Expand(const QRegularExpressionMatch& m, const QString& replacement) {
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == QLatin1Char('\\') && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next.isDigit()) {
                out += m.captured(next.digitValue());
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                out += next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString Replacement(const QString& line, int start, const QRegularExpression& pattern,
                    const QString& replacement, bool regex) {
    if (!regex) return replacement;
    // The match is taken again, anchored at `start`, to recover its groups. If nothing matches
    // there, every group reference expands to nothing.
    return Expand(MatchAnchored(line, pattern, start), replacement);
}

QString ReplacedLine(const QString& line, const QRegularExpression& pattern,
                     const QString& replacement, bool regex, int* count) {
    int n = 0;
    QString out;
    qsizetype done = 0;
    if (pattern.isValid()) {
        QRegularExpressionMatchIterator it = pattern.globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // An empty match replaces nothing and does not move `done`.
            if (m.capturedLength() == 0) continue;
            out += QStringView(line).mid(done, m.capturedStart() - done);
            out += regex ? Expand(m, replacement) : replacement;
            done = m.capturedEnd();
            ++n;
        }
    }
    if (count) *count = n;
    // When nothing was replaced the line is returned as it was. `count` is still set, to 0, even
    // for an invalid pattern.
    if (n == 0) return line;
    out += QStringView(line).mid(done);
    return out;
}

} // namespace TextFind
