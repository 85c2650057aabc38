#include "db/TransactionGuard.h"

namespace kalvo::db {

TransactionGuard::TransactionGuard(Database& db) : db_(db)
{
    if (!db_.inTransaction()) {
        db_.startTransaction();
        started_ = true;
    }
}

TransactionGuard::~TransactionGuard()
{
    if (started_ && !done_) {
        try {
            db_.rollback();
        } catch (...) {
            // Already unwinding from the error that matters; a failed rollback ends with the connection.
        }
    }
}

void TransactionGuard::commit()
{
    if (started_ && !done_) {
        db_.commit(); // on failure the destructor rolls back what is left
        done_ = true;
    }
}

} // namespace kalvo::db
