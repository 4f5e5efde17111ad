/*
 * Drives a random series of notebook operations through the store's views and statements while
 * keeping a model of what the file should hold. Each step copies the stored model, lets one
 * operation change the copy, records it as in flight with a description, and only then performs
 * the operation on the views. If the view call throws, the step stops there with stored()
 * unchanged and inFlight() holding the expected result; when it returns, the copy becomes the
 * stored model and inFlight is cleared. connect() must run before the first step, and goToAnyEntry
 * and swapGroups check that the views' rows agree with the model.
 */
#include "StoreWorkload.h"

#include "WriterProtocol.h"

#include "store/notebook/EntrySearch.h"
#include "store/notebook/GroupList.h"

#include <stdexcept>

namespace {

const QString kGroup = QStringLiteral("分组");
const QString kTitle = QStringLiteral("标题");
const QString kText = QStringLiteral("内容");

// Few enough that the file stays small, enough for several overflow pages.
constexpr int kMostEntries = 16;

}  // namespace

StoreWorkload::StoreWorkload(const QString& connectionText, NotebookModel start, quint64 seed)
    : m_entries(m_connection, QStringLiteral("墨笺锦匣")),
      m_groups(m_connection, QStringLiteral("分组")),
      m_settings(m_connection, QStringLiteral("初始化")),
      m_stored(std::move(start)),
      m_rng(seed)
{
    // The views are built in the initializer list on m_connection, which is declared before them;
    // its connection text is set only here, before connect().
    m_connection.setConnectionText(connectionText);
    // Entries are keyed by uid in order, so the last key is the largest and new uids continue
    // after it.
    if (!m_stored.entries.empty())
        m_nextUid = m_stored.entries.rbegin()->first + 1;
}

void StoreWorkload::connect()
{
    m_connection.connect();
    m_entries.open();
    m_groups.open();
    m_settings.open();
}

void StoreWorkload::step()
{
    // Clears the in-flight model a failed earlier step left behind.
    m_inFlight.reset();
    NotebookModel after = m_stored;
    // Counted on the entries view, not on the model.
    const int entries = m_entries.rowCount();
    // Odds in percent: 22 add (delete once the view holds kMostEntries rows), 33 edit, 8 delete,
    // 12 group swap, 13 settings, 12 search marks; edit and delete fall back to adding when there
    // are no rows.
    const int dice = pick(0, 99);
    if (dice < 22)
        entries >= kMostEntries ? removeEntry(after) : insertEntry(after);
    else if (dice < 55)
        entries == 0 ? insertEntry(after) : editEntry(after);
    else if (dice < 63)
        entries == 0 ? insertEntry(after) : removeEntry(after);
    else if (dice < 75)
        swapGroups(after);
    else if (dice < 88)
        postSettings(after);
    else
        markMatches(after);
    // Reached only when the operation returned, so stored() never includes a step that threw.
    m_stored = std::move(after);
    m_inFlight.reset();
    ++m_operations;
}

// Short, middling and long texts of Chinese and Latin characters; the long
// ones span several overflow pages.
QString StoreWorkload::text()
{
    // kind 0–10 (11 in 20) gives 0–200 characters, 11–16 (6 in 20) 200–3000, and 17–19 (3 in 20)
    // 3000–12000.
    const int kind = pick(0, 19);
    const int length = kind < 11 ? pick(0, 200) : kind < 17 ? pick(200, 3000) : pick(3000, 12000);
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i) {
        // Six in ten characters come from 0x4E00–0x9FA5, three in ten from printable ASCII
        // 0x21–0x7E, one in ten is a newline or a space.
        const int c = pick(0, 9);
        s += c < 6 ? QChar(pick(0x4E00, 0x9FA5)) : c < 9 ? QChar(pick(0x21, 0x7E)) : QChar(u"\n "[pick(0, 1)]);
    }
    return s;
}

qint64 StoreWorkload::anyGroup()
{
    if (m_stored.groups.isEmpty())
        throw std::logic_error("the notebook has no groups");
    // Returns a group's id, not its row.
    return m_stored.groups[pick(0, int(m_stored.groups.size()) - 1)].first;
}

int StoreWorkload::goToAnyEntry()
{
    // Rows count from 1; the uid is read back from the title, which crash::entryTitle built from
    // it.
    m_entries.goToRow(pick(1, m_entries.rowCount()));
    const int uid = crash::entryUid(m_entries.asText(kTitle));
    if (!m_stored.entries.count(uid))
        throw std::logic_error("the view shows an entry the model does not have");
    return uid;
}

