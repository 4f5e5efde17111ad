#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

// What a compaction checks its copy against: the data file's schema, user
// version, and per table the row count and the row ids in order (for the
// groups every value too, as their order is the list's order).
namespace store::compactioncheck {

struct TableFingerprint {
    QString name;
    qint64 rows = 0;
    QByteArray rowids;
    QByteArray values;
};

struct Fingerprint {
    QList<QStringList> schema;
    qint64 userVersion = 0;
    std::vector<TableFingerprint> tables;
};

Fingerprint fingerprint(sqlite3* db);

// Empty when the copy holds what the data file holds; otherwise what differs.
QString difference(const Fingerprint& data, const Fingerprint& copy);

}  // namespace store::compactioncheck
