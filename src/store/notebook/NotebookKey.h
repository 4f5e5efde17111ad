#pragma once

#include "store/engine/ConnectionSettings.h"

#include <QString>

namespace store {

// The database password of a notebook's data file: MJJX_DATA_PASSWORD from
// the environment when set, otherwise the value the build was configured
// with. It is never logged or shown.
QString dataPassword();

// The connection text of a notebook's data file (see connectionText).
QString connectionTextFor(const QString& dataFile, const QString& password = dataPassword(),
                          Access access = Access::ReadWrite);

}  // namespace store
