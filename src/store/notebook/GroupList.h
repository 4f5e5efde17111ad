#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace store {

class Connection;
class TableView;

// The rules of the group list, and its writes that touch the file beyond one
// row. The list's order is the stored order of the groups' rows; a group is
// known to its entries by its id.

// The group that lists every entry is the group row named 全部: it is known
// by its name alone, never by its id. No entry is added to it, the move-to
// list leaves it out, and it is never deleted.
inline const QString kAllEntriesGroup = QStringLiteral("全部");
bool listsEveryEntry(const QString& groupName);
// The filter of a groups view that lists every group but that one.
QString everyGroupButAllEntriesFilter();

// Looks in the groups view `groups`, which lists every group, as its rows
// are held: the name of the group with this id; none when there is none.
std::optional<QString> groupName(const TableView& groups, qint64 id);
// The id of the first group named `name`; none when there is none.
std::optional<qint64> groupNamed(const TableView& groups, const QString& name);
// The group an entry goes to that was in a group another data file knew as
// `id` named `name` (an entry typed while a sync tool put this file in that
// one's place): the group with that id and name, else the first one of that
// name. None when there is neither, and never the group that lists every
// entry, which takes none.
std::optional<qint64> sameGroupForEntries(const TableView& groups, qint64 id, const QString& name);
// The first group an entry may be added to (any but the one that lists every
// entry); none when there is none.
std::optional<qint64> firstGroupForEntries(const TableView& groups);

// The name of a new group, until the user renames it.
inline const QString kNewGroupName = QStringLiteral("分组");

// The ids handed out to new groups.
constexpr int kFirstGroupId = 0;
constexpr int kLastGroupId = 255;
inline const QString kAllGroupIdsInUse = QStringLiteral("分组编号0到255都已用完,不能再增加分组!");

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

// The rules the groups view follows while the groups dialog edits it, for as
// long as this lives: every new row, however it is made (the grid's Insert
// key, moving past the last row), is stored with the next free id, taken
// from the file in the transaction that writes the row, like addGroup's (when
// all 256 ids are in use the write fails with kAllGroupIdsInUse); and the
// group that lists every entry is never deleted, however the delete comes.
class GroupListEditing {
public:
    explicit GroupListEditing(TableView& groups);
    ~GroupListEditing();
    GroupListEditing(const GroupListEditing&) = delete;
    GroupListEditing& operator=(const GroupListEditing&) = delete;

private:
    TableView& m_groups;
};

// Swaps the whole contents (id and name) of the group at `lowerRow` of the
// groups view and the one above it, so that each group keeps its id and so
// its entries; ends on `lowerRow`. A change pending in the view is stored
// first; a row without a group above it is left alone. Both rows are
// written in one transaction: when a write fails neither is in the file, the
// view shows the stored rows on the row it stood on, and the error goes on.
void swapGroupWithRowAbove(TableView& groups, int lowerRow);

}  // namespace store
