// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A program directory holding the AVR stand-in tools, as a user installs the real ones.
class AvrToolDir {
public:
    static QStringList ToolNames();

    // withSpace puts a space in the directory's name, as in a user's home folders.
    explicit AvrToolDir(bool withSpace = false);

    // With the trailing separator, as the program directory is always given.
    QString Path() const { return m_tmp.path() + QLatin1Char('/'); }
    QString File(const QString& name) const { return m_tmp.filePath(name); }
    bool Has(const QString& name) const { return QFile::exists(File(name)); }
    QByteArray Read(const QString& name) const;
    void Write(const QString& name, const QByteArray& bytes) const;
    // The files the builds left, tools and the stand-ins' records left out.
    QStringList Leftovers() const;

private:
    QTemporaryDir m_tmp;
};
