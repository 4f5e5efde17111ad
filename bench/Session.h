#pragma once

#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/views/TableView.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace bench {

// The connection and the open entries view that the filter and sort
// benchmarks work on, with the 内容 bytes the view holds, row by row, for the
// plain scans they are compared with.
struct Session {
    explicit Session(const QString& notebook);

    QString notebook;
    store::NotebookConnection connection;
    store::TableView entries;
    std::vector<std::string_view> texts;
    std::int64_t textBytes = 0;  // all texts the view holds, titles included
};

}  // namespace bench
