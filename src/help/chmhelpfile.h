#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct chmFile;

// Read access to a compiled help file: its pages and images by archive path ("/topics/a.htm"),
// the context map that numbered help requests go through, the default topic and the index.
class ChmHelpFile {
public:
    struct IndexEntry {
        QString Name;
        QString Local; // archive path of the topic, "/topics/a.htm#part"
    };

    ChmHelpFile() = default;
    ~ChmHelpFile();
    ChmHelpFile(const ChmHelpFile&) = delete;
    ChmHelpFile& operator=(const ChmHelpFile&) = delete;

    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    const QString& Path() const { return m_path; }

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

    chmFile* m_file = nullptr;
    QString m_path;
    QStringList m_files;
};
