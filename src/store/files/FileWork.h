#pragma once

#include <QtGlobal>

#include <functional>

namespace store {

// Told how far a long piece of work on plain files (an export, an import) has
// come: `done` of `total` steps. Returning false asks the work to stop as soon
// as it can.
using FileWorkProgress = std::function<bool(qint64 done, qint64 total)>;

}  // namespace store
