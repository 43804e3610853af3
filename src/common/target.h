// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The target boards, as the board menu items name them.
enum class Board { None, VT1LT, VT1, M8, M16, M32 };

inline bool IsAvr(Board b) {
    return b == Board::M8 || b == Board::M16 || b == Board::M32;
}
inline bool IsVt1(Board b) {
    return b == Board::VT1 || b == Board::VT1LT;
}
