#include "store/notebook/EntryList.h"

#include "store/notebook/GroupList.h"
#include "store/notebook/Schema.h"

namespace store {

namespace entryColumn = schema::entries;

namespace {

// The title a new entry has until the user gives it one.
const QString kNewEntryTitle = QStringLiteral("标题");

QString sortText(const QString& column, EntryList::TitleSort direction)
{
    return column + (direction == EntryList::TitleSort::Descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
}

}  // namespace

ListNotRenewed::ListNotRenewed(const QString& why)
    : DataError(QStringLiteral("已保存，但列表没能按搜索更新：%1").arg(why))
{
}

EntryList::EntryList(TableView& entries, TableView& groups, Window window)
    : m_entries(entries), m_groups(groups), m_window(std::move(window))
{
    m_entries.setNewRowRule([this] { return newEntryValues(); });
    m_entries.setAfterPost([this] { renewMarks(); });
}

EntryList::~EntryList()
{
    m_entries.setNewRowRule({});
    m_entries.setAfterPost({});
}

bool EntryList::showsEveryEntry() const
{
    return listsEveryEntry(m_window.shownGroup());
}

// The groups view stands on the group the selector shows.
qint64 EntryList::shownGroupId() const
{
    return m_groups.asInteger(schema::groups::kId);
}

void EntryList::showGroup()
{
    m_groupList = true;
    m_entries.setFilter(showsEveryEntry() ? QString() : entrysearch::groupFilter(shownGroupId()));
}

void EntryList::search(entrysearch::Field field, const QString& text)
{
    if (text.isEmpty()) {
        showGroup();
        return;
    }
    m_groupList = false;
    if (showsEveryEntry()) {
        m_entries.setFilter(entrysearch::searchFilter(std::nullopt, field, text));
        return;
    }
    const qint64 group = shownGroupId();
    if (field == entrysearch::Field::Both)
        entrysearch::markMatches(m_entries, group, text);
    m_entries.setFilter(entrysearch::searchFilter(group, field, text));
}

bool EntryList::mayAddEntry() const
{
    return m_groupList && !showsEveryEntry();
}

// Every new row of the list, however it starts (adding, the grid's Insert
// key, moving down past the last row, typing into an empty list), belongs to
// the shown group; where adding is refused, so is the row, silently.
std::optional<TableView::NewRowValues> EntryList::newEntryValues() const
{
    const std::optional<qint64> group = groupForNewEntries();
    if (!group)
        return std::nullopt;
    return TableView::NewRowValues{{entryColumn::kGroup, *group}};
}

bool EntryList::addEntry()
{
    if (!mayAddEntry() || !m_entries.insert())
        return false;
    m_entries.setValue(entryColumn::kTitle, kNewEntryTitle);
    m_entries.post();
    return true;
}

std::optional<qint64> EntryList::groupForNewEntries() const
{
    if (!mayAddEntry())
        return std::nullopt;
    return shownGroupId();
}

void EntryList::showAdded(qint64 added)
{
    m_entries.settle();
    m_entries.close();
    m_entries.open();
    m_entries.locateRow(added);
}

void EntryList::storeMovedEntry()
{
    m_entries.post();
    // The group that lists every entry lists it still.
    if (m_groupList && !showsEveryEntry())
        m_entries.reapplyFilter();
}

EntryList::TitleSort EntryList::titleSort() const
{
    for (const TitleSort direction : {TitleSort::Ascending, TitleSort::Descending}) {
        if (m_entries.sort() == sortText(entryColumn::kTitle, direction))
            return direction;
    }
    return TitleSort::None;
}

void EntryList::sortOnClick(const QString& column)
{
    const QString ascending = sortText(column, TitleSort::Ascending);
    m_entries.setSort(m_entries.sort() != ascending ? ascending : sortText(column, TitleSort::Descending));
}

// The post itself is complete when this runs: a failure here is the list's,
// never the entry's.
void EntryList::renewMarks()
{
    if (m_entries.filter() != entrysearch::markFilter())
        return;
    QString text;
    try {
        text = m_window.searchText();
        entrysearch::renewMarks(m_entries, shownGroupId(), text);
    } catch (...) {
        throw ListNotRenewed(messageOf(std::current_exception()));
    }
    if (m_window.marksRenewed)
        m_window.marksRenewed(text);
}

}  // namespace store
