#pragma once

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

private:
    sqlite3* m_db;
    bool m_open = true;
};

}  // namespace store
