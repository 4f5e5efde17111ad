#pragma once

#include <optional>

struct sqlite3;

namespace store {

class Connection;

// Everything written between its start and commit() lands together or not at
// all; without commit() it rolls back when it goes out of scope. It takes the
// write lock at its start, so what is read inside it is still what the file
// holds when it commits: another program waits, or fails, meanwhile.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    explicit Transaction(sqlite3* db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DataError when the file refuses it; the transaction then rolls
    // back when it goes out of scope.
    void commit();

    // A transaction of its own, unless the caller's is open already (a write
    // of several rows): what is read and written then lands together with
    // the rest of the caller's write.
    static std::optional<Transaction> unlessOpen(Connection& connection);
    static std::optional<Transaction> unlessOpen(sqlite3* db);

private:
    sqlite3* m_db;
    bool m_open = true;
};

}  // namespace store
