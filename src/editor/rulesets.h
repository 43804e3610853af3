// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/colorrules.h"

// The fixed rule lists of the main window's editors. The board and language commands address
// the source editor's rules by position, so the positions below never change.
namespace RuleSets {

enum SourcePosition {
    kVt1Keywords = 0,
    kPortugueseKeywords = 1,
    kComments = 2,
    kNumbers = 3,
    kAvrKeywords1 = 4,
    kAvrKeywords2 = 5,
    kCKeywords = 6,
    kBlockComments = 7,
    kAsmBlocks = 8,
};

// The source editor's nine rules.
DrawRules SourceRules();
// The output pane's and the error window's six rules.
DrawRules OutputRules();

} // namespace RuleSets
