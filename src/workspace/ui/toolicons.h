// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// The tool bar's pictures, drawn at run time so that the program needs no image files.
namespace ToolIcons {
QIcon Icon(const QString& name);
}
