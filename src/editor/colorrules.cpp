// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/colorrules.h"

#include <algorithm>
#include <cstring>

namespace {

// Blanks and control characters at either end are dropped, as the list entries are read.
QByteArray TrimBlanks(QByteArrayView text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    // Bytes are read unsigned, so only space and control bytes count as blanks; accented Latin-1
    // bytes (0x80 and up) stay in the text.
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    // When every byte is blank, b meets e and the result is an empty array, which is what IsBlank
    // tests for.
    return text.sliced(b, e - b).toByteArray();
}

bool IsBlank(QByteArrayView text) {
    return TrimBlanks(text).isEmpty();
}

// Answers 0..15 for a hexadecimal digit of either case and -1 for any other byte, which makes
// ReadInteger reject the whole text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// An integer written as the entries write them: optional sign, then "$" and hexadecimal
// digits or decimal digits, nothing after. Hexadecimal may use all 32 bits.
bool ReadInteger(QByteArrayView s, std::int32_t* value) {
    qsizetype i = 0;
    // Only spaces are skipped here; trailing blanks are not, so callers trim first.
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::uint64_t v = 0;
    qsizetype digits = 0;
    if (i < s.size() && s[i] == '$') {
        for (++i; i < s.size(); ++i, ++digits) {
            const int d = HexDigit(s[i]);
            if (d < 0) return false;
            v = v * 16 + std::uint64_t(d);
            // The bound is checked after each digit, so "$FFFFFFFF" passes (and becomes -1 as a
            // signed value) while a ninth significant digit fails.
            if (v > 0xFFFFFFFFull) return false;
        }
    } else {
        for (; i < s.size(); ++i, ++digits) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + std::uint64_t(s[i] - '0');
            // 2147483648 is let through so that "-2147483648" can be read; the check below rejects
            // it when there is no minus sign.
            if (v > 0x80000000ull) return false;
        }
        if (!negative && v > 0x7FFFFFFFull) return false;
    }
    // A sign or "$" with no digits after it, or an empty text, is not a number.
    if (digits == 0) return false;
    const auto u = static_cast<std::uint32_t>(v);
    *value = static_cast<std::int32_t>(negative ? 0u - u : u);
    return true;
}

VColor TextToColorBytes(QByteArrayView raw) {
    // Names are matched against the upper-cased text, so "navy" and "Navy" both work; only the
    // first ten bytes are kept.
    QByteArray t = AsciiUpper(TrimBlanks(raw)).left(10);
    static const struct {
        const char* Name;
        VColor Value;
    } kNames[] = {
        {"BLACK", 0x000000},  {"MAROON", 0x000080},  {"GREEN", 0x008000}, {"OLIVE", 0x008080},
        {"NAVY", 0x800000},   {"PURPLE", 0x800080},  {"TEAL", 0x808000},  {"GRAY", 0x808080},
        {"SILVER", 0xC0C0C0}, {"RED", 0x0000FF},     {"LIME", 0x00FF00},  {"YELLOW", 0x00FFFF},
        {"BLUE", 0xFF0000},   {"FUCHSIA", 0xFF00FF}, {"AQUA", 0xFFFF00},  {"WHITE", 0xFFFFFF},
    };
    for (const auto& n : kNames)
        if (t == n.Name) return n.Value;
    const qsizetype hash = t.indexOf('#');
    // Only the first '#' is removed, so "#FF8000" becomes "FF8000".
    if (hash >= 0) t.remove(hash, 1);
    // Bare digits are read as hexadecimal: "FF8000" becomes "$FF8000", not a decimal number.
    if (!t.contains('$')) t.prepend('$');
    std::int32_t n = 0;
    if (!ReadInteger(t, &n)) return VColors::kWhite;
    // The number is written $RRGGBB; colours are held $00BBGGRR.
    const auto u = static_cast<std::uint32_t>(n);
    // Worked example: $FF8000 (R=FF, G=80, B=00) becomes $0080FF. The top byte is dropped, so an
    // entry can never name a system colour.
    return ((u & 0xFF) << 16) | (u & 0xFF00) | ((u >> 16) & 0xFF);
}

// The colour of an entry: its colour part when it holds anything, else the default.
VColor EntryColor(QByteArrayView colorPart, bool hasPart, VColor defaultColor) {
    // No semicolon in the entry, or only blanks after it, gives the rule's default colour.
    if (!hasPart || IsBlank(colorPart)) return defaultColor;
    return TextToColorBytes(colorPart);
}

} // namespace

