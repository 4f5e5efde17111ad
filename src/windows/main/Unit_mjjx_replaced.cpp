// A data file that another program (a sync tool, a restore) put in place of
// the open one: the window is built again on it, as after a compaction, and
// what was being typed into an entry goes over to it. An edited entry is
// found by its id whatever group the new file shows, and stored with the
// same check as any post; a new entry is stored in its group. Where the new
// file has no place for it, the user is told, and the typed text waits in
// the editor as a new entry not yet stored.

#include "controls/DBLookupComboBox.h"
#include "store/notebook/NotebookConnection.h"
#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/notebook/GroupList.h"
#include "store/notebook/Schema.h"
#include "windows/base/InfoMessage.h"
#include "windows/main/Unit_mjjx.h"

#include <QClipboard>
#include <QGuiApplication>

namespace entryColumn = store::schema::entries;
namespace settingColumn = store::schema::settings;

// What was being typed into an entry, with what the user knows it by.
struct TForm_mjjx::TypedEntry {
    store::TableView::PendingEdit edit;
    QString title;
    QString text;
    qint64 group = 0;   // its group in the file that was replaced
    QString groupName;  // empty when that group was gone already
};

void TForm_mjjx::reopenReplacedFile()
{
    // A file that does not open as a notebook (not one, or still being
    // copied) leaves the window as it is, with what was typed.
    {
        store::NotebookConnection trial;
        trial.setConnectionText(store::connectionTextFor(
            m_dataFile, ADOConnection_mjjx.settings().password,
            store::Access::ReadOnly));
        trial.connect();
    }
    const std::optional<TypedEntry> typed = takeTypedEntry();
    ADOConnection_mjjx.disconnect();
    try {
        FormCreate();
    } catch (...) {
        if (typed)
            keepOnClipboard(*typed, store::messageOf(std::current_exception()));
        throw;
    }
    if (typed)
        putBackTypedEntry(*typed);
}

std::optional<TForm_mjjx::TypedEntry> TForm_mjjx::takeTypedEntry()
{
    if (!ADOTable_mjjx.isOpen())
        return std::nullopt;
    std::optional<store::TableView::PendingEdit> edit = ADOTable_mjjx.pendingEdit();
    if (!edit)
        return std::nullopt;
    const qint64 group = ADOTable_mjjx.asInteger(entryColumn::kGroup);
    return TypedEntry{std::move(*edit), ADOTable_mjjx.asText(entryColumn::kTitle),
                      ADOTable_mjjx.asText(entryColumn::kText), group,
                      store::groupName(ADOTable_fz, group).value_or(QString())};
}

void TForm_mjjx::putBackTypedEntry(const TypedEntry& typed)
{
    if (typed.edit.newRow) {
        const std::optional<qint64> group = store::sameGroupForEntries(ADOTable_fz, typed.group, typed.groupName);
        if (group)
            showGroupWithId(*group);
        if (!group || !ADOTable_mjjx.resumeEdit(typed.edit)) {
            const QString name = typed.groupName.isEmpty() ? QString() : QStringLiteral("“%1”").arg(typed.groupName);
            keepAsNewEntry(typed, QStringLiteral("正在新建的记录原来所在的分组%1在新的数据文件里没有").arg(name));
            return;
        }
        ADOTable_mjjx.post();
        return;
    }

    const std::optional<store::Value> group = ADOTable_mjjx.heldValue(typed.edit.id, entryColumn::kGroup);
    if (!group) {
        // In a damaged file it may only be unreadable.
        keepAsNewEntry(typed, QStringLiteral("正在编辑的记录“%1”在新的数据文件里已经没有了%2")
                                  .arg(typed.title, ADOConnection_mjjx.isDamaged() ? QStringLiteral("，或者读不出来")
                                                                                   : QString()));
        return;
    }
    // The new file may show another group: the entry's own shows it, and the
    // group that lists every entry shows one whose group is gone.
    if (!ADOTable_mjjx.locateRow(typed.edit.id) && store::groupName(ADOTable_fz, group->toInteger())) {
        showGroupWithId(group->toInteger());
    }
    if (!ADOTable_mjjx.locateRow(typed.edit.id)) {
        if (const std::optional<qint64> all = store::groupNamed(ADOTable_fz, store::kAllEntriesGroup))
            showGroupWithId(*all);
    }
    if (!ADOTable_mjjx.resumeEdit(typed.edit)) {
        keepOnClipboard(typed, QStringLiteral("正在编辑的记录“%1”在新的数据文件里没有可以显示它的分组")
                                   .arg(typed.title));
    }
    ADOTable_mjjx.post();
}

// The typed entry waits as a new entry, not stored, in its own group where
// the new file has it, else in the group shown, else in the first one that
// takes entries: the user stores it or drops it.
void TForm_mjjx::keepAsNewEntry(const TypedEntry& typed, const QString& why)
{
    std::optional<qint64> group = store::sameGroupForEntries(ADOTable_fz, typed.group, typed.groupName);
    if (!group && !DBLookupComboBox_fz->text().isEmpty())
        group = m_entryList.groupForNewEntries();
    if (!group)
        group = store::firstGroupForEntries(ADOTable_fz);
    if (!group)
        keepOnClipboard(typed, why + QStringLiteral("，新的数据文件里也没有可以放新记录的分组"));
    showGroupWithId(*group);
    store::TableView::PendingEdit newEntry{true, 0, {}};
    newEntry.changes.emplace_back(entryColumn::kTitle, store::ColumnChange{0, {}, typed.title});
    newEntry.changes.emplace_back(entryColumn::kText, store::ColumnChange{0, {}, typed.text});
    if (!ADOTable_mjjx.resumeEdit(newEntry))
        keepOnClipboard(typed, why);
    infoMessage(this, QStringLiteral("%1。所打的内容放进了分组“%2”里的一条新记录，还没有保存："
                                     "按“保存”存入新的数据文件，按“删除”放弃它。")
                          .arg(why, DBLookupComboBox_fz->text()));
}

// Where the new file has no place for it, the typed text goes to the
// clipboard, and the operation ends with the reason.
void TForm_mjjx::keepOnClipboard(const TypedEntry& typed, const QString& why)
{
    QGuiApplication::clipboard()->setText(typed.title + QLatin1Char('\n') + typed.text);
    throw store::DataError(why + QStringLiteral("；所打的内容已复制到剪贴板。"));
}

// As a choice in the group selector does: the settings row takes the group
// (stored with the row's next post) and the list shows its entries.
void TForm_mjjx::showGroupWithId(qint64 id)
{
    if (ADOTable_chshh.asInteger(settingColumn::kGroup) != id || DBLookupComboBox_fz->text().isEmpty()) {
        ADOTable_chshh.edit();
        ADOTable_chshh.setValue(settingColumn::kGroup, id);
    }
    DBLookupComboBox_fzClick();
}
