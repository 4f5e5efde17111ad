// A second process on a data file, driven by the crash tests. It reaches the
// file only through the store, keyed with the password from the environment
// (never from its command line).
//
//   crash_writer churn <data file> <seed>
//     Waits for "go" on stdin (so that it can be started ahead of time), then
//     stores edits in a loop until it is killed: entries inserted, edited,
//     moved to another group and deleted; groups moved (two row writes in one
//     transaction), added (the id read and the row written in one
//     transaction) and deleted; the settings row posted. Each write is announced before
//     it starts and confirmed after it returned (see WriterProtocol.h).
//
//   crash_writer compact <data file> <seed>
//     The same, with a compaction of the data file after every third write:
//     disconnected, rewritten, connected again, as the main window does it.
//
//   crash_writer contend <data file> <title> <rounds> <hold ms>
//     Takes turns with the test process on one file, storing the entry
//     titled <title> and adding groups; see TwoWritersTest.

#include "WriterProtocol.h"

#include "store/notebook/NotebookConnection.h"
#include "store/files/Compaction.h"
#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/notebook/GroupList.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "store/engine/Transaction.h"

#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <random>
#include <string>

namespace {

using namespace store::schema;
using entries::kGroup;
using entries::kText;
using entries::kTitle;

// One line in one write(2), so that the reader never sees half of it unless
// the process died inside the call.
void report(const QByteArray& line)
{
    const QByteArray out = line + '\n';
    const char* p = out.constData();
    qsizetype left = out.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, std::size_t(left));
        if (n <= 0)
            std::exit(4);
        p += n;
        left -= n;
    }
}

class Churn {
public:
    Churn(const QString& file, quint64 seed, bool compacting) : m_file(file), m_compacting(compacting), m_rng(seed)
    {
        m_connection.setConnectionText(store::connectionTextFor(file));
        openViews();
        for (int row = 1; row <= m_entries.rowCount(); ++row) {
            m_entries.goToRow(row);
            m_nextUid = std::max(m_nextUid, crash::entryUid(m_entries.asText(kTitle)) + 1);
        }
        for (const auto& group : groupsList())
            m_groupIds << group.first.toInt();
    }

    [[noreturn]] void run()
    {
        report("R");
        for (;;) {
            if (m_compacting && m_sequence % 4 == 3) {
                compact();
                ++m_sequence;
                continue;
            }
            const int dice = pick(0, 99);
            if (dice < 25)
                m_entries.rowCount() >= kMostEntries ? removeEntry() : insertEntry();
            else if (dice < 60)
                m_entries.rowCount() == 0 ? insertEntry() : editEntry();
            else if (dice < 70)
                m_entries.rowCount() == 0 ? insertEntry() : removeEntry();
            else if (dice < 80)
                moveGroup();
            else if (dice < 85)
                m_groups.rowCount() >= kMostGroups ? removeGroup() : addGroup();
            else
                postSettings();
            ++m_sequence;
        }
    }

private:
    static constexpr int kMostEntries = 24;
    static constexpr int kMostGroups = 10;

    void openViews()
    {
        m_connection.connect();
        m_entries.open();
        m_groups.open();
        m_settings.open();
    }

