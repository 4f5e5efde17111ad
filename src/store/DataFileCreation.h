#pragma once

#include <QString>

namespace store {

// Makes a new data file at `path` from a schema script (CREATE and INSERT
// statements), keyed with `password`. The file is written beside the target
// and renamed into place only when complete. Throws DataError, also when a
// file is already there: an existing notebook is never replaced.
void createDataFile(const QString& path, const QString& schemaSql, const QString& password);

}  // namespace store
