// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <optional>

// The Ajuda menu's table: every entry opens one topic of the help file by its context number.
namespace HelpTopics {

// One entry of a submenu. An entry with SharedWith set has no command of its own: it runs the
// command of the entry of that caption (the Portuguese VT1 commands reuse the English ones).
struct Entry {
    QString Caption;
    int Context = 0;
    QString SharedWith;
    int HelpContext = 0; // what F1 opens while the entry is highlighted; 0: the menu's
};

// One item of the Ajuda menu, in menu order.
struct Item {
    enum Kind { Topic, Submenu, Separator, HelpOnHelp, About };
    Kind Type = Separator;
    QString Caption;
    int Context = 0;     // Topic
    int HelpContext = 0; // Submenu: what F1 opens while it is highlighted
    QList<Entry> Entries;
    // Submenu: its commands are language keywords, looked up for the word under the caret.
    enum Group { None, Avr, Vt1 };
    Group KeywordGroup = None;
};

const QList<Item>& Menu();

// The context number an entry opens; 0 for a caption that is not in the submenu.
int ContextOf(const QString& submenu, const QString& caption);

// A keyword of the table found in a source line.
struct WordTopic {
    QString Word; // as the table writes it, "FOR", "END SUB"
    int Context = 0;
};

// The topic of the keyword under column `column` of `line` (a caret right after a word counts
// as on it). Multi-word keywords ("END SUB") win over their first word; with several topics
// for the same word, the board's own commands come first (VT1 boards: the VT1 tables).
std::optional<WordTopic> TopicForWord(const QString& line, int column, bool vt1Board);

} // namespace HelpTopics
