#pragma once

#include <functional>
#include <initializer_list>

namespace store {

class TableView;

// Runs `write`, which writes through `views` (all on one connection), in one
// transaction: it lands whole or not at all. When it fails, the rollback has
// taken back what the views already show of it, so each view is read again
// from the file and put back on the row number it had; then the error goes on
// to the caller. A view that cannot be read again stays closed, showing
// nothing the file does not hold; the first error is the one reported.
void writeTogether(std::initializer_list<TableView*> views, const std::function<void()>& write);

}  // namespace store
