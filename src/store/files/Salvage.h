#pragma once

#include <QDate>
#include <QString>

namespace store {

// What a repaired copy of a damaged notebook holds.
struct SalvageResult {
    QString path;
    qint64 entriesKept = 0;
    qint64 entriesLost = 0;  // -1: some, the damaged file cannot tell how many
    qint64 otherRowsLost = 0;  // groups, the user row, the settings row; -1 as above
};

// Where the repaired copy of `dataFile` goes: beside it, as
// <name>-修复-YYYYMMDD.dat, or with -2, -3 ... added when that name is taken.
QString salvagePathFor(const QString& dataFile, const QDate& day);

// Makes a repaired copy of a damaged notebook beside it: a new data file with
// the same password holding every entry, group, user row and settings row
// that can be read (with their row ids, so that the groups keep their order),
// checked with the engine's integrity check. The damaged file is only read.
// Throws DataError, leaving no copy behind, when the copy cannot be made.
SalvageResult salvageDataFile(const QString& dataFile, const QString& password,
                              const QDate& day = QDate::currentDate());

}  // namespace store
