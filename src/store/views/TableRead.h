#pragma once

#include "store/views/ColumnInfo.h"
#include "store/engine/FileStamp.h"
#include "store/views/ViewRows.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace store {

// A table read whole, as a view opens it (readTable), by the view itself or
// ahead of it (see TableReadAhead).
struct TableRead {
    QString table;
    std::vector<ColumnInfo> columns;
    // Where the file stood for the table as the read began, or as it ended
    // when rows were left out (see readTable).
    FileStamp stamp;
    ViewRows rows;
    qint64 unreadable = 0;  // as readRows() returns it
};

}  // namespace store
