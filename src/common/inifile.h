#pragma once

#include <QString>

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
    // the file (other sections, other keys, comments) is kept as it is. Returns false when
    // the file cannot be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);

private:
    QString m_path;
};
