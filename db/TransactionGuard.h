#pragma once

#include "db/Database.h"

namespace kalvo::db {

// "Start a transaction unless one is active": the operation commits at the end only if it started the
// transaction; otherwise the outer owner decides. The destructor rolls back when this guard started the
// transaction and commit() was not reached (an error passed).
class TransactionGuard {
public:
    explicit TransactionGuard(Database& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // Commits when this guard started the transaction; otherwise does nothing. Throws DatabaseError.
    void commit();
    bool startedHere() const { return started_; }

private:
    Database& db_;
    bool started_ = false;
    bool done_ = false;
};

} // namespace kalvo::db
