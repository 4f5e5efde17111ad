#pragma once

// A fixture of the layering check, never built: the engine reaching up into
// the views must fail the check.
#include "store/views/TableView.h"