QByteArray AsciiUpper(QByteArrayView text) {
    QByteArray out(text.data(), text.size());
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

VColor TextToColor(const QString& text) {
    return TextToColorBytes(text.toLatin1());
}

// --- preparation

void ColorRule::SetKeywords(const QStringList& lines) {
    // The guard lets a caller pass the rule's own list back in (SetKeywords(Keywords())) just to
    // prepare it again.
    if (&lines != &m_keywords) m_keywords = lines;
    PrepareKeywords();
}

void ColorRule::SetKeyBegEndLst(const QStringList& lines) {
    if (&lines != &m_begEnd) m_begEnd = lines;
    PrepareBegEnd();
}

void ColorRule::SetKeyLineEndLst(const QStringList& lines) {
    if (&lines != &m_lineEnd) m_lineEnd = lines;
    PrepareLineEnd();
}

void ColorRule::PrepareKeywords() {
    // The lookup form is rebuilt from scratch, so colour numbers depend only on the current list's
    // order.
    m_keyIndex.clear();
    m_keyColors.clear();
    int number = 0;
    for (const QString& entry : std::as_const(m_keywords)) {
        const QByteArray line = entry.toLatin1();
        if (IsBlank(line)) continue;
        // The first semicolon splits keyword from colour, so a keyword cannot contain ';'. The
        // keyword is not trimmed, and blanks around it stay part of it.
        const qsizetype semi = line.indexOf(';');
        QByteArray keyword = semi < 0 ? line : line.left(semi);
        const VColor color =
            EntryColor(semi < 0 ? QByteArrayView() : QByteArrayView(line).sliced(semi + 1),
                       semi >= 0, DefKeyColor);
        if (IsBlank(keyword)) continue;
        // In case-insensitive mode the keywords are stored upper-cased, to match the upper-cased
        // copy of the text that ScanKeywords searches.
        if (!m_keyCase) keyword = AsciiUpper(keyword);
        // Entries with the same colour share a number, 1-based in m_keyColors: "if;RED",
        // "for;BLUE", "do;RED" get 1, 2, 1.
        const auto found = std::find(m_keyColors.begin(), m_keyColors.end(), color);
        if (found != m_keyColors.end()) {
            number = int(found - m_keyColors.begin()) + 1;
        } else if (int(m_keyColors.size()) < kMaxColors) {
            m_keyColors.push_back(color);
            number = int(m_keyColors.size());
        } // a 42nd colour keeps the number of the keyword before
        // Duplicate keywords are kept; each produces its own runs at the same places.
        m_keyIndex.push_back({keyword, number});
    }
}

void ColorRule::ClearMarkers() {
    // After any preparation the table counts as present even with no entries; its first empty
    // record then stops every reader at once.
    m_hasMarkers = true;
    for (Marker& m : m_markers)
        m = Marker();
}

void ColorRule::PrepareLineEnd() {
    // The line-end and begin/end lists share one marker table, so whichever is prepared last fills
    // it.
    ClearMarkers();
    const int n = std::min<int>(int(m_lineEnd.size()), kMaxMarkers);
    for (int i = 0; i < n; ++i) {
        const QByteArray line = m_lineEnd[i].toLatin1();
        const qsizetype semi = line.indexOf(';');
        QByteArray marker;
        QByteArrayView colorPart;
        bool hasPart = false;
        // "//;GREEN" gives marker "//". A line starting with a single ';' (semi 0) falls through
        // to the last branch and becomes a whole-line marker with the default colour.
        if (semi >= 1) {
            marker = line.left(semi);
            colorPart = QByteArrayView(line).sliced(semi + 1);
            hasPart = true;
        } else if (line.startsWith(";;")) {
            // ";;" makes the semicolon itself a marker.
            marker = ";";
            colorPart = QByteArrayView(line).sliced(2);
            hasPart = true;
        } else {
            // With no semicolon the whole line is the marker; a blank line gives an empty marker
            // and so ends the table there.
            marker = line;
        }
        // Markers longer than six bytes are cut, and the scan then matches only their first six.
        m_markers[i].BeginText = marker.left(kMaxMarkerLength);
        m_markers[i].Color = EntryColor(colorPart, hasPart, DefKeyColor);
    }
}

void ColorRule::PrepareBegEnd() {
    ClearMarkers();
    const int n = std::min<int>(int(m_begEnd.size()), kMaxMarkers);
    for (int i = 0; i < n; ++i) {
        const QByteArray line = m_begEnd[i].toLatin1();
        const qsizetype semi = line.indexOf(';');
        // ClearMarkers left this record empty, so later entries are stored but never reached by
        // ActiveMarkers or MarkerFinder.
        if (semi < 1) continue; // an empty record: it ends the table
        const QByteArrayView rest = QByteArrayView(line).sliced(semi + 1);
        const qsizetype semi2 = rest.indexOf(';');
        m_markers[i].BeginText = line.left(semi).left(kMaxMarkerLength);
        m_markers[i].EndText =
            (semi2 < 0 ? rest : rest.first(semi2)).toByteArray().left(kMaxMarkerLength);
        m_markers[i].Color = EntryColor(semi2 < 0 ? QByteArrayView() : rest.sliced(semi2 + 1),
                                        semi2 >= 0, DefKeyColor);
    }
}

bool ColorRule::PrepareRule() {
    bool has = !m_begEnd.isEmpty();
    // The begin/end table is always prepared first; for BeginLineEnd rules PrepareLineEnd then
    // overwrites it.
    PrepareBegEnd();
    if (DrawingType == KeyDrawingType::KeyShow) {
        PrepareKeywords();
        has = has || !m_keywords.isEmpty();
    } else if (DrawingType == KeyDrawingType::BeginLineEnd) {
        PrepareLineEnd();
        has = has || !m_lineEnd.isEmpty();
    }
    // Only the raw lists are counted, so a list holding blank entries still makes this true.
    return has;
}

std::vector<Marker> ColorRule::ActiveMarkers() const {
    std::vector<Marker> out;
    // Before any preparation the table is empty, not a list of empty records.
    if (!m_hasMarkers) return out;
    for (const Marker& m : m_markers) {
        if (m.BeginText.isEmpty()) break;
        out.push_back(m);
    }
    return out;
}

QByteArray ColorRule::KeyIndex() const {
    QByteArray s("*");
    for (const Keyword& k : m_keyIndex) {
        s += k.Text;
        s += "*+";
        // The colour number goes in as one byte whose code is the number: "IF" with colour 2 adds
        // "IF*+", byte 2, "*".
        s += char(k.ColorNumber);
        s += '*';
    }
    return s;
}

void DrawRules::PrepareRules() {
    if (!NeedPrepare) {
        NeedPrepare = true;
        return;
    }
    bool any = false;
    for (ColorRule& r : m_items)
        if (r.PrepareRule()) any = true;
    // If no rule has entries, NeedPrepare stays set and every call prepares again. Otherwise the
    // next call only re-arms the flag.
    NeedPrepare = !any;
}

// --- scanning

void RunSink::Write(int slot, const KeyDescr& run) {
    // Slots can be written past the end; any gap gets default runs (StartPos kNoRun). The vector
    // never shrinks, so later scans overwrite earlier slots.
    if (slot >= int(Runs.size())) Runs.resize(size_t(slot) + 1);
    Runs[size_t(slot)] = run;
    // The covered range is the lowest start and highest end written since Reset; -1 means nothing
    // is written yet.
    if (CoveredStart < 0 || run.StartPos < CoveredStart) CoveredStart = run.StartPos;
    if (CoveredEnd < 0 || run.EndPos > CoveredEnd) CoveredEnd = run.EndPos;
}

int RuleScanner::ScanRule(ColorRule& rule, int nextSlot, QByteArrayView text, int from,
                          RunSink& sink, const DrawHandler& onDraw,
                          std::vector<KeyDescr>* drawBuffer) {
    switch (rule.DrawingType) {
    case KeyDrawingType::KeyShow:
        return ScanKeywords(rule, nextSlot, text, from, sink);
    case KeyDrawingType::BeginLineEnd:
        return ScanLineEnd(rule, nextSlot, text, from, sink);
    case KeyDrawingType::BeginEnd:
        return ScanBeginEnd(rule, nextSlot, text, from, sink);
    case KeyDrawingType::EventDraw:
        return ScanEvent(rule, nextSlot, text, from, sink, onDraw, drawBuffer);
    }
    // Reached only for a value outside the enum: no runs, and the slot is unchanged.
    return nextSlot;
}

int RuleScanner::ScanKeywords(ColorRule& rule, int slot, QByteArrayView text, int from,
                              RunSink& sink) {
    if (rule.m_keyIndex.empty()) return slot;
    // Case-insensitive rules search an upper-cased copy; its offsets equal the text's because
    // AsciiUpper keeps each byte in place.
    const QByteArray folded = rule.m_keyCase ? QByteArray() : AsciiUpper(text);
    const QByteArrayView hay = rule.m_keyCase ? text : QByteArrayView(folded);
    const qsizetype size = hay.size();
    // Where each byte value that starts a keyword occurs, in text order: a keyword is only
    // compared at the places where its first byte stands, so the scan costs about one pass
    // over the text per rule instead of one per keyword. Other bytes (line ends, blanks) take
    // no room, so a text of line ends alone costs nothing here.
    std::array<bool, 256> lead{};
    for (const ColorRule::Keyword& k : rule.m_keyIndex)
        lead[static_cast<unsigned char>(k.Text[0])] = true;
    // A counting sort by first byte. For "ABA" with keywords starting 'A', the count gives
    // first['A']=0 and first['A'+1]=2, and at becomes [0, 2].
    std::array<int, 257> first{};
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(hay[i]);
        if (lead[c]) ++first[size_t(c) + 1];
    }
    for (size_t b = 1; b < first.size(); ++b)
        first[b] += first[b - 1];
    std::vector<int>& at = rule.m_positions;
    at.resize(size_t(first[256]));
    std::array<int, 256> fill{};
    // fill starts as each byte's first slot and serves as a write cursor, so each byte's positions
    // stay in ascending order.
    std::copy(first.begin(), first.end() - 1, fill.begin());
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(hay[i]);
        if (lead[c]) at[size_t(fill[c]++)] = int(i);
    }

    for (const ColorRule::Keyword& k : rule.m_keyIndex) {
        const qsizetype len = k.Text.size();
        // A number outside the colour table falls back to the rule's default colour.
        const VColor color = k.ColorNumber >= 1 && k.ColorNumber <= int(rule.m_keyColors.size())
                                 ? rule.m_keyColors[size_t(k.ColorNumber - 1)]
                                 : rule.DefKeyColor;
        const auto lead = static_cast<unsigned char>(k.Text[0]);
        for (int n = first[lead]; n < first[size_t(lead) + 1]; ++n) {
            const qsizetype i = at[size_t(n)];
            // The length check comes before the compare so it never reads past the range. The
            // first byte already matches by construction; a one-byte keyword compares zero bytes.
            if (i + len > size ||
                std::memcmp(hay.data() + i + 1, k.Text.constData() + 1, size_t(len - 1)) != 0)
                continue;
            // Digits and '_' are not rule letters, so "IF" in "IF2" still counts as a whole word.
            const bool wholeWord =
                (i == 0 || !IsRuleLetter(static_cast<unsigned char>(hay[i - 1]))) &&
                (i + len >= size || !IsRuleLetter(static_cast<unsigned char>(hay[i + len])));
            if (!rule.PartWord && !wholeWord) continue;
            KeyDescr run;
            run.StartPos = from + int(i);
            // EndPos is inclusive: a two-byte keyword at i=5 with from=100 gives run 105..106.
            run.EndPos = run.StartPos + int(len) - 1;
            run.Color = color;
            run.ZOrder = rule.ZOrder;
            run.IsKeyword = 1;
            sink.Write(slot++, run);
        }
    }
    return slot;
}

