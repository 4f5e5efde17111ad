#pragma once

#include "store/LargeMemory.h"
#include "store/Value.h"

#include <vector>

namespace store {

// A table held column by column: the cells of each column in stored order.
using CellColumn = std::vector<Value, LargeAllocator<Value>>;
using CellColumns = std::vector<CellColumn>;

}  // namespace store
