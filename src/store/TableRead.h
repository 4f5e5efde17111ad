#pragma once

#include "store/ColumnInfo.h"
#include "store/ViewRows.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace store {

// A table read whole before any view asked for it (see ConnectAhead): what
// the view's own open would have read, for the view to take instead.
struct TableRead {
    QString table;
    std::vector<ColumnInfo> columns;
    // The file's data version as the read began, or as it ended when rows
    // were left out (see TableView::open).
    qint64 dataVersion = -1;
    ViewRows rows;
    qint64 unreadable = 0;  // as readRows() returns it
};

}  // namespace store
