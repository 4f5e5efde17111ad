#pragma once

#include "store/engine/DataError.h"

#include <QString>

#include <functional>

namespace store {

// The work file of a compaction of `dataFile`: the same path ending in "da_"
// in place of its last three characters.
QString workFilePath(const QString& dataFile);

// The steps of a compaction, in their order.
enum class CompactionStep {
    Compact,  // write the compacted, encrypted copy to the work file
    Flush,    // force the work file to the disk
    Check,    // open the copy with the password and compare it with the data file
    Replace,  // rename the copy over the data file
};

// Called within each step just before its decisive action: before the copy
// is committed, before the flush, before the check reads the copy, before the
// rename. A test makes that step fail by throwing from it, or disturbs the
// work file to see that the check notices.
using CompactionProbe = std::function<void(CompactionStep)>;

// Another program uses the data file: the compaction has not started.
class DataFileInUse : public DataError {
public:
    DataFileInUse();
};

// Rewrites the data file without its free space, in place. The file must not
// be open in this program (disconnect first): the copy takes the data file's
// name, and a connection left open would go on using the old file.
//
// The compaction runs only while no other program uses the file: it takes
// the programs' mark on the file (UseMark) exclusively, and throws
// DataFileInUse, having touched nothing, while another program holds it.
// From before the copy until after the rename it also holds the data file's
// write lock, so no write of any program falls between the two.
//
// A work file, its journal and an SQLite super-journal left over from an
// earlier, killed run are removed first. The compacted copy is written to
// the work file with the same password and cipher settings, flushed to the
// disk and checked (it opens with the password; same schema, same rows per
// table with the same row ids; the groups in the same order with the same
// contents); only then is it renamed over the data file in one atomic step.
// The copy keeps the data file's permissions, and its owner where the system
// allows. When the data file is a symbolic link, its target is compacted and
// the link kept; the work file, named like `workFile`, then lies beside the
// target.
//
// Throws DataError saying which step failed. Whatever fails, the data file is
// left as it was and the work file is removed.
void compactDataFile(const QString& dataFile, const QString& workFile, const QString& password,
                     const CompactionProbe& probe = {});

}  // namespace store
