// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/colorrules.h"

#include <utility>

// Hot spots: text between two marker characters, drawn like a link and reported when clicked.
struct HotSpotSettings {
    char BeginChar = 30;
    char EndChar = 31;
    VColor Color = VColors::kBlue;
    VColor MarkerColor = VColors::kWindow;
    bool Active = false;
    bool Underlined = true;
};

// The z-orders the control keeps for its own runs. Runs at 254 and 255 are never painted:
// they keep lower runs off the selection and off tab characters, so the editor's own drawing
// of those stays visible.
namespace ZOrders {
constexpr std::uint8_t kHotSpotText = 252;
constexpr std::uint8_t kHotSpotMarker = 253;
constexpr std::uint8_t kSelection = 254;
constexpr std::uint8_t kTab = 255;
} // namespace ZOrders

// What one colouring pass looks at: a range of whole lines of the text (CR LF between lines),
// from offset `From` to the scan limit, and the control's own runs.
struct PassInput {
    QByteArrayView Text; // the range only: byte 0 is the whole text's offset From
    int From = 0;
    const HotSpotSettings* HotSpot = nullptr;
    bool WantTabs = false;
    VColor Background = VColors::kWindow;
    // A run in the font colour from the caret line's start to the selection start.
    bool RedrawAlways = false;
    VColor FontColor = VColors::kWindowText;
    int CaretLineStart = 0;
    int SelStart = 0;
    int SelLength = 0;
};

// One colouring pass: collects the runs of the hot spots, tabs, caret line, every enabled
// rule and the selection; merges them by z-order (higher wins, later wins ties); answers the
// painted runs in text order. The buffers live as long as the pass object and only grow.
class ColorPass {
public:
    const std::vector<KeyDescr>& Run(DrawRules& rules, const PassInput& in,
                                     const DrawHandler& onDraw = {},
                                     std::vector<KeyDescr>* drawBuffer = nullptr);

    const std::vector<KeyDescr>& Painted() const { return m_painted; }
    // Hands the painted runs of the last pass over to the caller (a whole file's runs are
    // too large to copy).
    std::vector<KeyDescr> TakePainted() { return std::move(m_painted); }

private:
    struct Attr {
        VColor Color = 0;
        std::uint8_t ZOrder = 0;
        std::uint8_t IsKeyword = 0;
        bool Covered = false;
    };
    int Collect(DrawRules& rules, const PassInput& in, const DrawHandler& onDraw,
                std::vector<KeyDescr>* drawBuffer);
    void Merge(const PassInput& in);

    RunSink m_sink;
    int m_count = 0;
    std::vector<Attr> m_attr;
    std::vector<KeyDescr> m_painted;
};

// The runs that are drawn: z-orders 254 and 255 only hold other runs off their characters.
inline bool IsPaintedRun(const KeyDescr& r) {
    return r.ZOrder < ZOrders::kSelection;
}
