/*
 * Column names are matched without regard to case, using Qt's comparison. findColumn scans the
 * columns in order and returns the first match, so among duplicate names the earliest one wins.
 */
#include "store/views/ColumnInfo.h"

namespace store {

bool sameColumn(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int findColumn(const std::vector<ColumnInfo>& columns, const QString& name)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (sameColumn(columns[i].name, name))
            return int(i);
    }
    return -1;
}

}  // namespace store
