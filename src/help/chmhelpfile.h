// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Read access to a compiled help file: its pages and images by archive path ("/topics/a.htm"),
// the context map that numbered help requests go through, the default topic and the index.
//
// The file is read by vortan-help, a process of its own (see help/helpreader.h), and held in
// memory: a damaged file can crash or exhaust that process, never the IDE.
class ChmHelpFile {
public:
    // Why Open failed.
    enum class Problem {
        None,
        Missing,  // no such file, or not readable
        Damaged,  // the reader crashed, ran out of time or memory, or sent a damaged archive
        NoReader, // vortan-help cannot be started
        Busy,     // an Open of this object is still waiting for the reader
    };

    struct IndexEntry {
        QString Name;
        QString Local; // archive path of the topic, "/topics/a.htm#part"
    };

    ChmHelpFile() = default;
    ~ChmHelpFile();
    ChmHelpFile(const ChmHelpFile&) = delete;
    ChmHelpFile& operator=(const ChmHelpFile&) = delete;

    // Reads the whole file through the reader; the IDE's events are handled meanwhile.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_open; }
    bool Busy() const { return m_busy; }
    Problem LastProblem() const { return m_problem; }
    const QString& Path() const { return m_path; }

    // Takes the archive from a reader's stream (help/helpstream.h); false, and closed, when the
    // stream breaks its format or its limits.
    bool Load(const QByteArray& stream);

    // The content of an archive file; empty when it is absent. A ".." cannot climb out of the
    // archive's root.
    QByteArray Read(const QString& archivePath) const;
    bool Exists(const QString& archivePath) const;
    // Every file of the archive (not the folders nor the internal streams).
    const QStringList& Files() const { return m_files; }

    // The archive path of the topic with this context number; empty when the file has none.
    QString TopicOfContext(quint32 context) const;
    // The topic the file opens with; empty when it names none that exists.
    QString DefaultTopic() const;
    // The keyword index, in the file's order.
    QList<IndexEntry> Index() const;

    // The archive file a topic name stored in the context map stands for. Help compilers store
    // the name as given to them, sometimes with the absolute path of the build machine, so the
    // full name is tried first and then ever shorter endings of it ("c:/x/topics/a.htm",
    // "x/topics/a.htm", "topics/a.htm", "a.htm"). Letter case does not matter.
    static QString MatchStoredName(const QString& stored, const QStringList& files);
    // The topics of an index sitemap (.hhk), with paths relative to the archive root.
    static QList<IndexEntry> ParseSitemap(const QString& text);
    // "/a/./b/../c.htm" -> "/a/c.htm"; never above the root.
    static QString CleanPath(const QString& path);

private:
    QString SystemEntry(int code) const;

    bool m_open = false;
    bool m_busy = false;
    Problem m_problem = Problem::None;
    QString m_path;
    QStringList m_files;
    // Every file and internal table by its cleaned, lower-case path: the archive's own look-up
    // ignores letter case too.
    QHash<QString, QByteArray> m_data;
};