    void compact()
    {
        report("W C");
        m_connection.disconnect();
        store::compactDataFile(m_file, store::workFilePath(m_file), store::dataPassword());
        openViews();
        report("D");
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

    // Short, middling and long texts; the long ones span several overflow pages.
    QString text()
    {
        const int kind = pick(0, 19);
        const int length = kind < 10 ? pick(0, 200) : kind < 17 ? pick(200, 3000) : pick(3000, 12000);
        QString s;
        s.reserve(length + 8);
        for (int i = 0; i < length; ++i) {
            const int c = pick(0, 99);
            if (c < 55)
                s += QChar(pick(0x4E00, 0x9FA5));
            else if (c < 90)
                s += QChar(pick(0x21, 0x7E));
            else if (c < 96)
                s += QLatin1Char(' ');
            else if (c < 99)
                s += QLatin1Char('\n');
            else
                s += QString::fromUcs4(std::u32string(1, char32_t(pick(0x1F600, 0x1F64F))).data(), 1);
        }
        return s;
    }

    QString tag() { return QStringLiteral("第%1版").arg(m_sequence); }

    QByteArray entryFingerprint() const
    {
        return crash::fingerprint({m_entries.asText(kGroup), m_entries.asText(kTitle), m_entries.asText(kText)});
    }

    void insertEntry()
    {
        const int uid = m_nextUid++;
        m_entries.append();
        m_entries.setValue(kGroup, m_groupIds[pick(0, int(m_groupIds.size()) - 1)]);
        m_entries.setValue(kTitle, crash::entryTitle(uid, tag()));
        m_entries.setValue(kText, text());
        report("W E " + QByteArray::number(uid) + ' ' + entryFingerprint());
        m_entries.post();
        report("D");
    }

    void editEntry()
    {
        m_entries.goToRow(pick(1, m_entries.rowCount()));
        const int uid = crash::entryUid(m_entries.asText(kTitle));
        m_entries.edit();
        const int what = pick(1, 7);  // bits: text, title, group
        if (what & 1)
            m_entries.setValue(kText, text());
        if (what & 2)
            m_entries.setValue(kTitle, crash::entryTitle(uid, tag()));
        if (what & 4)
            m_entries.setValue(kGroup, m_groupIds[pick(0, int(m_groupIds.size()) - 1)]);
        report("W E " + QByteArray::number(uid) + ' ' + entryFingerprint());
        m_entries.post();
        report("D");
    }

    void removeEntry()
    {
        m_entries.goToRow(pick(1, m_entries.rowCount()));
        const int uid = crash::entryUid(m_entries.asText(kTitle));
        report("W X " + QByteArray::number(uid));
        m_entries.remove();
        report("D");
    }

    QList<QPair<QString, QString>> groupsList()
    {
        QList<QPair<QString, QString>> rows;
        for (int row = 1; row <= m_groups.rowCount(); ++row) {
            m_groups.goToRow(row);
            rows.append({m_groups.asText(groups::kId), m_groups.asText(groups::kName)});
        }
        return rows;
    }

    // The groups dialog's move: the lower row's group goes into the upper row
    // and the upper row's into the lower one, both in one transaction.
    void moveGroup()
    {
        if (m_groups.rowCount() < 2)
            return;
        QList<QPair<QString, QString>> after = groupsList();
        const int lower = pick(2, m_groups.rowCount());
        after.swapItemsAt(lower - 2, lower - 1);
        report("W G " + crash::groupsFingerprint(after));
        store::swapGroupWithRowAbove(m_groups, lower);
        report("D");
    }

    // The groups dialog's add. This process is the file's only writer, so the
    // id the add will take is known before.
    void addGroup()
    {
        const std::optional<int> id = store::nextFreeGroupId(m_connection);
        if (!id)
            return;
        const QString name = QStringLiteral("组") + tag();
        QList<QPair<QString, QString>> after = groupsList();
        after.append({QString::number(*id), name});
        report("W G " + crash::groupsFingerprint(after));
        if (store::addGroup(m_groups, name) != id) {
            std::fprintf(stderr, "crash_writer: the new group did not get id %d\n", *id);
            std::exit(5);
        }
        m_groupIds << *id;
        report("D");
    }

    // The groups dialog's delete, of any group but the last few.
    void removeGroup()
    {
        QList<QPair<QString, QString>> after = groupsList();
        const int row = pick(1, m_groups.rowCount());
        after.removeAt(row - 1);
        m_groups.goToRow(row);
        const int id = int(m_groups.asInteger(groups::kId));
        report("W G " + crash::groupsFingerprint(after));
        m_groups.remove();
        if (m_groupIds.size() > 1)
            m_groupIds.removeOne(id);
        report("D");
    }

    void postSettings()
    {
        m_settings.first();
        m_settings.edit();
        m_settings.setValue(settings::kLeft, pick(-50, 1900));
        m_settings.setValue(settings::kTop, pick(-50, 1000));
        m_settings.setValue(settings::kWidth, pick(300, 1900));
        m_settings.setValue(settings::kHeight, pick(200, 1000));
        m_settings.setValue(settings::kWordWrap, pick(0, 1) == 1);
        m_settings.setValue(settings::kRowOffset, pick(-2, 30));
        m_settings.setValue(settings::kSearchText, text().left(40));
        QStringList values;
        for (const QString& column : crash::settingsColumns())
            values << m_settings.asText(column);
        report("W S " + crash::fingerprint(values));
        m_settings.post();
        report("D");
    }

    QString m_file;
    bool m_compacting;
    std::mt19937_64 m_rng;
    store::NotebookConnection m_connection;
    store::TableView m_entries{m_connection, kEntriesTable};
    store::TableView m_groups{m_connection, kGroupsTable};
    store::TableView m_settings{m_connection, kSettingsTable};
    QList<int> m_groupIds;
    int m_nextUid = 1;
    quint64 m_sequence = 0;
};

// Takes turns with the test process, which writes another row of the same
// file. Each round: this process holds the write lock for `hold` ms while the
// test writes (the test waits); then, while the test holds the lock (and adds
// a group under it), this process adds a group (it waits) and stores its
// entry. Lines: "L <round>" holding the lock, "D <round>" released,
// "P <round> <ms> <id>" its own writes returned, after <ms>, the new group
// having the id <id>. It waits for "go" on stdin before each of its writes.
int contend(const QString& file, const QString& title, int rounds, int hold)
{
    store::NotebookConnection connection;
    connection.setConnectionText(store::connectionTextFor(file));
    connection.connect();
    store::TableView entries(connection, kEntriesTable);
    store::TableView groups(connection, kGroupsTable);
    entries.open();
    groups.open();
    if (!entries.locate(kTitle, title)) {
        std::fprintf(stderr, "crash_writer: no entry titled %s\n", qPrintable(title));
        return 2;
    }
    report("R");
    std::string command;
    for (int round = 1; round <= rounds; ++round) {
        {
            store::Transaction transaction(connection);
            entries.edit();
            entries.setValue(kText, QStringLiteral("%1 锁住时第%2次").arg(title).arg(round));
            entries.post();
            report("L " + QByteArray::number(round));
            QThread::msleep(hold);
            transaction.commit();
        }
        report("D " + QByteArray::number(round));

        if (!std::getline(std::cin, command) || command != "go")
            return 3;
        QElapsedTimer waited;
        waited.start();
        const std::optional<int> id = store::addGroup(groups, QStringLiteral("%1组%2").arg(title).arg(round));
        entries.edit();
        entries.setValue(kText, QStringLiteral("%1 第%2次").arg(title).arg(round));
        entries.post();
        report("P " + QByteArray::number(round) + ' ' + QByteArray::number(waited.elapsed()) + ' '
               + QByteArray::number(id.value_or(-1)));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if ((mode == "churn" || mode == "compact") && argc == 4) {
            std::string go;
            if (!std::getline(std::cin, go) || go != "go")
                return 3;
            Churn(QString::fromLocal8Bit(argv[2]), std::stoull(argv[3]), mode == "compact").run();
        }
        if (mode == "contend" && argc == 6)
            return contend(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]), std::stoi(argv[4]),
                           std::stoi(argv[5]));
    } catch (const store::DataError& e) {
        std::fprintf(stderr, "crash_writer: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: crash_writer churn|compact <data file> <seed>\n"
                 "       crash_writer contend <data file> <title> <rounds> <hold ms>\n");
    return 2;
}
