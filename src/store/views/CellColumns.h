#pragma once

#include "store/engine/LargeMemory.h"
#include "store/engine/Value.h"

#include <vector>

namespace store {

// A table held column by column: the cells of each column in stored order.
using CellColumn = std::vector<Value, LargeAllocator<Value>>;
using CellColumns = std::vector<CellColumn>;

}  // namespace store
