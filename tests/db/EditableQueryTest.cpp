#include "db/DatabaseError.h"
#include "db/EditableQuery.h"
#include "db/Query.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace kalvo::db;
using kalvo::test::TestDatabase;

namespace {

class EditableQueryTest : public kalvo::test::BackendParam {
protected:
    void SetUp() override
    {
        BackendParam::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TestDatabase::ensureSchema(db(), "kalvo_fis");
        db().executeScript("CREATE TABLE kalvo_fis.teste_ed (id NUMERIC(10) PRIMARY KEY, nome VARCHAR(50), "
                           "grupo NUMERIC(10))");
        db().executeScript("INSERT INTO kalvo_fis.teste_ed VALUES (1, 'um', 9)");
        db().executeScript("INSERT INTO kalvo_fis.teste_ed VALUES (2, 'dois', 9)");
        db().executeScript("INSERT INTO kalvo_fis.teste_ed VALUES (3, 'outro grupo', 8)");
        q = std::make_unique<EditableQuery>(db());
        q->setSql("SELECT id, nome FROM kalvo_fis.teste_ed WHERE grupo = :grupo ORDER BY id");
        q->param("grupo") = 9.0;
        // :grupo is no field: it comes from the select's parameter.
        q->setInsertSql("INSERT INTO kalvo_fis.teste_ed (id, nome, grupo) VALUES (:ID, :NOME, :grupo)");
        q->setModifySql("UPDATE kalvo_fis.teste_ed SET id = :ID, nome = :NOME WHERE id = :OLD_ID");
        q->setDeleteSql("DELETE FROM kalvo_fis.teste_ed WHERE id = :OLD_ID");
    }
    // "id:nome" of every row of the group, in key order, as stored.
    std::string stored()
    {
        std::string out;
        for (const auto& r : db().execute("SELECT id, nome FROM kalvo_fis.teste_ed WHERE grupo = 9 ORDER BY id").rows)
            out += r.at(0).asString() + ":" + r.at(1).asString() + " ";
        return out;
    }
    std::unique_ptr<EditableQuery> q;
};

TEST_P(EditableQueryTest, InsertEditDeleteAreAppliedWithOldValues)
{
    int scrolls = 0;
    std::vector<EditableQuery::Notify> notes;
    q->afterScroll = [&](EditableQuery&) { ++scrolls; };
    q->onChange = [&](EditableQuery::Notify n, std::size_t) { notes.push_back(n); };
    q->open();
    EXPECT_EQ(q->recordCount(), 2u);
    EXPECT_EQ(scrolls, 1);

    q->append();
    EXPECT_EQ(q->state(), EditableQuery::State::Insert);
    EXPECT_FALSE(q->isModified());
    q->setField("id", 10.0);
    q->setField("NOME", "dez");
    EXPECT_TRUE(q->isModified());
    q->post();

    q->first();
    q->edit();
    q->setField("id", 11.0); // the key itself changes: the update finds the row by OLD_ID
    q->setField("nome", "onze");
    EXPECT_DOUBLE_EQ(q->oldValue("id").asDouble(), 1.0);
    EXPECT_TRUE(q->isModified());
    q->post();

    q->moveTo(1);
    EXPECT_EQ(q->field("nome").asString(), "dois");
    q->deleteRow();

    EXPECT_EQ(q->pendingChanges().size(), 3u);
    EXPECT_EQ(stored(), "1:um 2:dois ") << "nothing is written before applyUpdates";
    q->applyUpdates();
    EXPECT_TRUE(q->pendingChanges().empty());
    EXPECT_EQ(stored(), "10:dez 11:onze ");
    EXPECT_EQ(db().execute("SELECT grupo FROM kalvo_fis.teste_ed WHERE id = 10").rows.at(0).at(0).asDouble(), 9.0);
    EXPECT_EQ(q->recordCount(), 2u);
    EXPECT_EQ(notes, (std::vector<EditableQuery::Notify>{EditableQuery::Notify::Reset, EditableQuery::Notify::RowInserted,
                                                         EditableQuery::Notify::RowChanged,
                                                         EditableQuery::Notify::RowRemoved}));
}

TEST_P(EditableQueryTest, BeforePostAbortCancelsSilentlyAndEditCanBeUndone)
{
    q->beforePost = [](EditableQuery& e) {
        if (e.field("nome").isNull())
            throw Abort();
    };
    q->open();
    q->append();
    q->setField("id", 20.0);
    EXPECT_NO_THROW(q->post());
    EXPECT_EQ(q->state(), EditableQuery::State::Insert) << "the refused row stays in edition";
    EXPECT_TRUE(q->pendingChanges().empty());
    q->cancel();
    EXPECT_EQ(q->recordCount(), 2u);

    q->edit();
    q->setField("nome", "mudado");
    q->cancel();
    EXPECT_EQ(q->field("nome").asString(), "um");
    EXPECT_TRUE(q->pendingChanges().empty());

    q->edit();
    q->setField("nome", Value("um")); // same text: not modified
    EXPECT_FALSE(q->isModified());
    q->cancel();
}

TEST_P(EditableQueryTest, FailedApplyKeepsThePendingListAndWritesNothing)
{
    q->open();
    q->append();
    q->setField("id", 30.0);
    q->setField("nome", "trinta");
    q->post();
    q->append();
    q->setField("id", 3.0); // key of the other group's row: the insert fails
    q->setField("nome", "repetido");
    q->post();
    EXPECT_THROW(q->applyUpdates(), DatabaseError);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(stored(), "1:um 2:dois ");
    EXPECT_EQ(q->pendingChanges().size(), 2u);
    q->clearPending();
    EXPECT_TRUE(q->pendingChanges().empty());
}

TEST_P(EditableQueryTest, AutoApplyWritesEachPostAtOnce)
{
    q->setAutoApply(true);
    q->open();
    q->edit();
    q->setField("nome", "UM");
    q->post();
    EXPECT_EQ(stored(), "1:UM 2:dois ");
    q->last();
    q->deleteRow();
    EXPECT_EQ(stored(), "1:UM ");
    EXPECT_TRUE(q->pendingChanges().empty());
}

// Opening again reads the select over the rows the query holds: what is stored now, whatever the rows held
// before (more of them, other texts, a change only in memory), and no pending change survives.
TEST_P(EditableQueryTest, OpenedAgainGivesTheStoredRowsOverTheRowsItHeld)
{
    q->open();
    q->edit();
    q->setField("nome", "alterado só na memória");
    q->post();
    ASSERT_EQ(q->pendingChanges().size(), 1u);

    const std::string longName(45, 'x');
    db().execute("UPDATE kalvo_fis.teste_ed SET nome = :nome WHERE id = 1", {{"nome", longName}});
    db().executeScript("DELETE FROM kalvo_fis.teste_ed WHERE id = 2");
    db().executeScript("INSERT INTO kalvo_fis.teste_ed VALUES (4, NULL, 9)");
    db().executeScript("INSERT INTO kalvo_fis.teste_ed VALUES (5, 'cinco', 9)");
    const struct {
        double grupo;
        std::vector<std::pair<double, Value>> rows; // id, nome
    } opens[] = {
        {9, {{1, Value(longName)}, {4, Value()}, {5, Value("cinco")}}},
        {8, {{3, Value("outro grupo")}}},
        {9, {{1, Value(longName)}, {4, Value()}, {5, Value("cinco")}}},
    };
    for (const auto& o : opens) {
        q->param("grupo") = o.grupo;
        q->open();
        EXPECT_TRUE(q->pendingChanges().empty());
        ASSERT_EQ(q->recordCount(), o.rows.size()) << o.grupo;
        for (std::size_t r = 0; r < o.rows.size(); ++r) {
            EXPECT_DOUBLE_EQ(q->value(r, 0).asDouble(), o.rows[r].first) << o.grupo;
            EXPECT_EQ(q->value(r, 1), o.rows[r].second) << o.grupo << " row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, EditableQueryTest, kalvo::test::allBackends(), kalvo::test::backendName);

} // namespace