MarkerFinder::MarkerFinder(const std::array<Marker, ColorRule::kMaxMarkers>& markers,
                           QByteArrayView text)
    : m_markers(markers), m_text(text) {
    // Only the records before the first empty BeginText take part.
    while (m_count < ColorRule::kMaxMarkers && !m_markers[size_t(m_count)].BeginText.isEmpty())
        ++m_count;
    // Every marker starts as unknown (-2), which is below any q, so the first call searches for
    // each one.
    m_next.fill(kUnknown);
}

int MarkerFinder::Earliest(qsizetype q, qsizetype* at) {
    int best = -1;
    qsizetype bestAt = 0;
    for (int m = 0; m < m_count; ++m) {
        qsizetype& next = m_next[size_t(m)];
        // kNone equals indexOf's "not found", so a marker absent from the rest of the text is
        // never searched again.
        if (next == kNone) continue; // not in the rest of the text
        // A remembered position at or after q is reused; the text is searched again only once the
        // scan has moved past it.
        if (next < q) next = m_text.indexOf(m_markers[size_t(m)].BeginText, q);
        // The strict comparison keeps the earlier record on ties: if "/" is listed before "//", a
        // "//" is reported as "/".
        if (next >= 0 && (best < 0 || next < bestAt)) {
            best = m;
            bestAt = next;
        }
    }
    *at = bestAt;
    return best;
}

