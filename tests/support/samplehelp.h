// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Builds a small compiled help file, Vortan.chm, in `dir` with the help compiler chmcmd: a
// project with [MAP] and [ALIAS] sections (the compiler stores the topics' absolute build
// paths in the context map), a default topic, a keyword index, a link and an image.
// Returns the file's path, or an empty text with the reason in *problem.
QString BuildSampleHelp(const QString& dir, QString* problem);
