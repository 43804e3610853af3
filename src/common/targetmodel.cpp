// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/targetmodel.h"

#include "common/settings.h"

namespace {
// Positions in the source editor's rule list.
constexpr int kRuleVt1 = 0;
// Position 2 is never switched here; kRuleNumbers only has its z-order set.
constexpr int kRulePortuguese = 1;
constexpr int kRuleNumbers = 3;
constexpr int kRuleAvr1 = 4;
constexpr int kRuleAvr2 = 5;
constexpr int kRuleC = 6;
} // namespace

// TipoValue and BoardFromTipo map the five boards both ways, e.g. "M16" and Board::M16; None gives
// an empty string.
QString TargetModel::TipoValue(Board board) {
    switch (board) {
    case Board::VT1LT:
        return QStringLiteral("LT");
    case Board::VT1:
        return QStringLiteral("1");
    case Board::M8:
        return QStringLiteral("M8");
    case Board::M16:
        return QStringLiteral("M16");
    case Board::M32:
        return QStringLiteral("M32");
    case Board::None:
        break;
    }
    return {};
}

// An empty or unknown value matches no board and gives None.
Board TargetModel::BoardFromTipo(const QString& value) {
    for (Board b : {Board::VT1LT, Board::VT1, Board::M8, Board::M16, Board::M32})
        if (value == TipoValue(b)) return b;
    return Board::None;
}

// With no rule switches (the command line), rule changes are skipped.
void TargetModel::Rule(int position, bool on) {
    if (m_rules) m_rules->SetRuleEnabled(position, on);
}

// VT1 captions never name the language; AVR captions add " - Linguagem C" when BASIC is off, e.g.
// "Compilador Vortan M32 - Linguagem C".
QString TargetModel::CaptionFor(Board board) const {
    switch (board) {
    case Board::VT1LT:
        return QStringLiteral("Compilador Vortan VT1 LT");
    case Board::VT1:
        return QStringLiteral("Compilador Vortan VT1");
    default:
        break;
    }
    // None falls to the M8 name, as after SelectLanguage(true) drops M32.
    QString name = board == Board::M16   ? QStringLiteral("M16")
                   : board == Board::M32 ? QStringLiteral("M32")
                                         : QStringLiteral("M8"); // also with no board
    QString caption = QStringLiteral("Compilador Vortan ") + name;
    if (!m_basic) caption += QStringLiteral(" - Linguagem C");
    return caption;
}

void TargetModel::SelectBoard(Board board) {
    // M32 is refused unless C enabled it; a refused or None selection changes nothing, and TIPO is
    // not written.
    if (board == Board::None || (board == Board::M32 && !m_m32Enabled)) return;
    m_board = board;
    // VT1 boards allow BASIC only: C and M32 are turned off and LING is written as BASIC.
    if (IsVt1(board)) {
        m_basic = true;
        m_c = false;
        m_cEnabled = false;
        m_m32Enabled = false;
        Rule(kRuleC, false);
        if (m_settings) m_settings->SetLanguage(QStringLiteral("BASIC"));
        m_buttons = ButtonSet::Vt1;
        Rule(kRuleVt1, true);
        Rule(kRulePortuguese, false);
        Rule(kRuleAvr1, false);
        Rule(kRuleAvr2, false);
    } else {
        m_cEnabled = true;
        m_buttons = ButtonSet::Avr;
        // The compile button follows the language already chosen.
        m_compileC = !m_basic;
        Rule(kRuleAvr1, true);
        Rule(kRuleAvr2, true);
        Rule(kRuleVt1, false);
        Rule(kRulePortuguese, false);
        if (m_rules) m_rules->SetRuleZOrder(kRuleNumbers, 2);
    }
    m_caption = CaptionFor(board);
    // TIPO is written after every accepted selection.
    if (m_settings) m_settings->SetBoardType(TipoValue(board));
}

void TargetModel::SelectLanguage(bool basic) {
    // C is refused while disabled, that is, once a VT1 board has been chosen.
    if (!basic && !m_cEnabled) return;
    m_basic = basic;
    m_c = !basic;
    if (m_settings) m_settings->SetLanguage(basic ? QStringLiteral("BASIC") : QStringLiteral("C"));
    if (basic) {
        Rule(kRuleC, false);
        m_m32Enabled = false;
        // With VT M32 unselected no board is selected; "TIPO" keeps "M32".
        if (m_board == Board::M32) m_board = Board::None;
    } else {
        m_m32Enabled = true;
        Rule(kRuleC, true);
    }
    // Only the AVR set has a compile-button choice; with the VT1 set m_compileC keeps its last
    // value.
    if (m_buttons == ButtonSet::Avr) m_compileC = !basic;
    m_caption = CaptionFor(m_board);
}

// The language runs first, so a stored "C" enables M32 before "M32" is tried; in the other order
// M32 would be refused. "S" is rewritten as "BASIC".
void TargetModel::Restore(const QString& ling, const QString& tipo) {
    if (ling == QLatin1String("S") || ling == QLatin1String("BASIC"))
        SelectLanguage(true);
    else if (ling == QLatin1String("C"))
        SelectLanguage(false);
    // An unknown TIPO gives None, which SelectBoard ignores.
    SelectBoard(BoardFromTipo(tipo));
}
