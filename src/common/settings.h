// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/inifile.h"

#include <QString>
#include <QStringList>

// The program's settings in VT.INI, one typed accessor per key. Every read goes to the file
// (see IniFile), so two windows or a window and the command line always agree.
class Settings {
public:
    explicit Settings(QString path) : m_ini(std::move(path)) {}
    // The settings file of a program directory.
    static QString PathIn(const QString& dirPrograma);

    const QString& Path() const { return m_ini.Path(); }

    // --- section "Vortan"
    // The folder of the last source file opened or saved ("dir").
    QString SourceDir() const;
    bool SetSourceDir(const QString& dir);
    // The source language: "BASIC", "C" ("LING").
    QString Language() const;
    bool SetLanguage(const QString& value);
    // The target board, as TargetModel::TipoValue writes it ("TIPO").
    QString BoardType() const;
    bool SetBoardType(const QString& value);
    // The chosen port's name, "COM1" to "COM4" ("COM").
    QString Port() const;
    bool SetPort(const QString& name);
    // The recent-file entry of the Arquivos menu ("RECENTE1").
    QString RecentFile() const;
    // The whole recent-file list, newest first: "RECENTE1" and, beside it, "RECENTE2" to
    // "RECENTE8". Empty entries are left out.
    static constexpr int kRecentFiles = 8;
    QStringList RecentFiles() const;
    // Writes the list from "RECENTE1" on; keys past its end are emptied.
    bool SetRecentFiles(const QStringList& paths);
    // The list as it stands in the file, with a file added first (RecentList::Added) or
    // removed, read and written in one locked update, so an entry another instance added
    // at the same moment is kept.
    bool AddRecentFile(const QString& path);
    bool RemoveRecentFile(const QString& path);

    // --- section "Editor": the editor's own settings, kept apart so "Vortan" holds only the
    // keys the program has always had.
    // The line-number gutter is shown ("NumerosLinha", default on).
    bool LineNumbers() const;
    bool SetLineNumbers(bool on);
    // The source editor's font height in pixels ("TamanhoFonte"); 0 when never chosen.
    int EditorFontSize() const;
    bool SetEditorFontSize(int pixels);

    // --- section "Portas": the device a user mapped to COM<n> ("COM1=/dev/ttyUSB0"); empty
    // when none.
    QString PortDevice(int comNumber) const;
    // The highest COM number a mapping may name.
    static constexpr int kMaxMappedPort = 16;

private:
    bool ChangeRecentFiles(const std::function<QStringList(const QStringList&)>& change);

    IniFile m_ini;
};
