// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/helptopics.h"

#include <QStringList>

namespace HelpTopics {
namespace {

// Entries numbered from `first` in list order.
QList<Entry> Numbered(int first, const char* const* captions, int count) {
    // Numbered(445, kM8IS, ...) gives "IDIVI" 445, "IF" 446 and so on; the other fields stay empty
    // and 0.
    QList<Entry> out;
    for (int i = 0; i < count; ++i)
        out.append({QString::fromUtf8(captions[i]), first + i, {}, 0});
    return out;
}

// clang-format off
constexpr const char* kM8AI[] = {
    "A2D", "ADD16", "ANALOG", "ASM", "BDIV", "BEGINCASE", "BYTES", "CALL", "CASE", "CASEELSE", "CLR",
    "CLRBIT", "COMPARE16", "CONTINUE", "DEBOUNCE", "DECR", "DIM", "DIRPORT", "DO", "DOGCLR", "DOGOFF",
    "DOGON", "EDGE", "EEDATA", "ELSE", "END", "END INTERRUPT", "ENDCASE", "ENDIF", "END SUB", "EQU",
    "EXIT DO", "EXIT FOR", "EXIT SUB", "EXIT WHILE", "EXIT INT", "FDATA", "FILTER", "FLIP", "FOR",
    "FRACTION", "GOSUB", "GOTO", "IDIVB"};
// Continues at 445 because kM8AI's 44 captions take 401-444, and kM8SX starts at 491 after these
// 46. The three lists form one run up to 529, so inserting or moving a caption shifts the context
// of every later one.
constexpr const char* kM8IS[] = {
    "IDIVI", "IF", "IMULF", "INBIT", "INCR", "INPORT", "INTERRUPT", "MAKEOUT", "MAKEIN", "NEXT",
    "MAKEINT", "NIBBLES", "OUTPORT", "PAUSE", "POPFLAGS", "POPREG", "PRINT", "PUSHFLAGS", "PUSHREG",
    "PULSE", "PWM INIT", "PWM OFF", "PWM THRESHOLD", "PWMB INIT", "PWMB OFF", "PWMB THRESHOLD",
    "PWM2 INIT", "PWM2 OFF", "PWM2 THRESHOLD", "READ", "READF", "READIO", "RECV INIT", "RECV OFF",
    "RECV IN", "RECV INTERRUPT", "REGPOP", "REGPUSH", "REM", "RESETSP", "RETURN", "REVERSE", "ROTATE",
    "RUN", "SERIN", "SEROUT"};
constexpr const char* kM8SX[] = {
    "SET", "SETBIT", "SHIFT", "SHIFT16R", "SHIFT32", "SLEEP", "SHARED", "SPI", "SQR", "STACK", "STORE",
    "SUB", "SUB16", "SWAP", "TEST", "TFLOOK", "TIMER0 OFF", "TIMER0 ON", "TIMER0 READ", "TIMER1 OFF",
    "TIMER1 ON", "TIMER1 READ", "TIMER2 OFF", "TIMER2 ON", "TIMER2 READ", "TOGGLE", "TWICLR",
    "TWIREAD", "TWISET", "TWIWRITE", "UBYTE", "VARPUSH", "VARPOP", "WEND", "WHILE", "WRITEIO",
    "XMIT INIT", "XMIT OUT", "XMIT STATUS"};
// Numbered from 201, so these 32 captions open 201-232; "HIGH", the ninth, opens 209.
constexpr const char* kVt1English[] = {
    "BRANCH", "BUTTON", "DEBUG", "EEPROM", "END", "FOR...NEXT", "GOSUB", "GOTO", "HIGH", "IF...THEN",
    "INPUT", "LET", "LOOKDOWN", "LOOKUP", "LOW", "NAP", "OUTPUT", "PAUSE", "POT", "PULSIN", "PULSOUT",
    "PWM", "RANDOM", "READ", "RETURN", "REVERSE", "SERIN", "SEROUT", "SLEEP", "SOUND", "TOGGLE",
    "WRITE"};
// Portuguese command, English command whose topic it opens.
constexpr const char* kVt1Portuguese[][2] = {
    {"ALTO", "HIGH"}, {"ALEATÓRIO", "RANDOM"}, {"BAIXO", "LOW"}, {"CHAVE", "BUTTON"},
    {"CONSOLE", "DEBUG"}, {"DESCANÇA", "NAP"}, {"DESLIGA", "LOW"}, {"DORME", "SLEEP"},
    {"ENTRADA", "INPUT"}, {"ESCREVE", "WRITE"}, {"ESCREVESERIAL", "SEROUT"}, {"EXECUTE", "GOSUB"},
    {"FIM", "END"}, {"GERAPULSO", "PULSOUT"}, {"INVERTE", "TOGGLE"}, {"INVERTEDIREÇÃO", "REVERSE"},
    {"LE", "READ"}, {"LESERIAL", "SERIN"}, {"LIGA", "HIGH"}, {"MEDEPULSO", "PULSIN"},
    {"PAUSA", "PAUSE"}, {"POTENCIOMETRO", "POT"}, {"PROCURA", "LOOKDOWN"}, {"PULA", "BRANCH"},
    {"REPITA...CONTINUE", "FOR...NEXT"}, {"RETORNA", "RETURN"}, {"SAIDA", "OUTPUT"},
    {"SE...ENTÃO", "IF...THEN"}, {"SOM", "SOUND"}, {"TABELA", "LOOKUP"}, {"VAIPARA", "GOTO"}};
// clang-format on

template <size_t N> constexpr int Count(const char* const (&)[N]) {
    // Deduced from the array type, so it always matches the number of captions.
    return int(N);
}

QList<Item> BuildMenu() {
    QList<Item> menu;
    Item intro{Item::Topic, QString::fromUtf8("Introdução"), 101, 0, {}, Item::None};
    // A default Item has Type Separator.
    menu << intro << Item{};

    Item ai{Item::Submenu, QStringLiteral("Comandos Vortan M8 - A-I"), 0, 0, {}, Item::Avr};
    // The two fixed entries come first, so the numbered captions begin at index 2.
    ai.Entries << Entry{QString::fromUtf8("Variáveis"), 400, {}, 0}
               << Entry{QStringLiteral("Constantes e operadores"), 4000, {}, 0};
    ai.Entries << Numbered(401, kM8AI, Count(kM8AI));
    // Sets what F1 opens while "A2D" is highlighted to the same 401 that the entry itself opens.
    ai.Entries[2].HelpContext = 401; // "A2D"
    Item is{Item::Submenu,
            QStringLiteral("Comandos Vortan M8 - I-S"),
            0,
            0,
            Numbered(445, kM8IS, Count(kM8IS)),
            Item::Avr};
    Item sx{Item::Submenu,
            QStringLiteral("Comandos Vortan M8 - S-X"),
            0,
            0,
            Numbered(491, kM8SX, Count(kM8SX)),
            Item::Avr};
    menu << ai << is << sx << Item{};

    // F1 on this submenu opens 201, the topic of its first command, "BRANCH".
    Item en{Item::Submenu, QString::fromUtf8("Comandos Inglês VT1"),       0,
            201,           Numbered(201, kVt1English, Count(kVt1English)), Item::Vt1};
    Item pt{Item::Submenu, QString::fromUtf8("Comandos Português VT1"), 0, 0, {}, Item::Vt1};
    // Each Portuguese entry takes the context of its English caption and names that caption in
    // SharedWith: "LIGA" gets HIGH's 209. A caption missing from the English table would leave 0.
    for (const auto& p : kVt1Portuguese) {
        const QString english = QString::fromUtf8(p[1]);
        int context = 0;
        for (const Entry& e : en.Entries)
            if (e.Caption == english) context = e.Context;
        pt.Entries << Entry{QString::fromUtf8(p[0]), context, english, 0};
    }
    // Submenus in group None, like this one, are never searched by TopicForWord.
    Item tech{Item::Submenu, QString::fromUtf8("Informações técnicas"), 0, 0, {}, Item::None};
    tech.Entries << Entry{QStringLiteral("Pinagem VT1"), 301, {}, 0}
                 << Entry{QStringLiteral("Pinagem VT M8"), 303, {}, 0}
                 << Entry{QString::fromUtf8("Cabo de comunicação VT1"), 302, {}, 0};
    menu << en << pt << tech;
    menu << Item{Item::HelpOnHelp, QStringLiteral("Como utilizar o Help"), 0, 0, {}, Item::None};
    menu << Item{} << Item{Item::About, QStringLiteral("Sobre..."), 0, 0, {}, Item::None};
    return menu;
}

// Start and End index into the line; Upper is the word in upper case, for comparison.
struct Token {
    QString Upper;
    int Start = 0;
    int End = 0; // one past the last character
};

// A word is a run of letters, digits and underscores; anything else only separates. "END
// SUB(x_1)" gives END 0-3, SUB 5-8 and X_1 9-12.
QList<Token> Tokens(const QString& line) {
    QList<Token> out;
    int i = 0;
    while (i < line.size()) {
        if (!line[i].isLetterOrNumber() && line[i] != QLatin1Char('_')) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < line.size() && (line[i].isLetterOrNumber() || line[i] == QLatin1Char('_')))
            ++i;
        out.append({line.mid(start, i - start).toUpper(), start, i});
    }
    return out;
}

} // namespace