void StoreWorkload::insertEntry(NotebookModel& after)
{
    // The uid is used up even if the step then fails, so a later insert never reuses it.
    const int uid = m_nextUid++;
    const NotebookModel::Entry entry{anyGroup(), crash::entryTitle(uid, QString::number(m_rng() % 100000)), text()};
    after.entries[uid] = entry;
    // Set before the views are touched, so a failure inside post() leaves the expected result
    // recorded.
    m_inFlight = after;
    m_lastOperation = QStringLiteral("adding entry %1").arg(uid);

    m_entries.append();
    m_entries.setValue(kGroup, entry.group);
    m_entries.setValue(kTitle, entry.title);
    m_entries.setValue(kText, entry.text);
    m_entries.post();
}

void StoreWorkload::editEntry(NotebookModel& after)
{
    const int uid = goToAnyEntry();
    NotebookModel::Entry& entry = after.entries[uid];
    // Never 0, so at least one field changes; 5, for example, changes text and group and keeps the
    // title.
    const int what = pick(1, 7);  // bits: text, title, group
    if (what & 1)
        entry.text = text();
    if (what & 2)
        entry.title = crash::entryTitle(uid, QString::number(m_rng() % 100000));
    if (what & 4)
        entry.group = anyGroup();
    m_inFlight = after;
    m_lastOperation = QStringLiteral("editing entry %1").arg(uid);

    // Only the changed columns are set, in the order text, title, group.
    m_entries.edit();
    if (what & 1)
        m_entries.setValue(kText, entry.text);
    if (what & 2)
        m_entries.setValue(kTitle, entry.title);
    if (what & 4)
        m_entries.setValue(kGroup, entry.group);
    m_entries.post();
}

void StoreWorkload::removeEntry(NotebookModel& after)
{
    const int uid = goToAnyEntry();
    after.entries.erase(uid);
    m_inFlight = after;
    m_lastOperation = QStringLiteral("deleting entry %1").arg(uid);

    m_entries.remove();
}

// The groups dialog's move up: the lower row's group goes into the upper row
// and the upper row's into the lower one, in one transaction.
void StoreWorkload::swapGroups(NotebookModel& after)
{
    const int rows = int(after.groups.size());
    if (rows < 2 || m_groups.rowCount() != rows)
        throw std::logic_error("the groups view and the model differ");
    // lower is a 1-based view row from 2 to rows, while the model is 0-based: with rows 3 and
    // lower 3, model items 1 and 2 are swapped, view rows 2 and 3.
    const int lower = pick(2, rows);
    after.groups.swapItemsAt(lower - 2, lower - 1);
    m_inFlight = after;
    m_lastOperation = QStringLiteral("swapping groups in rows %1 and %2").arg(lower - 1).arg(lower);

    store::swapGroupWithRowAbove(m_groups, lower);
}

void StoreWorkload::postSettings(NotebookModel& after)
{
    // The settings columns are set from these values by position, and the model keeps each one as
    // its toText().
    const std::vector<store::Value> values{pick(-50, 1900), pick(-50, 1000),    pick(300, 1900),   pick(200, 1000),
                                           pick(0, 1) == 1, pick(-2, 30),       text().left(40)};
    const QStringList& columns = crash::settingsColumns();
    after.settings.clear();
    for (const store::Value& value : values)
        after.settings << value.toText();
    m_inFlight = after;
    m_lastOperation = QStringLiteral("posting the settings");

    m_settings.first();
    m_settings.edit();
    for (int c = 0; c < columns.size(); ++c)
        m_settings.setValue(columns[c], values[std::size_t(c)]);
    m_settings.post();
}

// The search of one character of some entry (or any character) in a group.
void StoreWorkload::markMatches(NotebookModel& after)
{
    // A random character from the range, replaced below by one from a random entry's text if one
    // of eight tries finds a character in the same range.
    QString word = QChar(pick(0x4E00, 0x9FA5));
    if (!after.entries.empty()) {
        auto it = after.entries.begin();
        std::advance(it, pick(0, int(after.entries.size()) - 1));
        const QString& text = it->second.text;
        for (int tries = 0; tries < 8 && !text.isEmpty(); ++tries) {
            const QChar c = text[pick(0, int(text.size()) - 1)];
            if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5) {
                word = c;
                break;
            }
        }
    }
    const qint64 group = anyGroup();
    // Every entry is rewritten, so marks from an earlier search are cleared outside the chosen
    // group or where the word is absent.
    for (auto& [uid, entry] : after.entries)
        entry.marked = entry.group == group && (entry.title.contains(word) || entry.text.contains(word));
    m_inFlight = after;
    m_lastOperation = QStringLiteral("marking the matches of %1 in group %2").arg(word).arg(group);

    store::entrysearch::markMatches(m_entries, group, word);
}
