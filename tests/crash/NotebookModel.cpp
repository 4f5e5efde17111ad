/*
 * Builds the expected side of the crash checks. read loads the entries, groups, settings and marks
 * from the file into a NotebookModel. state reduces a model to the same fingerprints readState
 * makes, so a model and a file compare with NotebookState's ==. marked and readMarked give the
 * marked uids from the model and from the file.
 */
#include "NotebookModel.h"

#include "WriterProtocol.h"
#include "support/TestNotebook.h"

// Each entry is fingerprinted from its group as decimal text, title and text, the columns
// readState reads, so equal contents give equal fingerprints; groups keep list order, matching
// readState's rowid order.
NotebookState NotebookModel::state() const
{
    NotebookState state;
    for (const auto& [uid, entry] : entries)
        state.entries[uid] = crash::fingerprint({QString::number(entry.group), entry.title, entry.text});
    QList<QPair<QString, QString>> rows;
    for (const auto& [id, name] : groups)
        rows.append({QString::number(id), name});
    state.groups = crash::groupsFingerprint(rows);
    state.settings = crash::fingerprint(settings);
    return state;
}

QList<int> NotebookModel::marked() const
{
    QList<int> uids;
    // The map iterates uids ascending, so this list comes out sorted like readMarked's.
    for (const auto& [uid, entry] : entries) {
        if (entry.marked)
            uids << uid;
    }
    return uids;
}

NotebookModel NotebookModel::read(TestNotebook& notebook, QStringList* problems)
{
    NotebookModel model;
    // Rows whose title yields no uid are reported and skipped; a marked entry is one whose 筛选
    // column reads "1".
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 分组, 标题, 内容, 筛选 FROM 墨笺锦匣"))) {
        const int uid = crash::entryUid(row[1]);
        if (uid < 0)
            *problems << QStringLiteral("an entry the workload did not make: %1").arg(row[1].left(40));
        else
            model.entries[uid] = {row[0].toLongLong(), row[1], row[2], row[3] == QLatin1String("1")};
    }
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT fz, 分组 FROM 分组 ORDER BY rowid")))
        model.groups.append({row[0].toLongLong(), row[1]});

    QStringList columns;
    for (const QString& column : crash::settingsColumns())
        columns << QStringLiteral("\"%1\"").arg(column);
    const QList<QStringList> settings = notebook.rows(
        QStringLiteral("SELECT %1 FROM 初始化 ORDER BY rowid LIMIT 1").arg(columns.join(QLatin1String(", "))));
    // Without a settings row, settings stays empty and the problem is reported.
    if (settings.size() == 1)
        model.settings = settings.first();
    else
        *problems << QStringLiteral("the settings row is missing");
    return model;
}

QList<int> readMarked(TestNotebook& notebook)
{
    QList<int> uids;
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 WHERE 筛选 = 1")))
        uids << crash::entryUid(row[0]);
    // Sorted so the list compares equal to marked().
    std::sort(uids.begin(), uids.end());
    return uids;
}
