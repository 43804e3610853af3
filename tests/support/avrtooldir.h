#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A program directory holding the AVR stand-in tools, as a user installs the real ones.
class AvrToolDir {
public:
    static QStringList ToolNames() {
        return {QStringLiteral("VT.exe"), QStringLiteral("avrasm2"), QStringLiteral("VTC.EXE"),
                QStringLiteral("aavr"), QStringLiteral("xlink")};
    }

    // withSpace puts a space in the directory's name, as in a user's home folders.
    explicit AvrToolDir(bool withSpace = false)
        : m_tmp(QDir::tempPath() + (withSpace ? QStringLiteral("/vortan avr-XXXXXX")
                                              : QStringLiteral("/vortan-avr-XXXXXX"))) {
        for (const QString& t : ToolNames())
            QFile::copy(QStringLiteral(VORTAN_TEST_DOUBLES "/") + t, m_tmp.filePath(t));
    }

    // With the trailing separator, as the program directory is always given.
    QString Path() const { return m_tmp.path() + QLatin1Char('/'); }
    QString File(const QString& name) const { return m_tmp.filePath(name); }
    bool Has(const QString& name) const { return QFile::exists(File(name)); }
    QByteArray Read(const QString& name) const {
        QFile f(File(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile f(File(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    }
    // The files the builds left, tools and the stand-ins' records left out.
    QStringList Leftovers() const {
        QStringList out;
        for (const QString& e : QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden))
            if (!ToolNames().contains(e) && !e.startsWith(QLatin1String("seen."))) out << e;
        return out;
    }

private:
    QTemporaryDir m_tmp;
};
