// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The stream vortan-help writes on its standard output for the IDE: the whole archive of a
// compiled help file, read in a process of its own (see reader/main.cpp).
//
//   magic        8 bytes, kMagic
//   records      a kind byte, then for a file: a 32-bit name length, the name (an archive
//                path, "/topics/a.htm"), a 32-bit data length, the data (lengths little-endian)
//   end          kEnd, then the 32-bit number of file records before it
//
// A file that the library cannot open gives kCannotOpen instead of any record. Nothing may
// follow the end record. The IDE refuses a stream that breaks any of these rules or the limits.
namespace HelpStream {

inline constexpr char kMagic[8] = {'V', 'T', 'H', 'E', 'L', 'P', '1', '\n'};

enum Kind : std::uint8_t {
    kListedFile = 1,   // a file of the archive (a page, an image, the index)
    kInternalFile = 2, // an internal table (#SYSTEM, #IVB, #STRINGS): readable, never listed
    kCannotOpen = 0xFE,
    kEnd = 0xFF,
};

// No help file comes near these; beyond them the file is taken for damaged.
inline constexpr std::uint32_t kMaxFiles = 20000;
inline constexpr std::uint32_t kMaxName = 1024;
inline constexpr std::uint64_t kMaxStream = 64u * 1024u * 1024u; // everything, names included

// The reader's exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitCannotOpen = 2;
inline constexpr int kExitTooLarge = 3;

} // namespace HelpStream
