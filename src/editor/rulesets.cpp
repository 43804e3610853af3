// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/rulesets.h"

namespace {

// Text in the keyword lists is Latin-1; this file is UTF-8.
const char* const kVt1List[] = {
    "branch",  "button", "debug",   "eeprom",  "for",    "to",     "next",    "continue", "gosub",
    "execute", "goto",   "high",    "if",      "then",   "else",   "input",   "lookdown", "lookup",
    "low",     "nap",    "output",  "pause",   "pot",    "pulsin", "pulsout", "pwm",      "random",
    "read",    "return", "reverse", "serin",   "serout", "sleep",  "toggle",  "write",    "let",
    "sound",   "repeat", "until",   "forever", "endif",  "play",   "on",      "symbol",   "b0",
    "b1",      "b2",     "b3",      "b4",      "b5",     "b6",     "b7",      "b8",       "b9",
    "b10",     "b11",    "b12",     "b13",     "w0",     "w1",     "w2",      "w3",       "w4",
    "w5",      "w6",     "w7",      "bit0",    "bit1",   "bit2",   "bit3",    "bit4",     "bit5",
    "bit6",    "bit7",   "bit8",    "bit9",    "bit10",  "bit11",  "bit12",   "bit13",    "bit14",
    "bit15",   "pin0",   "pin1",    "pin2",    "pin3",   "pin4",   "pin5",    "pin6",     "pin7",
    "dirs",    "pins",
};

// Several words appear in more than one spelling (without accents, with them, and in capitals),
// and each spelling is its own entry in the keyword rule at position 1, which is coloured red.
const char* const kPortugueseList[] = {
    "simbolo",
    "pula",
    "chave",
    "console",
    "end",
    "fim",
    "repita",
    "ate",
    "até",
    "atÉ",
    "vaipara",
    "alto",
    "liga",
    "se",
    "então",
    "ENTÃO",
    "entao",
    "senao",
    "senão",
    "SENÃO",
    "entrada",
    "procura",
    "tabela",
    "baixo",
    "desliga",
    "descança",
    "DESCANÇA",
    "descanca",
    "saida",
    "saída",
    "SAÍDA",
    "pausa",
    "potenciometro",
    "potenciômetro",
    "POTENCIÔMETRO",
    "medepulso",
    "gerapulso",
    "aleatorio",
    "aleatório",
    "ALEATÓRIO",
    "le",
    "lê",
    "LÊ",
    "retorna",
    "invertedirecao",
    "invertedireção",
    "INVERTEDIREÇÃO",
    "leserial",
    "lêserial",
    "LÊSERIAL",
    "escreveserial",
    "dorme",
    "inverte",
    "escreve",
    "som",
};

// The upper-case words of the rule at position 4, coloured blue like the lists at positions 0 and
// 5.
const char* const kAvr1List[] = {
    "AS",    "AND",  "BYTE", "DATA",   "DIM",  "EEPROM",    "END",  "FOR",
    "GOSUB", "GOTO", "IF",   "INPUT",  "INT",  "INTERRUPT", "NEXT", "OR",
    "PRINT", "READ", "REG",  "RETURN", "STEP", "THEN",      "TO",
};

// The rule at position 5 takes this list, also coloured blue.
const char* const kAvr2List[] = {
    "UART",      "BEGINCASE", "CASE",    "ENDCASE", "DO",      "EXITDO",    "LOOP",     "WHILE",
    "EXITWHILE", "WEND",      "FOR",     "EXITFOR", "NEXT",    "CONTINUE",  "IF",       "ELSE",
    "ENDIF",     "GOSUB",     "RETURN",  "END",     "GOTO",    "RUN",       "END",      "CALL",
    "SUB",       "ENDSUB",    "EXITSUB", "SHARED",  "ADD16",   "BDIVB",     "BYTES",    "CLR",
    "COMPARE16", "SET",       "TEST",    "DECR",    "FILTER",  "FLIP",      "FRACTION", "IDIVB",
    "IDIVI",     "IMULF",     "INCR",    "MAKEINT", "NIBBLES", "SHIFT",     "SHIFT16R", "SHIFT32",
    "SQR",       "SUB16",     "ROTATE",  "SWAP",    "UBYTE",   "DIM",       "STORE",    "DIRPORT",
    "MAKEOUT",   "MAKEIN",    "REVERSE", "XMEM",    "A2D",     "IR",        "IDLE",     "ANALOG",
    "CLRBIT",    "INPORT",    "INBIT",   "OUTPORT", "SETBIT",  "TOGGLE",    "PULSE",    "EDGE",
    "DEBOUNCE",  "PRINT",     "PWM",     "PWMB",    "PWM2",    "THRESHOLD", "PAUSE",    "SERIN",
    "SEROUT",    "SPI",       "DOGCLR",  "DOGOFF",  "DOGON",   "RECV",      "RECV2",    "IN",
    "INTERRUPT", "TIMER0",    "TIMER1",  "ON",      "OFF",     "TIMER2",    "READ",     "XMIT",
    "INIT",      "XMIT2",     "OFF",     "OUT",     "XMIT2",   "STATUS",    "TWISET",   "TWICLR",
    "TWIREAD",   "TWIWRITE",  "ASM",     "EEDATA",  "EQU",     "EXTINT",    "FDATA",    "POPFLAGS",
    "POPREG",    "PUSHFLAGS", "PUSHREG", "READIO",  "REGPOP",  "REGPUSH",   "RESETSP",  "REVISION",
    "SLEEP",     "STACK",     "TFLOOK",  "VARPUSH", "VARPOP",  "WRITEIO",   "READF",
};

// Used only by SourceRules, as position 6. It holds C and C++ keywords together with preprocessor
// words and a few further names.
const char* const kCList[] = {
    "#asm",        "#endasm",      "auto",      "bool",      "break",
    "case",        "catch",        "char",      "class",     "const",
    "const_cast",  "continue",     "default",   "delete",    "do",
    "double",      "dynamic_cast", "else",      "enum",      "explicit",
    "export",      "extern",       "false",     "float",     "for",
    "friend",      "goto",         "if",        "inline",    "int",
    "long",        "mutable",      "namespace", "new",       "operator",
    "private",     "protected",    "public",    "register",  "reinterpret_cast",
    "return",      "short",        "signed",    "sizeof",    "static",
    "static_cast", "struct",       "switch",    "template",  "this",
    "throw",       "true",         "try",       "typedef",   "typeid",
    "typename",    "union",        "unsigned",  "using",     "virtual",
    "void",        "volatile",     "wchar_t",   "while",     "and",
    "and_eq",      "bitand",       "bitor",     "compl",     "not",
    "not_eq",      "or",           "or_eq",     "xor",       "xor_eq",
    "outp",        "inp",          "main",      "#define",   "#include",
    "sbip",        "cbip",         "delayms",   "delay10us",
};

// N comes from the array at compile time, so the reserve is exact. Each entry is converted with
// fromUtf8.
template <size_t N> QStringList List(const char* const (&items)[N]) {
    QStringList out;
    out.reserve(qsizetype(N));
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

// Only the drawing type, the colour and the keywords are set, and every other field keeps the
// ColorRule default.
ColorRule KeywordRule(const QStringList& keywords, VColor color) {
    ColorRule r;
    r.DrawingType = KeyDrawingType::KeyShow;
    r.DefKeyColor = color;
    r.SetKeywords(keywords);
    return r;
}

// The entries are the leading signs of a number: "%", "$", the ten digits, "&H" and "&B", which
// makes 14 entries, or 15 when withHexC adds "0x". Only SourceRules passes true.
ColorRule NumberRule(bool withHexC) {
    QStringList numbers = {QStringLiteral("%"), QStringLiteral("$")};
    for (char d = '0'; d <= '9'; ++d)
        numbers << QString(QLatin1Char(d));
    numbers << QStringLiteral("&H") << QStringLiteral("&B");
    if (withHexC) numbers << QStringLiteral("0x");
    return KeywordRule(numbers, VColors::kGreen);
}

// This is the only rule in this file given a ZOrder of its own (3). The markers go to the line-end
// list, not to the keyword list.
ColorRule CommentRule(const QStringList& markers) {
    ColorRule r;
    r.DrawingType = KeyDrawingType::BeginLineEnd;
    r.ZOrder = 3;
    r.DefKeyColor = VColors::kGray;
    r.SetKeyLineEndLst(markers);
    return r;
}

// The rules both editors share at positions 0 to 5.
DrawRules CommonRules(const QStringList& commentMarkers, bool withHexC) {
    // The order of the Add calls fixes each rule's position, and the positions must match
    // SourcePosition in rulesets.h, because SetRuleEnabled and SetRuleZOrder address rules by
    // index. Reordering these calls would switch the wrong rule.
    DrawRules rules;
    ColorRule vt1 = KeywordRule(List(kVt1List), VColors::kBlue);
    // Kept as the original does: a keyword rule never reads its line-end markers.
    vt1.SetKeyLineEndLst({QStringLiteral("'")});
    rules.Add() = vt1;
    rules.Add() = KeywordRule(List(kPortugueseList), VColors::kRed);
    rules.Add() = CommentRule(commentMarkers);
    rules.Add() = NumberRule(withHexC);
    rules.Add() = KeywordRule(List(kAvr1List), VColors::kBlue);
    rules.Add() = KeywordRule(List(kAvr2List), VColors::kBlue);
    return rules;
}

} // namespace

namespace RuleSets {

DrawRules SourceRules() {
    DrawRules rules = CommonRules(
        {QStringLiteral("'"), QStringLiteral("rem"), QStringLiteral("//"), QStringLiteral("/*")},
        true);
    rules.Add() = KeywordRule(List(kCList), VColors::kBlue);
    ColorRule block;
    block.DefKeyColor = VColors::kGray;
    block.SetKeyBegEndLst({QStringLiteral("/*;*/")});
    rules.Add() = block;
    // Neither line holds ";", so the pair table is empty and the rule colours nothing.
    ColorRule asmBlock;
    asmBlock.SetKeyBegEndLst({QStringLiteral("#asm"), QStringLiteral("#endasm")});
    rules.Add() = asmBlock;
    return rules;
}

DrawRules OutputRules() {
    // This gives the same six rules at positions 0 to 5, with only "'" and "rem" as comment
    // markers and no "0x" prefix.
    return CommonRules({QStringLiteral("'"), QStringLiteral("rem")}, false);
}

} // namespace RuleSets
