// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/target.h"
#include "toolchain/buildresult.h"

#include <QString>
#include <QStringList>

class BuildReport;
class ToolRunner;

// The build pipelines and the one place that chooses among them.
namespace Pipelines {

// The pipelines there are. A further tool chain for a board and language becomes a further
// member here, chosen in Choose.
enum class Pipeline { Vt1, AvrBasic, C };

// The pipeline for a target: the VT1 build for the VT1 boards, otherwise the AVR BASIC or C
// build as the language says (these refuse a build with no AVR board selected).
Pipeline Choose(Board board, bool basic);

// The build command's name while it runs ("Compile", "Compila", "Compila C": the caption of
// the pipeline's tool button), as the refusal of a second command names it.
QString CommandName(Pipeline pipeline);

// What a build reads: the source's lines (read from the editor once, before the build), the
// target, and the program directory with its tools.
struct BuildRequest {
    QStringList Lines;
    Board TargetBoard = Board::None;
    bool Basic = true;
    QString DirPrograma;
    bool DebugMode = false;
};

// Builds with the chosen pipeline. What the build shows goes to `report` as it happens (the
// status panel, the error window, the output pane, the listing, the error line); the same
// comes back in the result, with the images. A failure a pipeline raises (VortanError) ends
// the build and comes back as the result's Problem.
BuildResult Build(const BuildRequest& request, BuildReport& report, ToolRunner& runner);

} // namespace Pipelines
