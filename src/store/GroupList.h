#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace store {

class Connection;
class TableView;

// The writes of the group list that touch the file beyond one row. The list's
// order is the stored order of the groups' rows; a group is known to its
// entries by its id.

// The ids handed out to new groups.
constexpr int kFirstGroupId = 0;
constexpr int kLastGroupId = 255;

// The smallest id from 0 to 255 that is none of `ids`; ids outside that range
// are ignored. None when all 256 are in use.
std::optional<int> nextFreeGroupId(const std::vector<qint64>& ids);
// The same over the groups the file holds now; an empty id counts as 0.
std::optional<int> nextFreeGroupId(Connection& connection);

// Adds a group named `name` with the next free id as the last row of the
// groups view `groups`, and makes it current; returns its id. The id is taken
// from the file inside the transaction that stores the row, so that two
// programs on one file never hand out the same id. None, and nothing written,
// when all 256 ids are in use. A change pending in the view is stored first.
std::optional<int> addGroup(TableView& groups, const QString& name);

// From now on every new row of the groups view, however it is made (the
// grid's Insert key, moving past the last row), is stored with the next free
// id, taken from the file in the transaction that writes the row, like
// addGroup's. When all 256 ids are in use the write fails with `allInUse`.
// Ends with stopHandingOutIds.
void handOutFreeIds(TableView& groups, const QString& allInUse);
void stopHandingOutIds(TableView& groups);

// Swaps the whole contents (id and name) of the group at `lowerRow` of the
// groups view and the one above it, so that each group keeps its id and so
// its entries; ends on `lowerRow`. A change pending in the view is stored
// first; a row without a group above it is left alone. Both rows are
// written in one transaction: when a write fails neither is in the file, the
// view shows the stored rows on the row it stood on, and the error goes on.
void swapGroupWithRowAbove(TableView& groups, int lowerRow);

}  // namespace store
