/*
 * Applies the group rules to a groups TableView. Lookups scan the view's display rows in order
 * through findGroup. Id allocation instead reads the groups table straight through the connection,
 * so it also sees rows the view filters out or has not read. addGroup and swapGroupWithRowAbove
 * call settle first and then put their writes inside writeTogether. GroupListEditing installs a
 * before-new-row hook and a delete rule on the view and clears both in its destructor, so the view
 * must outlive it.
 */
#include "store/notebook/GroupList.h"

#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"
#include "store/views/TableView.h"
#include "store/views/WriteTogether.h"

#include <array>
#include <utility>

namespace store {

// The columns of a group.
namespace column = schema::groups;

// The name decides alone: a group with this name lists every entry whatever its id.
bool listsEveryEntry(const QString& groupName)
{
    return groupName == kAllEntriesGroup;
}

namespace {

// The id and name of the first group, in the list's order, that `wanted`
// takes; none when it takes none.
template <class Wanted>
std::optional<std::pair<qint64, QString>> findGroup(const TableView& groups, Wanted wanted)
{
    // Rows whose id is null are skipped, so a row not yet given an id never matches.
    const int idColumn = groups.columnIndex(column::kId);
    const int nameColumn = groups.columnIndex(column::kName);
    for (int row = 0; row < groups.displayRowCount(); ++row) {
        const Value id = groups.displayValue(row, idColumn);
        QString name = groups.displayValue(row, nameColumn).toText();
        if (!id.isNull() && wanted(id.toInteger(), name))
            return std::pair{id.toInteger(), std::move(name)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> groupName(const TableView& groups, qint64 id)
{
    const auto group = findGroup(groups, [id](qint64 groupId, const QString&) { return groupId == id; });
    return group ? std::optional<QString>(group->second) : std::nullopt;
}

std::optional<qint64> groupNamed(const TableView& groups, const QString& name)
{
    const auto group = findGroup(groups, [&name](qint64, const QString& groupName) { return groupName == name; });
    return group ? std::optional<qint64>(group->first) : std::nullopt;
}

std::optional<qint64> sameGroupForEntries(const TableView& groups, qint64 id, const QString& name)
{
    if (listsEveryEntry(name))
        return std::nullopt;
    const auto same = findGroup(groups, [&](qint64 groupId, const QString& groupName) {
        return groupId == id && groupName == name;
    });
    // Example: the other file knew the group as id 3 named Work, and here id 3 is Home and id 7 is
    // Work; the id-and-name match fails and groupNamed gives 7.
    return same ? std::optional<qint64>(same->first) : groupNamed(groups, name);
}

std::optional<qint64> firstGroupForEntries(const TableView& groups)
{
    const auto group = findGroup(groups, [](qint64, const QString& name) { return !listsEveryEntry(name); });
    return group ? std::optional<qint64>(group->first) : std::nullopt;
}

QString everyGroupButAllEntriesFilter()
{
    // Doubling each quote keeps the name a literal inside the single-quoted filter text.
    QString name = kAllEntriesGroup;
    name.replace(QLatin1Char('\''), QLatin1String("''"));
    return column::kName + QStringLiteral("<>'") + name + QLatin1Char('\'');
}

std::optional<int> nextFreeGroupId(const std::vector<qint64>& ids)
{
    // One flag per id, indexed by id - kFirstGroupId. Example: the ids {0, 1, 3, 300} mark 0, 1
    // and 3, ignore 300, and give 2.
    std::array<bool, kLastGroupId - kFirstGroupId + 1> used{};
    for (const qint64 id : ids) {
        if (id >= kFirstGroupId && id <= kLastGroupId)
            used[std::size_t(id - kFirstGroupId)] = true;
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i])
            return kFirstGroupId + int(i);
    }
    return std::nullopt;
}

std::optional<int> nextFreeGroupId(Connection& connection)
{
    // Reads every stored row of the table, not the rows the view holds, so ids that another
    // program stored are counted too.
    sqlite::Statement select(
        connection.handle(),
        QStringLiteral("SELECT %1 FROM %2").arg(sqlite::quoted(column::kId), sqlite::quoted(schema::kGroupsTable)));
    std::vector<qint64> ids;
    while (select.step())
        ids.push_back(select.column(0).toInteger());
    return nextFreeGroupId(ids);
}

std::optional<int> addGroup(TableView& groups, const QString& name)
{
    // Stores any pending change first, so that the transaction below holds only the new row.
    groups.settle();
    std::optional<int> id;
    writeTogether({&groups}, [&] {
        // The id is read inside writeTogether, so the read and the insert share one transaction.
        id = nextFreeGroupId(*groups.connection());
        // With no free id nothing is appended, and the caller gets none.
        if (!id)
            return;
        groups.append();
        groups.setValue(column::kName, name);
        groups.setValue(column::kId, *id);
        groups.post();
    });
    return id;
}

GroupListEditing::GroupListEditing(TableView& groups) : m_groups(groups)
{
    // Runs as each new row is written; throwing DataError makes that write fail.
    groups.setBeforeNewRowWrite([&groups] {
        const std::optional<int> id = nextFreeGroupId(*groups.connection());
        if (!id)
            throw DataError(kAllGroupIdsInUse);
        groups.setValue(column::kId, *id);
    });
    // The rule reads the current row's name at the moment of the delete.
    groups.setDeleteRule([&groups] { return !listsEveryEntry(groups.asText(column::kName)); });
}

GroupListEditing::~GroupListEditing()
{
    m_groups.setBeforeNewRowWrite({});
    m_groups.setDeleteRule({});
}

void swapGroupWithRowAbove(TableView& groups, int lowerRow)
{
    groups.settle();
    // Row 1 has no row above it and is left alone, as is a row past rowCount; lowerRow 2 swaps
    // rows 1 and 2.
    if (lowerRow < 2 || lowerRow > groups.rowCount())
        return;
    writeTogether({&groups}, [&] {
        groups.goToRow(lowerRow);
        // Both rows are read before either is edited, because the first post overwrites the upper
        // row.
        const Value lowerId = groups.value(column::kId);
        const Value lowerName = groups.value(column::kName);
        groups.prior();
        const Value upperId = groups.value(column::kId);
        const Value upperName = groups.value(column::kName);

        groups.edit();
        groups.setValue(column::kId, lowerId);
        groups.setValue(column::kName, lowerName);
        groups.post();

        // Moving back down with next leaves the view on lowerRow.
        groups.next();
        groups.edit();
        groups.setValue(column::kId, upperId);
        groups.setValue(column::kName, upperName);
        groups.post();
    });
}

}  // namespace store
