#include "Session.h"

#include "store/notebook/NotebookKey.h"
#include "store/notebook/Schema.h"

namespace bench {

Session::Session(const QString& path) : notebook(path), entries(connection, store::schema::kEntriesTable)
{
    connection.setConnectionText(store::connectionTextFor(path));
    connection.connect();
    // Reading the whole table once also brings the file into the system's
    // cache, so that the first measured open finds it there like the others.
    entries.open();
    const int textColumn = entries.columnIndex(store::schema::entries::kText);
    texts.reserve(std::size_t(entries.rowCount()));
    for (int row = 0; row < entries.displayRowCount(); ++row) {
        for (int c = 0; c < int(entries.columns().size()); ++c) {
            // A copy of a cell shares its bytes with the view, which keeps
            // them while it stays open.
            const store::Value cell = entries.displayValue(row, c);
            if (!cell.isText())
                continue;
            textBytes += cell.utf8().size();
            if (c == textColumn)
                texts.emplace_back(cell.utf8());
        }
    }
}

}  // namespace bench
