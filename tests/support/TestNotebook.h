#pragma once

#include "store/engine/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

struct sqlite3;

// A fresh copy of the delivered data file in a folder of its own, and a second
// connection to it: what a test reads through that connection is what is
// really in the file.
class TestNotebook {
public:
    TestNotebook();
    ~TestNotebook();
    TestNotebook(const TestNotebook&) = delete;
    TestNotebook& operator=(const TestNotebook&) = delete;

    QString folder() const { return m_dir.path(); }
    QString dataFile() const { return m_dir.filePath(QStringLiteral("mjjx.dat")); }
    QString connectionText() const;

    void exec(const QString& sql, const std::vector<store::Value>& parameters = {});
    store::Value scalar(const QString& sql, const std::vector<store::Value>& parameters = {});
    // Every row of a query, each value as text ("" for null).
    QList<QStringList> rows(const QString& sql, const std::vector<store::Value>& parameters = {});

    // Replaces the groups with these (id, name) pairs, in this order.
    void setGroups(const QList<QPair<int, QString>>& groups);
    qint64 addEntry(int group, const QString& title, const QString& text = {});
    // One settings column of the settings row.
    store::Value setting(const QString& column);
    void setSetting(const QString& column, const store::Value& value);

    // Drops the second connection, e.g. before the file is replaced.
    void closeReader();

private:
    sqlite3* reader();

    QTemporaryDir m_dir;
    sqlite3* m_db = nullptr;
};

// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);
