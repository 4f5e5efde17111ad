#pragma once

#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "store/engine/Value.h"
#include "support/TestNotebook.h"

#include <QMetaType>
#include <QStringList>

#include <vector>

// Cells as columns of data-driven tests.
Q_DECLARE_METATYPE(store::Value)

// The tables and columns by their names in the store.
using store::schema::kEntriesTable;
using store::schema::kGroupsTable;
using store::schema::kSettingsTable;
using store::schema::kUsersTable;
namespace entry = store::schema::entries;
namespace group = store::schema::groups;

// A fresh notebook with a connection of the program's side already made.
// What the tests read back through the notebook's own second connection is
// what really is in the file.
class ConnectedNotebook : public TestNotebook {
public:
    ConnectedNotebook()
    {
        // The fixture's own writes need not wait for the disk; the program's
        // connection keeps its settings.
        exec(QStringLiteral("PRAGMA synchronous = OFF"));
        connection.setConnectionText(connectionText());
        connection.connect();
    }

    // One entry; a null Value leaves the cell null.
    void addRow(const store::Value& group, const store::Value& mark, const store::Value& title,
                const store::Value& text)
    {
        exec(QStringLiteral("INSERT INTO 墨笺锦匣 (分组, 筛选, 标题, 内容) VALUES (?1, ?2, ?3, ?4)"),
             {group, mark, title, text});
    }

    // Entries of one group with these titles, in this stored order.
    void addTitles(const QStringList& titles, int group = 1)
    {
        for (const QString& title : titles)
            addEntry(group, title);
    }

    // Puts these entries in place of all others, so that a notebook shared by
    // the cases of a test starts each case alike.
    void replaceEntries(const QStringList& titles, int group = 1)
    {
        exec(QStringLiteral("DELETE FROM 墨笺锦匣"));
        addTitles(titles, group);
    }

    qint64 count(const QString& table)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInteger();
    }

    store::NotebookConnection connection;
};

// One column of every row the view shows, in its order, without moving it.
inline QStringList shownColumn(const store::TableView& view, const QString& column = entry::kTitle)
{
    QStringList out;
    const int c = view.columnIndex(column);
    for (int row = 0; row < view.displayRowCount(); ++row)
        out << view.displayValue(row, c).toText();
    return out;
}
