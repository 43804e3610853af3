// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/target.h"

#include <QString>

class Settings;

// Switches the source editor's colouring rules by their position in its rule list.
class RuleSwitches {
public:
    virtual ~RuleSwitches() = default;
    virtual void SetRuleEnabled(int position, bool on) = 0;
    virtual void SetRuleZOrder(int position, int zOrder) = 0;
};

// The target board and the source language, held as the Ferramentas menu's check marks and
// enabled states, with what they decide about the main window: its caption, which tool-button
// set shows, and which compile button the AVR set offers. The main window mirrors this state
// into its menu items and buttons after each command; the command-line front end uses it
// as it stands.
class TargetModel {
public:
    enum class ButtonSet { Vt1, Avr };

    // settings may be null (nothing is written); rules may be null (no editor to switch).
    TargetModel(Settings* settings, RuleSwitches* rules) : m_settings(settings), m_rules(rules) {}

    // The seven menu commands. A command whose item is disabled does nothing.
    void SelectBoard(Board board);
    void SelectLanguage(bool basic);

    // Runs the language command and then the board command for the stored values of
    // "LING" and "TIPO", as start-up restores them; values that name nothing select nothing.
    void Restore(const QString& ling, const QString& tipo);

    Board SelectedBoard() const { return m_board; }
    bool BasicChecked() const { return m_basic; }
    bool CChecked() const { return m_c; }
    bool LanguageCEnabled() const { return m_cEnabled; }
    bool M32Enabled() const { return m_m32Enabled; }
    QString Caption() const { return m_caption; }
    ButtonSet Buttons() const { return m_buttons; }
    // Which compile button the AVR set shows: "Compila C" when true, "Compila" otherwise.
    bool CompileCShown() const { return m_compileC; }

    static QString TipoValue(Board board);
    static Board BoardFromTipo(const QString& value);

private:
    void Rule(int position, bool on);
    QString CaptionFor(Board board) const;

    Settings* m_settings;
    RuleSwitches* m_rules;
    Board m_board = Board::None;
    bool m_basic = false;
    bool m_c = false;
    bool m_cEnabled = true;
    bool m_m32Enabled = false;
    QString m_caption = QStringLiteral("Compilador Vortan");
    ButtonSet m_buttons = ButtonSet::Vt1;
    bool m_compileC = false;
};
