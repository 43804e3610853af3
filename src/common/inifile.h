// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <functional>

// The settings file, read and written the way the platform's profile functions do it:
// nothing is cached (every read opens the file, so it always sees the last write), every
// write reaches the file at once, and section and key names match without regard to case.
// Values come back exactly as written, apart from surrounding blanks. Text is in the Windows
// code page, as a file written on Windows has it; a value with characters the code page lacks
// (a Linux path such as ".../Ωmega/x.bas") is written as UTF-8 and read back as such.
class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString& Path() const { return m_path; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // Writes one key, creating the file and the section when they are missing. The rest of
    // the file (other sections, other keys, comments) is kept as it is. Returns false, with
    // the file unchanged, when it cannot be written or the text holds a line break.
    bool WriteString(const QString& section, const QString& key, const QString& value);

    struct Entry {
        QString section, key, value;
    };
    // A read-modify-write of the file under its lock (NAME.lock beside it), so two programs
    // writing at once never lose each other's keys: change() reads what it needs (with
    // ReadString) and returns the keys to write, all written in one replacement of the
    // file. False, with the file unchanged, as for WriteString.
    bool Update(const std::function<QList<Entry>()>& change);

    // A text that can stand in the file: a CR or LF would end the line and start another,
    // so a name holding one could add keys and sections of its own.
    static bool Storable(const QString& text);

private:
    // How long a writer waits for another one to finish, and the age at which a lock is taken
    // over even though its owner seems alive (a dead owner's lock is taken over at once).
    static constexpr int kLockWaitMs = 5000;
    static constexpr int kStaleLockMs = 30000;

    QString m_path;
};
