/*
 * Builds a test notebook: a temporary folder holding a freshly created data file, plus a keyed
 * SQLite connection of its own that is opened on first use. exec, scalar and rows each prepare a
 * statement on that connection, bind the parameters from position 1 and step it. The group, entry
 * and setting helpers are built on exec and scalar. closeReader drops the connection, and the next
 * statement opens it again.
 */
#include "support/TestNotebook.h"

#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/files/DataFileCreation.h"
#include "store/engine/Sqlite.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

TestNotebook::TestNotebook()
{
    // Without a temporary folder there is nowhere to put the file, so the constructor throws
    // instead.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot prepare a test notebook");
    store::createDataFile(dataFile());
}

TestNotebook::~TestNotebook()
{
    closeReader();
}

QString TestNotebook::connectionText() const
{
    return store::connectionTextFor(dataFile());
}

sqlite3* TestNotebook::reader()
{
    // Kept open until closeReader, so the file can be replaced in between and is read afresh
    // afterwards.
    if (!m_db)
        m_db = store::sqlite::openKeyed(dataFile(), store::dataPassword());
    return m_db;
}

void TestNotebook::closeReader()
{
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

void TestNotebook::exec(const QString& sql, const std::vector<store::Value>& parameters)
{
    store::sqlite::Statement statement(reader(), sql);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        statement.bind(int(i) + 1, parameters[i]);
    // Every row is stepped through and thrown away, so a statement that returns rows still runs to
    // its end.
    while (statement.step()) {
    }
}

store::Value TestNotebook::scalar(const QString& sql, const std::vector<store::Value>& parameters)
{
    store::sqlite::Statement statement(reader(), sql);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        statement.bind(int(i) + 1, parameters[i]);
    // Only the first column of the first row; a query that gives no row yields an empty Value.
    return statement.step() ? statement.column(0) : store::Value();
}

QList<QStringList> TestNotebook::rows(const QString& sql, const std::vector<store::Value>& parameters)
{
    store::sqlite::Statement statement(reader(), sql);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        statement.bind(int(i) + 1, parameters[i]);
    QList<QStringList> result;
    while (statement.step()) {
        QStringList row;
        for (int c = 0; c < statement.columnCount(); ++c)
            row << statement.column(c).toText();
        result << row;
    }
    return result;
}

void TestNotebook::setGroups(const QList<QPair<int, QString>>& groups)
{
    exec(QStringLiteral("DELETE FROM 分组"));
    for (const auto& [id, name] : groups)
        exec(QStringLiteral("INSERT INTO 分组 (fz, 分组) VALUES (?1, ?2)"), {store::Value(id), store::Value(name)});
}

qint64 TestNotebook::addEntry(int group, const QString& title, const QString& text)
{
    exec(QStringLiteral("INSERT INTO 墨笺锦匣 (分组, 标题, 内容) VALUES (?1, ?2, ?3)"),
         {store::Value(group), store::Value(title), store::Value(text)});
    // The rowid of the row this insert made, read from the same connection that ran the insert.
    return sqlite3_last_insert_rowid(reader());
}

store::Value TestNotebook::setting(const QString& column)
{
    // The column name cannot be bound, so it is quoted into the text. The settings row is the
    // first row by rowid.
    return scalar(QStringLiteral("SELECT %1 FROM 初始化 ORDER BY rowid LIMIT 1").arg(store::sqlite::quoted(column)));
}

void TestNotebook::setSetting(const QString& column, const store::Value& value)
{
    // There is no WHERE clause, so every row of the settings table gets the value.
    exec(QStringLiteral("UPDATE 初始化 SET %1 = ?1").arg(store::sqlite::quoted(column)), {value});
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