const QList<Item>& Menu() {
    // Built on first use; a function-local static is initialised only once, even with several
    // threads.
    static const QList<Item> menu = BuildMenu();
    return menu;
}

// Only submenus with exactly this caption are searched, and the first entry with exactly this
// caption wins; letter case counts in both comparisons.
int ContextOf(const QString& submenu, const QString& caption) {
    for (const Item& item : Menu()) {
        if (item.Caption != submenu) continue;
        for (const Entry& e : item.Entries)
            if (e.Caption == caption) return e.Context;
    }
    return 0;
}

// The caret token is the one with Start <= column <= End, so column 3 in "END SUB" still finds
// END. Tokens are always separated by at least one character, so no column lies in two of them.
std::optional<WordTopic> TopicForWord(const QString& line, int column, bool vt1Board) {
    const QList<Token> tokens = Tokens(line);
    int at = -1;
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i].Start <= column && column <= tokens[i].End) at = i;
    if (at < 0) return std::nullopt;

    std::optional<WordTopic> best;
    int bestWords = 0;
    bool bestOwnBoard = false;
    for (const Item& item : Menu()) {
        if (item.KeywordGroup == Item::None) continue;
        const bool ownBoard = (item.KeywordGroup == Item::Vt1) == vt1Board;
        for (const Entry& e : item.Entries) {
            // "FOR...NEXT" is one command written in pieces: each piece names it.
            for (const QString& piece :
                 e.Caption.split(QStringLiteral("..."), Qt::SkipEmptyParts)) {
                const QStringList words = piece.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                const int n = int(words.size());
                // Every window of n consecutive tokens that contains the caret token is tried. For
                // "END SUB" with the caret on SUB (token 1), n = 2 tries only the window starting
                // at 0, and n = 1 tries only SUB itself.
                for (int first = qMax(0, at - n + 1); first <= at && first + n <= tokens.size();
                     ++first) {
                    bool match = true;
                    for (int w = 0; w < n && match; ++w) {
                        const Token& t = tokens[first + w];
                        match = t.Upper == words[w].toUpper();
                        // Words of one keyword stand apart by blanks only.
                        if (match && w > 0 &&
                            !line.mid(tokens[first + w - 1].End,
                                      t.Start - tokens[first + w - 1].End)
                                 .trimmed()
                                 .isEmpty())
                            match = false;
                    }
                    if (!match) continue;
                    // A longer keyword always wins. Between equally long ones, the first found
                    // stays unless a later one belongs to the board's own group. "PAUSE" is 458 in
                    // the M8 table and 218 in VT1: a VT1 board gets 218, and any other board keeps
                    // the M8 458 found first.
                    if (n > bestWords || (n == bestWords && ownBoard && !bestOwnBoard)) {
                        // Word is the matched piece, so a caret on NEXT gives "NEXT" with the
                        // FOR...NEXT context.
                        best = WordTopic{words.join(QLatin1Char(' ')), e.Context};
                        bestWords = n;
                        bestOwnBoard = ownBoard;
                    }
                }
            }
        }
    }
    // Empty when the caret is on no word or no table keyword matches there.
    return best;
}

} // namespace HelpTopics
