// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Colours are 32-bit values $00BBGGRR; $80 in the top byte names a system colour by its index
// in the low byte.
using VColor = std::uint32_t;

namespace VColors {
constexpr VColor kBlack = 0x000000;
constexpr VColor kRed = 0x0000FF;
constexpr VColor kGreen = 0x008000;
constexpr VColor kBlue = 0xFF0000;
constexpr VColor kGray = 0x808080;
constexpr VColor kYellow = 0x00FFFF;
constexpr VColor kWhite = 0xFFFFFF;
constexpr VColor kWindow = 0x80000005;     // the window background
constexpr VColor kWindowText = 0x80000008; // the window's text
} // namespace VColors

enum class KeyDrawingType : std::uint8_t {
    KeyShow = 0,
    EventDraw = 1,
    BeginEnd = 2,
    BeginLineEnd = 3
};

// One coloured run of the text: offsets of its first and last character (inclusive) in the
// whole text, counted with CR LF between lines.
struct KeyDescr {
    static constexpr std::int32_t kNoRun = 0x7FFFFFFF;
    std::int32_t StartPos = kNoRun;
    std::int32_t EndPos = 0;
    VColor Color = 0;
    std::uint8_t ZOrder = 0;
    std::uint8_t IsKeyword = 0;
    bool operator==(const KeyDescr&) const = default;
};

// One line-end marker or begin/end pair. A record with empty BeginText ends the table.
struct Marker {
    QByteArray BeginText;
    QByteArray EndText;
    VColor Color = 0;
};

// The colour named by a list entry's colour part: a colour name, #RRGGBB, $RRGGBB or bare
// hexadecimal digits; $FFFFFF when unreadable.
VColor TextToColor(const QString& text);

// Upper-cases the ASCII letters only: the text is single-byte and accented letters keep
// their case.
QByteArray AsciiUpper(QByteArrayView text);

// True for the bytes that count as letters next to a keyword: '@', 'A'-'Z', 'a'-'z'.
inline bool IsRuleLetter(unsigned char c) {
    return (c >= 0x40 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A);
}

class ColorRule {
public:
    static constexpr int kMaxColors = 41;
    static constexpr int kMaxMarkers = 40;
    static constexpr int kMaxMarkerLength = 6;

    struct Keyword {
        QByteArray Text;
        int ColorNumber = 0; // 1..41 into KeyColors
    };

    std::uint8_t ZOrder = 0;
    QString IntChar;
    int KeyMaxHeight = 1;
    KeyDrawingType DrawingType = KeyDrawingType::BeginEnd;
    bool Enabled = true;
    bool PartWord = false;
    VColor DefKeyColor = VColors::kRed;
    VColor KeySelColor = VColors::kYellow;
    VColor KeyBrushColor = VColors::kWindow;

    const QStringList& Keywords() const { return m_keywords; }
    const QStringList& KeyLineEndLst() const { return m_lineEnd; }
    // Each setter prepares the list into its lookup form at once.
    void SetKeywords(const QStringList& lines);
    void SetKeyBegEndLst(const QStringList& lines);
    void SetKeyLineEndLst(const QStringList& lines);
    bool KeyCase() const { return m_keyCase; }
    // Takes effect when the keywords are next prepared.
    void SetKeyCase(bool on) { m_keyCase = on; }

    // Prepares the lists that the rule's type reads; true when the rule has entries.
    bool PrepareRule();

    // The prepared lookup forms.
    const std::vector<Keyword>& PreparedKeywords() const { return m_keyIndex; }
    const std::vector<VColor>& KeyColors() const { return m_keyColors; }
    // The marker table, cut at its first empty record.
    std::vector<Marker> ActiveMarkers() const;
    // The keyword index as one string: "*" then "KEY*+<n>*" per keyword, n the colour number
    // as a character code.
    QByteArray KeyIndex() const;

private:
    friend class RuleScanner;
    void PrepareKeywords();
    void PrepareLineEnd();
    void PrepareBegEnd();
    void ClearMarkers();

    QStringList m_keywords;
    QStringList m_begEnd;
    QStringList m_lineEnd;
    bool m_keyCase = false;
    std::vector<Keyword> m_keyIndex;
    std::vector<VColor> m_keyColors;
    bool m_hasMarkers = false;
    std::array<Marker, kMaxMarkers> m_markers;
    std::vector<int> m_positions; // scratch of the keyword scan, reused from one scan to the next
};

// The ordered rules of one editor, addressed by position.
class DrawRules {
public:
    QList<ColorRule>& Items() { return m_items; }
    const QList<ColorRule>& Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    ColorRule& operator[](int i) { return m_items[i]; }
    const ColorRule& operator[](int i) const { return m_items[i]; }
    ColorRule& Add() {
        m_items.append(ColorRule());
        return m_items.last();
    }
    // Called before every scan: prepares every rule when NeedPrepare is set, otherwise sets
    // it again, so lists changed without their setters reach the lookup form at every other
    // scan.
    void PrepareRules();
    bool NeedPrepare = true;

private:
    QList<ColorRule> m_items;
};

// The runs collected during one scan and the range they cover.
struct RunSink {
    std::vector<KeyDescr> Runs;
    int CoveredStart = -1;
    int CoveredEnd = -1;

    void Reset() { CoveredStart = CoveredEnd = -1; }
    // Writes entry `slot` (reusing or appending) and widens the covered range.
    void Write(int slot, const KeyDescr& run);
};

// The handler behind dtEventDraw rules: given the text from the scan's start, it fills up to
// `capacity` entries of `items` (offsets relative to that start) and returns how many.
using DrawHandler = std::function<int(const ColorRule& sender, QByteArrayView fromPos,
                                      KeyDescr* items, int capacity)>;

// The scan of one rule over the range to colour. `text` holds the range only: its byte 0 is
// the whole text's offset `from` (always a line start); its end is the scan limit.
class RuleScanner {
public:
    // Returns the next free slot. drawBuffer may be null or empty (no dtEventDraw runs).
    static int ScanRule(ColorRule& rule, int nextSlot, QByteArrayView text, int from, RunSink& sink,
                        const DrawHandler& onDraw = {},
                        std::vector<KeyDescr>* drawBuffer = nullptr);

private:
    static int ScanKeywords(ColorRule& rule, int slot, QByteArrayView text, int from,
                            RunSink& sink);
    static int ScanLineEnd(ColorRule& rule, int slot, QByteArrayView text, int from, RunSink& sink);
    static int ScanBeginEnd(ColorRule& rule, int slot, QByteArrayView text, int from,
                            RunSink& sink);
    static int ScanEvent(ColorRule& rule, int slot, QByteArrayView text, int from, RunSink& sink,
                         const DrawHandler& onDraw, std::vector<KeyDescr>* drawBuffer);
};

// The earliest marker of a rule at or after a scan position that only moves forward. Each
// marker's next occurrence is remembered and searched again only once the scan has passed
// it, so a whole scan reads the text about once per marker instead of once per run.
class MarkerFinder {
public:
    MarkerFinder(const std::array<Marker, ColorRule::kMaxMarkers>& markers, QByteArrayView text);
    // The earliest marker at or after q (q never less than at the call before); -1 when none.
    // Ties go to the earlier record.
    int Earliest(qsizetype q, qsizetype* at);

private:
    static constexpr qsizetype kUnknown = -2;
    static constexpr qsizetype kNone = -1;
    const std::array<Marker, ColorRule::kMaxMarkers>& m_markers;
    QByteArrayView m_text;
    int m_count = 0;
    std::array<qsizetype, ColorRule::kMaxMarkers> m_next{};
};
