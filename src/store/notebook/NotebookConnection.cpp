/*
 * Supplies the notebook's open check and the connect classes built on the engine's Connection;
 * checkOpenedNotebook is the check both of them use.
 */
#include "store/notebook/NotebookConnection.h"

#include "store/notebook/NotebookCheck.h"
#include "store/notebook/Schema.h"
#include "store/views/TableReadAhead.h"

#include <memory>

namespace store {

QString checkOpenedNotebook(sqlite3* db, const QString& path)
{
    // This throws before the length is measured, so a file that is not a notebook never gets a
    // missing-end report.
    requireNotebookTables(db, path);
    // What the open reads anyway: the length against the pages counted.
    return missingEnd(db, path);
}

NotebookConnectAhead::NotebookConnectAhead(const QString& connectionText, bool readEntries)
    : ConnectAhead(connectionText, checkOpenedNotebook,
                   readEntries ? std::make_unique<TableReadAhead>(schema::kEntriesTable) : nullptr)
{
}

UnreadableRows unreadableRows(const FileDamage& damage)
{
    UnreadableRows rows;
    for (auto table = damage.unreadableRows.cbegin(); table != damage.unreadableRows.cend(); ++table) {
        qint64& count = table.key() == schema::kEntriesTable ? rows.entries : rows.otherRows;
        // A -1 stays -1 once seen; otherwise counts add up, so 3 and -1 give -1, and every table
        // except entries adds into otherRows.
        count = (count < 0 || table.value() < 0) ? -1 : count + table.value();
    }
    return rows;
}

}  // namespace store
