// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <optional>

// What the find bar looks for: a text, or a regular expression, with its options.
struct FindOptions {
    QString Text;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Regex = false;
    bool operator==(const FindOptions&) const = default;
};

// Finding and replacing within single lines: every match lies inside one line, so a search
// reads only the lines it passes and the editor's highlight only the lines on screen.
namespace TextFind {

struct Match {
    int Start = 0;
    int Length = 0;
    bool operator==(const Match&) const = default;
};

// The pattern for the options. Not valid when the text is empty or the regular expression
// does not compile (errorString() says why).
QRegularExpression Pattern(const FindOptions& options);

// The matches in a line from `from` on, left to right, none overlapping. A match of no
// characters (an expression such as "x*" or "^") is never one: nothing could be seen or
// selected.
QList<Match> MatchesIn(const QString& line, const QRegularExpression& pattern, int from = 0);

// The first match starting at or after `from`; the last one starting before `before`.
std::optional<Match> FirstFrom(const QString& line, const QRegularExpression& pattern, int from);
std::optional<Match> LastBefore(const QString& line, const QRegularExpression& pattern, int before);

// The match that starts at `start` in the line, if there is one there (a selection the
// replace command acts on must be exactly such a match).
std::optional<Match> MatchAt(const QString& line, const QRegularExpression& pattern, int start);

// The text that replaces the match at `start` of the line: the replacement as typed; with a
// regular expression, "\0" to "\9" stand for the match and its groups and "\\" for a
// backslash.
QString Replacement(const QString& line, int start, const QRegularExpression& pattern,
                    const QString& replacement, bool regex);

// A line with every match replaced; `count` gets the number replaced.
QString ReplacedLine(const QString& line, const QRegularExpression& pattern,
                     const QString& replacement, bool regex, int* count = nullptr);

} // namespace TextFind
