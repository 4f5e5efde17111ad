#pragma once

#include <QtGlobal>

namespace store {

// What a connection can tell about the rows of one table at a moment: a view
// that took a stamp when it read the table still holds what the file holds
// as long as a new stamp is equal to it (apart from what the view wrote
// itself, which it counts in).
struct FileStamp {
    quint64 session = 0;      // which connect() of the connection
    qint64 dataVersion = -1;  // changes when another connection commits
    qint64 tableWrites = -1;  // rows this connection wrote into the table
    bool operator==(const FileStamp&) const = default;
};

}  // namespace store
