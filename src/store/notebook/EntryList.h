#pragma once

#include "store/engine/DataError.h"
#include "store/notebook/EntrySearch.h"
#include "store/views/TableView.h"

#include <QString>

#include <functional>
#include <optional>

namespace store {

// A post of the listed entries stored its row, but the list of search marks
// could not follow it: the entry is in the file, and the list shows the marks
// as they were before the post.
class ListNotRenewed : public DataError {
public:
    explicit ListNotRenewed(const QString& why);
};

// The notebook's list of entries as its window shows it, and the rules that
// hold for it: which entries it lists, where an entry may be added, how its
// titles are sorted, and that a list of search marks follows every post.
//
// The list shows either a group (every entry under the group that lists all,
// see GroupList.h) or a search result. The group is the one the window's
// group selector shows: the groups view stands on it, and its name is the
// selector's text.
//
// From its making until it is destroyed the list decides about every new row
// of the entries view (it belongs to the shown group; none is made under the
// group that lists all or on a search result) and follows every post of it.
class EntryList {
public:
    // What the list asks of its window, at the moment it needs it.
    struct Window {
        // The group name the selector shows: empty when its group is gone.
        std::function<QString()> shownGroup;
        // The text in the search box, also one not searched for yet.
        std::function<QString()> searchText;
        // After a post renewed the marks: the list now follows `text`.
        std::function<void(const QString& text)> marksRenewed;
    };

    EntryList(TableView& entries, TableView& groups, Window window);
    ~EntryList();
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    // Lists the shown group: its entries, or every entry under the group that
    // lists all. The list is a group's list from then on.
    void showGroup();
    // Lists the entries of the shown group (of all under the group that lists
    // all) whose `field` contains `text`; the list is a search result from
    // then on. Inside a group, a search of both fields marks its matches in
    // the table and lists the marked entries: while they are listed, every
    // post renews the marks for the text then in the search box, the list
    // keeps its sort and stands on the posted row's number again. A renewal
    // that fails makes the post throw ListNotRenewed; the entry stays stored.
    // An empty text lists the group (showGroup).
    void search(entrysearch::Field field, const QString& text);
    // True while the list is a group's list, false while it is a search result.
    bool isGroupList() const { return m_groupList; }

    // Whether an entry may be added: only to a group's list, and never under
    // the group that lists every entry.
    bool mayAddEntry() const;
    // Adds an entry to the shown group, titled 标题 with an empty text, stores
    // it and makes it current; false, with nothing done, where none may be
    // added.
    bool addEntry();
    // The group new entries go to: the shown group's id; none where no entry
    // may be added (mayAddEntry).
    std::optional<qint64> groupForNewEntries() const;
    // Lists the entries as the file holds them now, after entries were added
    // other than through the list (an import), and makes the entry with the
    // rowid `added` current where it is listed. A pending change is stored first.
    void showAdded(qint64 added);
    // Stores the current entry after another group was written into it (by
    // the move-to selector): in a group's list it leaves the list at once,
    // which keeps its row number where it can.
    void storeMovedEntry();

    // The direction of the title sort, from the entries view's sort text:
    // only the two texts the list makes count ("标题 ASC", "标题 DESC");
    // any other (none, or one another tool stored) is no title sort.
    enum class TitleSort { None, Ascending, Descending };
    TitleSort titleSort() const;
    // A click on the title of `column`: the first click sorts ascending,
    // whatever the sort was; each further one turns the direction. A pending
    // change is stored before the rows move.
    void sortOnClick(const QString& column);

private:
    bool showsEveryEntry() const;
    qint64 shownGroupId() const;
    std::optional<TableView::NewRowValues> newEntryValues() const;
    void renewMarks();

    TableView& m_entries;
    TableView& m_groups;
    Window m_window;
    bool m_groupList = false;
};

}  // namespace store
