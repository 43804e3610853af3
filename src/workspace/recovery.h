// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The recovery file: a copy of a source with unsaved changes, written now and then while the
// program runs and removed when it ends normally. Finding it at start means the last run
// ended without that (a crash, the machine switched off), and its text can be offered back.
class RecoveryFile {
public:
    // What a recovery file holds: the source's file name (empty while unnamed) and its lines.
    struct Contents {
        QString NomeArquivo;
        QStringList Lines;
        bool operator==(const Contents&) const = default;
    };

    // The recovery file of a program directory.
    explicit RecoveryFile(const QString& dirPrograma);

    const QString& Path() const { return m_path; }
    bool Exists() const;
    // Replaces the file only once everything is written, so a crash while writing leaves the
    // previous copy. False when it cannot be written.
    bool Write(const Contents& contents) const;
    // None when the file is missing or is not a recovery file.
    std::optional<Contents> Read() const;
    void Remove() const;

    static constexpr const char* kFileName = "VT.REC";

private:
    QString m_path;
};
