// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/targetmodel.h"
#include "editor/colorpass.h"

#include <QStringList>

#include <span>

// Colouring a whole text without a window, as the command line and the golden-file tests do:
// the text is one visible range from its first to its last character.
namespace Highlight {

enum class Pane { Source, Output };

// Lets the board and language commands switch a rule list by position, as they switch the
// source editor's.
class RuleListSwitches : public RuleSwitches {
public:
    explicit RuleListSwitches(DrawRules* rules) : m_rules(rules) {}
    void SetRuleEnabled(int position, bool on) override;
    void SetRuleZOrder(int position, int zOrder) override;

private:
    DrawRules* m_rules;
};

// The lines as the editor holds them: CR LF between lines, none after the last.
QByteArray JoinedText(const QStringList& lines);
// The same for a file's contents, read into lines as SourceFile::ParseLines reads them but a
// piece at a time: a file of millions of short lines never becomes millions of strings, so the
// memory follows the file's size, not its line count.
QByteArray JoinedFileText(const QByteArray& file);

// The pane's rule set after the language command and then the board command, as start-up
// applies them (the output pane's rules are never switched).
DrawRules PaneRules(Pane pane, const QString& ling, const QString& tipo);

// The painted runs of the whole text (tab characters keep the editor's drawing, as both
// panes take tabs).
std::vector<KeyDescr> PaintedRuns(DrawRules& rules, const QByteArray& text);

// "START END $BBGGRR Z", one line per run.
QString FormatRuns(std::span<const KeyDescr> runs);
// The text with 24-bit colour escapes, LF between lines.
QString FormatAnsi(const QByteArray& text, const std::vector<KeyDescr>& runs);
// A standalone page with the same colours.
QString FormatHtml(const QByteArray& text, const std::vector<KeyDescr>& runs, const QString& title);

} // namespace Highlight
