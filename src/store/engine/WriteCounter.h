#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <unordered_map>

struct sqlite3;

namespace store {

// Counts the rows one connection writes, table by table, through SQLite's
// update hook. A write the hook does not see (a table emptied in one step, a
// table without rowid, a statement that failed half-way) is found by
// comparing with the connection's own total of changes, and then counts as a
// write into every table; so does every rollback, which takes back writes
// that were counted.
class WriteCounter {
public:
    void attach(sqlite3* db);
    void detach();
    qint64 writes(const QString& table);

private:
    static void onWrite(void* self, int operation, const char* database, const char* table, long long rowid);
    static void onRollback(void* self);
    static std::string key(const QString& table);

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, qint64> m_perTable;
    qint64 m_hooked = 0;       // rows the hook saw, all tables
    qint64 m_checkedTotal = 0;  // the connection's total at the last check
    qint64 m_checkedHooked = 0;
    qint64 m_unseen = 0;  // grows with every check that found writes the hook missed
};

}  // namespace store
