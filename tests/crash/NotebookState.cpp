/*
 * Reads the file's state and replays a writer's protocol lines. readState reduces the file to
 * fingerprints and flags rows that cannot be there. WriterReport::replay walks the lines a killed
 * writer printed; through AnnouncedWrite::parse and appliedTo it folds each confirmed write into
 * the start state and keeps the one announced but unconfirmed write as inFlight. The test then
 * accepts the file when it equals confirmed, or inFlight applied to confirmed. differenceTo turns
 * a mismatch into a message.
 */
#include "NotebookState.h"

#include "WriterProtocol.h"
#include "support/TestNotebook.h"

#include <QSet>

// Checks groups, then settings, then this side's entries in uid order, then entries only `other`
// has, and reports only the first mismatch; it returns "no difference" when the states are equal.
QString NotebookState::differenceTo(const NotebookState& other) const
{
    if (groups != other.groups)
        return QStringLiteral("the groups list differs");
    if (settings != other.settings)
        return QStringLiteral("the settings row differs");
    for (const auto& [uid, fp] : entries) {
        const auto it = other.entries.find(uid);
        if (it == other.entries.end())
            return QStringLiteral("entry %1 is only on one side").arg(uid);
        if (it->second != fp)
            return QStringLiteral("entry %1 differs").arg(uid);
    }
    for (const auto& [uid, fp] : other.entries) {
        if (!entries.count(uid))
            return QStringLiteral("entry %1 is only on one side").arg(uid);
    }
    return QStringLiteral("no difference");
}

NotebookState readState(TestNotebook& notebook, QStringList* problems)
{
    NotebookState state;
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 分组, 标题, 内容 FROM 墨笺锦匣 ORDER BY rowid"))) {
        const int uid = crash::entryUid(row[1]);
        // A negative uid means a title the writer does not make; emplace fails on a second row of
        // the same uid, which is then reported rather than overwriting the first.
        if (uid < 0)
            *problems << QStringLiteral("an entry the writer did not make: %1").arg(row[1].left(40));
        else if (!state.entries.emplace(uid, crash::fingerprint(row)).second)
            *problems << QStringLiteral("entry %1 is there twice").arg(uid);
    }

    QList<QPair<QString, QString>> groups;
    QSet<QString> ids;
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT fz, 分组 FROM 分组 ORDER BY rowid"))) {
        groups.append({row[0], row[1]});
        // A repeated id is reported, but the row still goes into the fingerprint, so the groups
        // comparison also sees it.
        if (ids.contains(row[0]))
            *problems << QStringLiteral("two groups with id %1: a group move was stored by half").arg(row[0]);
        ids.insert(row[0]);
    }
    state.groups = crash::groupsFingerprint(groups);

    QStringList columns;
    for (const QString& column : crash::settingsColumns())
        columns << QStringLiteral("\"%1\"").arg(column);
    const QList<QStringList> settings = notebook.rows(
        QStringLiteral("SELECT %1 FROM 初始化 ORDER BY rowid LIMIT 1").arg(columns.join(QLatin1String(", "))));
    if (settings.size() != 1)
        *problems << QStringLiteral("the settings row is missing");
    else
        state.settings = crash::fingerprint(settings.first());
    return state;
}

std::optional<AnnouncedWrite> AnnouncedWrite::parse(const QByteArray& line)
{
    const QList<QByteArray> parts = line.split(' ');
    // "W C" has only two parts, so it is matched before the three-part rule below.
    if (line == "W C") {
        AnnouncedWrite compaction;
        compaction.kind = 'C';
        return compaction;
    }
    if (parts.size() < 3 || parts[0] != "W" || parts[1].size() != 1)
        return std::nullopt;
    AnnouncedWrite write;
    write.kind = parts[1][0];
    bool ok = true;
    // "W E 17 abc" gives kind E, uid 17 and fingerprint abc; E needs exactly four parts, X takes a
    // uid, G and S take a fingerprint, and any other kind or a non-numeric uid is rejected.
    switch (write.kind) {
    case 'E':
        if (parts.size() != 4)
            return std::nullopt;
        write.uid = parts[2].toInt(&ok);
        write.fingerprint = parts[3];
        break;
    case 'X':
        write.uid = parts[2].toInt(&ok);
        break;
    case 'G':
    case 'S':
        write.fingerprint = parts[2];
        break;
    default:
        return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return write;
}

NotebookState AnnouncedWrite::appliedTo(NotebookState state) const
{
    // The state is taken by value, so the caller's copy is untouched; 'C' falls through and
    // returns it unchanged.
    switch (kind) {
    case 'E': state.entries[uid] = fingerprint; break;
    case 'X': state.entries.erase(uid); break;
    case 'G': state.groups = fingerprint; break;
    case 'S': state.settings = fingerprint; break;
    }
    return state;
}

// For the lines "W E 3 f", "D", "W X 3": confirmed gains entry 3 with fingerprint f,
// confirmedWrites becomes 1, and inFlight is the deletion of 3.
WriterReport WriterReport::replay(const NotebookState& start, const QList<QByteArray>& lines)
{
    WriterReport report;
    report.confirmed = start;
    for (const QByteArray& line : lines) {
        // "R" lines carry no write and are skipped.
        if (line == "R")
            continue;
        if (line == "D") {
            if (!report.inFlight) {
                report.problems << QStringLiteral("a confirmation without an announced write");
                continue;
            }
            report.confirmed = report.inFlight->appliedTo(report.confirmed);
            // A confirmed compaction counts apart from writes, though appliedTo leaves the state
            // as it was.
            ++(report.inFlight->kind == 'C' ? report.confirmedCompactions : report.confirmedWrites);
            report.inFlight.reset();
            continue;
        }
        const std::optional<AnnouncedWrite> write = AnnouncedWrite::parse(line);
        if (!write)
            report.problems << QStringLiteral("a line the writer should not write: %1").arg(QString::fromUtf8(line));
        else if (report.inFlight)
            report.problems << QStringLiteral("a write announced before the one before was confirmed");
        else
            report.inFlight = write;
    }
    return report;
}
