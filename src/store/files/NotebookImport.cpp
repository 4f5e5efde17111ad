/*
 * Adds text files to one group in two passes over `paths`: each file is first read and decoded by
 * readTextFile only as a check, then one transaction inserts a row per file, reading it again. The
 * progress counts both passes against a total of twice the file count. A stop in either pass
 * returns a summary marked stopped with no entries.
 */
#include "store/files/NotebookImport.h"

#include "store/engine/Connection.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"
#include "store/files/TextFiles.h"
#include "store/engine/Transaction.h"

namespace store {

namespace entryColumn = schema::entries;
using sqlite::quoted;

ImportSummary importTextFiles(Connection& connection, qint64 groupId, const QStringList& paths,
                              const FileWorkProgress& progress)
{
    // Twice over the files: checked, then written.
    const qint64 total = 2 * paths.size();
    qint64 done = 0;
    // Counts a step before asking, so with 3 paths the progress sees done 1 to 6 out of 6; with no
    // progress set, the work never stops.
    const auto goOn = [&] { return !progress || progress(++done, total); };

    // Nothing is written before every file passed; the check holds no lock
    // on the notebook, so another program goes on writing meanwhile.
    for (const QString& path : paths) {
        readTextFile(path);
        if (!goOn())
            return {0, 0, true};
    }

    ImportSummary summary;
    Transaction transaction(connection);
    sqlite::Statement insert(connection.handle(),
                             QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?1, ?2, ?3)")
                                 .arg(quoted(schema::kEntriesTable), quoted(entryColumn::kGroup),
                                      quoted(entryColumn::kTitle), quoted(entryColumn::kText)));
    for (const QString& path : paths) {
        insert.reset();
        insert.bind(1, Value(groupId));
        insert.bind(2, Value(titleOfFile(path)));
        insert.bind(3, Value(readTextFile(path)));
        insert.step();
        // Only the first insert sets firstRowId; every insert adds one to entries.
        if (summary.entries++ == 0)
            summary.firstRowId = insert.lastInsertRowid();
        if (!goOn())
            return {0, 0, true};
    }
    transaction.commit();
    return summary;
}

}  // namespace store
