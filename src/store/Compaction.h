#pragma once

#include <QString>

#include <functional>

namespace store {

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

// Rewrites the data file without its free space, in place. The file must not
// be open in this program (disconnect first): the copy takes the data file's
// name, and a connection left open would go on using the old file.
//
// A work file left over from an earlier, interrupted run is removed first.
// The compacted copy is written to `workFile` with the same password and
// cipher settings, flushed to the disk and checked (it opens with the
// password; same schema, same rows per table with the same row ids; the
// groups in the same order with the same contents); only then is it renamed
// over the data file in one atomic step. The copy keeps the data file's
// permissions.
//
// Throws DataError saying which step failed. Whatever fails, the data file is
// left as it was and the work file is removed.
void compactDataFile(const QString& dataFile, const QString& workFile, const QString& password,
                     const CompactionProbe& probe = {});

}  // namespace store
