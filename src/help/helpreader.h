// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Runs vortan-help, the process that reads a compiled help file for the IDE, and collects what
// it writes, within a time and a size limit. The IDE stays responsive while it runs.
namespace HelpReader {

enum class Result {
    Done,       // the reader ended normally; the stream is complete as far as it knows
    Failed,     // it crashed, was killed, exceeded a limit or wrote too much
    NotStarted, // the program is missing or cannot run
};

constexpr int kTimeoutMs = 10000;

// vortan-help beside the running executable, else in the configured binary directory.
QString Program();
// Points the reader elsewhere (a test's stand-in); an empty program restores the default.
void SetProgram(const QString& program);
void SetTimeout(int ms);

Result Run(const QString& helpFile, QByteArray* stream);

} // namespace HelpReader
