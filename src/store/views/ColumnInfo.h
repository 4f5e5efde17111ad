#pragma once

#include <QString>

#include <vector>

namespace store {

// A column of a table as a view reads it.
struct ColumnInfo {
    QString name;
    bool numeric = false;  // declared INTEGER or BOOLEAN: compared as a number
};

// Whether two names name the same column: column names are compared without
// regard to letter case, as SQLite compares them.
bool sameColumn(const QString& a, const QString& b);
// The index of the column named `name` among `columns`, -1 when there is none.
int findColumn(const std::vector<ColumnInfo>& columns, const QString& name);

}  // namespace store