int RuleScanner::ScanLineEnd(ColorRule& rule, int slot, QByteArrayView text, int from,
                             RunSink& sink) {
    if (!rule.m_hasMarkers) return slot;
    MarkerFinder finder(rule.m_markers, text);
    qsizetype q = 0;
    // At q equal to the size, indexOf finds no non-empty marker, so the loop ends through m < 0.
    while (q <= text.size()) {
        qsizetype at = 0;
        const int m = finder.Earliest(q, &at);
        if (m < 0) break;
        const qsizetype crlf = text.indexOf("\r\n", at);
        KeyDescr run;
        run.StartPos = from + int(at);
        // The run stops before the CR; with no CR LF left it reaches the last byte of the range.
        // For "a //x\r\nb" and marker "//", the run covers from+2..from+4.
        run.EndPos = from + int(crlf < 0 ? text.size() - 1 : crlf - 1);
        run.Color = rule.m_markers[size_t(m)].Color;
        run.ZOrder = rule.ZOrder;
        sink.Write(slot++, run);
        if (crlf < 0) break;
        // The search resumes at the LF, so any further markers on the same line fall inside this
        // run and are skipped.
        q = crlf + 1;
    }
    return slot;
}

int RuleScanner::ScanBeginEnd(ColorRule& rule, int slot, QByteArrayView text, int from,
                              RunSink& sink) {
    if (!rule.m_hasMarkers) return slot;
    MarkerFinder finder(rule.m_markers, text);
    qsizetype q = 0;
    while (q <= text.size()) {
        qsizetype at = 0;
        const int m = finder.Earliest(q, &at);
        if (m < 0) break;
        const Marker& pair = rule.m_markers[size_t(m)];
        const qsizetype end = pair.EndText.isEmpty() ? -1 : text.indexOf(pair.EndText, at + 1);
        if (end < 0) break; // an unclosed block stays plain and ends this rule's scan
        KeyDescr run;
        run.StartPos = from + int(at);
        // The run includes the whole end text.
        run.EndPos = from + int(end + pair.EndText.size() - 1);
        run.Color = pair.Color;
        run.ZOrder = rule.ZOrder;
        sink.Write(slot++, run);
        // The next search starts at the end text's second byte, so a begin marker that starts
        // there opens a new block.
        q = end + 1;
    }
    return slot;
}

