// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class BuildHost;
class ToolRunner;
class QString;

// The VT1 build: the source goes to code.vt1, the compiler vt1.exe makes the 256-byte image
// code.obj (or code.err with its errors), and the memory use is shown.
namespace Vt1Build {

// Seconds the compiler may run before it is stopped.
inline constexpr int kCompilerSeconds = 10;

void Run(BuildHost& host, ToolRunner& runner, const QString& dirPrograma);

} // namespace Vt1Build
