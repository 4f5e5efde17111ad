#pragma once

#include "store/notebook/NotebookKey.h"

#include <QString>

namespace store {

// What a new notebook holds: the four tables, the user 用户 with no password,
// the groups 全部 and 笔记 and the window as designed. Its one source is the
// schema script schema/mjjx.sql, compiled into the program.
QString deliveredSchema();

// Makes a new data file at `path` from a schema script (CREATE and INSERT
// statements), keyed with `password`, readable and writable by its owner
// alone. It appears whole or not at all: written under a name of its own
// beside the target, forced to the disk, renamed into place and the folder
// flushed. Throws DataError, also when a file is already there: an existing
// notebook is never replaced.
void createDataFile(const QString& path, const QString& schemaSql = deliveredSchema(),
                    const QString& password = dataPassword());

}  // namespace store