int RuleScanner::ScanEvent(ColorRule& rule, int slot, QByteArrayView text, int from, RunSink& sink,
                           const DrawHandler& onDraw, std::vector<KeyDescr>* drawBuffer) {
    // The buffer's size is the handler's capacity; the caller sets it, and a size of zero turns
    // these rules off.
    if (!onDraw || !drawBuffer || drawBuffer->empty()) return slot;
    // Entries left by an earlier call are cleared, so the handler sees only default entries.
    std::fill(drawBuffer->begin(), drawBuffer->end(), KeyDescr());
    const int capacity = int(drawBuffer->size());
    // A negative count, or one above the capacity, is pulled back into 0..capacity before any
    // entry is read.
    const int count = std::clamp(onDraw(rule, text, drawBuffer->data(), capacity), 0, capacity);
    for (int i = 0; i < count; ++i) {
        const KeyDescr& e = (*drawBuffer)[size_t(i)];
        KeyDescr run;
        // The handler works in offsets within the range, which are moved to whole-text offsets
        // here.
        run.StartPos = e.StartPos + from;
        run.EndPos = e.EndPos + from;
        run.Color = e.Color;
        // A z-order of 0 from the handler means "use the rule's own z-order".
        run.ZOrder = e.ZOrder != 0 ? e.ZOrder : rule.ZOrder;
        sink.Write(slot++, run);
    }
    return slot;
}
