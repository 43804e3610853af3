// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/memoryimages.h"

#include <QString>
#include <QStringList>
#include <optional>

// What one build left: whether it made an image, what it showed, the source line its error
// points at and the images it made. The main window, the command line's reports and the
// tests all read a build from this.
struct BuildResult {
    bool Success = false;
    // The status panel's text after the build (memory use, or empty).
    QString Status;
    // The error text the build showed (the error window's or the output pane's lines);
    // empty when it showed none.
    QStringList Errors;
    // The editor line (from 0) the error points at; none when the build marked no line.
    std::optional<int> ErrorLine;
    // The flash use and size of a successful build, when its status states them.
    std::optional<int> FlashUsed;
    std::optional<int> FlashSize;
    // A failure the tools' texts do not explain (a tool that could not run, a file that
    // could not be written); empty when there was none.
    QString Problem;
    // The AVR images a successful AVR build made.
    MemoryImages Images;
};
