/*
 * Verifies transaction boundaries on a connection, both through direct start, commit and rollback
 * calls and through TransactionGuard. The tests insert keys into tables in two schemas, provoke
 * duplicate-key errors and count what remains. A guard that starts the transaction owns its
 * outcome; one created inside an active transaction leaves the outcome to the owner.
 */
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/TransactionGuard.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kalvo::db;
using kalvo::test::TestDatabase;

namespace {

class TransactionTest : public kalvo::test::BackendParam {
protected:
    void SetUp() override
    {
        BackendParam::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TestDatabase::ensureSchema(db(), "kalvo_fis");
        TestDatabase::ensureSchema(db(), "kalvo_fin");
        db().executeScript("CREATE TABLE kalvo_fis.teste_tx (id NUMERIC(10) PRIMARY KEY)");
        db().executeScript("CREATE TABLE kalvo_fin.teste_tx2 (id NUMERIC(10) PRIMARY KEY)");
    }
    // Takes the connection as an argument so that a test can count through a second one.
    static std::int64_t count(Database& d, const char* table)
    {
        return d.execute(std::string("SELECT COUNT(*) FROM ") + table).rows.at(0).at(0).asInt64();
    }
    void insert(double id, const char* table = "kalvo_fis.teste_tx")
    {
        db().execute(std::string("INSERT INTO ") + table + " (id) VALUES (:id)", {{"id", id}});
    }
};

TEST_P(TransactionTest, OutsideATransactionEachStatementIsVisibleToAnotherConnectionAtOnce)
{
    insert(1);
    EXPECT_FALSE(db().inTransaction());
    // A separate connection sees committed rows only, so finding the row proves that the insert
    // was committed on its own.
    auto other = Database::open(testDatabase().url());
    EXPECT_EQ(count(*other, "kalvo_fis.teste_tx"), 1);
}

TEST_P(TransactionTest, RollbackAfterAFailedStatementLeavesNothingInAnySchema)
{
    db().startTransaction();
    EXPECT_TRUE(db().inTransaction());
    // Starting twice is an error, not a nested transaction, and the first one stays active.
    EXPECT_THROW(db().startTransaction(), DatabaseError);
    insert(1);
    insert(1, "kalvo_fin.teste_tx2");
    EXPECT_THROW(insert(1), DatabaseError);
    EXPECT_TRUE(db().inTransaction()) << "a failed statement must not end the transaction silently";
    db().rollback();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(count(db(), "kalvo_fis.teste_tx"), 0);
    EXPECT_EQ(count(db(), "kalvo_fin.teste_tx2"), 0);
    EXPECT_THROW(db().commit(), DatabaseError); // nothing to commit
}

TEST_P(TransactionTest, CommitSpansSchemasAndPostgresRefusesToCommitAnAbortedTransaction)
{
    db().startTransaction();
    insert(1);
    insert(2, "kalvo_fin.teste_tx2");
    db().commit();
    EXPECT_EQ(count(db(), "kalvo_fis.teste_tx") + count(db(), "kalvo_fin.teste_tx2"), 2);

    // What follows depends on PostgreSQL refusing further work after an error inside a
    // transaction, so other backends stop here.
    if (db().kind() != Database::Kind::PostgreSql)
        return;
    db().startTransaction();
    insert(3);
    EXPECT_THROW(insert(1), DatabaseError);
    // Key 4 is new and would normally be accepted; it fails because the duplicate key 1 has
    // already aborted the transaction.
    EXPECT_THROW(insert(4), DatabaseError) << "statements after a failure must fail on PostgreSQL";
    // The failed commit still ends the transaction. Key 3 is discarded with it, and the count
    // stays at the 1 row committed earlier.
    EXPECT_THROW(db().commit(), DatabaseError);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(count(db(), "kalvo_fis.teste_tx"), 1);
}

TEST_P(TransactionTest, GuardStartsOnlyWhenNoneIsActive)
{
    {
        TransactionGuard outer(db());
        EXPECT_TRUE(outer.startedHere());
        insert(1);
        {
            TransactionGuard inner(db());
            EXPECT_FALSE(inner.startedHere());
            insert(2);
            // After this call the transaction is still open, and both rows vanish when outer is
            // destroyed without a commit.
            inner.commit(); // the outer owner decides
            EXPECT_TRUE(db().inTransaction());
        }
        EXPECT_TRUE(db().inTransaction());
    } // outer left without commit: everything goes
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(count(db(), "kalvo_fis.teste_tx"), 0);

    {
        TransactionGuard tx(db());
        insert(5);
        tx.commit();
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(count(db(), "kalvo_fis.teste_tx"), 1);

    try {
        TransactionGuard tx(db());
        insert(6);
        // The guard is destroyed during unwinding, before the handler runs, and rolls key 6 back.
        // The row left afterwards is key 5 from the previous block.
        insert(5); // duplicate: the error passes through the guard
        tx.commit();
        FAIL() << "deveria falhar";
    } catch (const DatabaseError&) {
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(count(db(), "kalvo_fis.teste_tx"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, TransactionTest, kalvo::test::allBackends(), kalvo::test::backendName);

} // namespace
