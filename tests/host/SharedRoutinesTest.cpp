#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/EditableQuery.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

using kalvo::db::Database;
using kalvo::db::DatabaseError;
using kalvo::db::DateTime;
using kalvo::db::SharedRoutines;
using kalvo::db::Value;

namespace {

class SharedRoutinesDb : public kalvo::test::BackendParam {
protected:
    void addCompany(double code, const std::string& name)
    {
        db().execute("insert into kalvo_fis.empresa (codigo_empresa, razao_social, cgc) values (:c, :n, :cgc)",
                     {{"c", code}, {"n", name}, {"cgc", "1122233300" + std::to_string(static_cast<int>(code))}});
    }
    void addSessionRow(const std::string& name, const std::string& value, double order)
    {
        db().execute("insert into kalvo.kalvo_session (name, c_value, n_value) values (:n, :v, :o)",
                     {{"n", name}, {"v", value}, {"o", order}});
    }
};

TEST_P(SharedRoutinesDb, NextSequenceValueTrimsTheNameInTheCallAndInTheError)
{
    const double a = SharedRoutines::NextSequenceValue(db(), "  kalvo_fis.sq_reinf_evento  ");
    EXPECT_EQ(SharedRoutines::NextSequenceValue(db(), "kalvo_fis.sq_reinf_evento"), a + 1);
    try {
        SharedRoutines::NextSequenceValue(db(), "  kalvo_fis.sq_nao_existe ");
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Sequence kalvo_fis.sq_nao_existe não existe!");
    }
}

TEST_P(SharedRoutinesDb, LookupValueGivesTheFirstRowOrNull)
{
    addCompany(1, "Alfa");
    addCompany(2, "Beta");
    addCompany(3, "Beta");
    struct Case {
        const char* column;
        const char* key;
        Value value;
        const char* condition;
        Value expected;
    };
    const Case cases[] = {
        {"razao_social", "codigo_empresa", 2.0, "", Value("Beta")},
        {"razao_social", "codigo_empresa", 9.0, "", Value()},
        {"codigo_empresa", "razao_social", "Beta", "", Value(2.0)},
        {"codigo_empresa", "razao_social", "Beta", "codigo_empresa > 2", Value(3.0)},
        {"codigo_empresa", "razao_social", "Beta", "codigo_empresa > 3", Value()},
        {"razao_social", "codigo_empresa", "1", "", Value("Alfa")},
        {"razao_social", "razao_social", "x' or '1'='1", "", Value()},
    };
    for (const auto& c : cases) {
        // Several rows: the statement has no order of its own, so ask for the lowest first.
        const std::string from = "(select * from kalvo_fis.empresa order by codigo_empresa) e";
        const Value got = SharedRoutines::LookupValue(db(), from, c.column, c.key, c.value, c.condition);
        if (c.expected.isNull())
            EXPECT_TRUE(got.isNull()) << c.column << " " << c.value.asString() << " " << c.condition;
        else
            EXPECT_EQ(got.asString(), c.expected.asString()) << c.column << " " << c.value.asString();
    }
}

TEST_P(SharedRoutinesDb, CompanyNameInUpperCaseAndAllCompaniesForZero)
{
    addCompany(4, "Comércio São João Ltda");
    EXPECT_EQ(SharedRoutines::CompanyName(db(), 4), "COMÉRCIO SÃO JOÃO LTDA");
    EXPECT_EQ(SharedRoutines::CompanyName(db(), 0), "<Todas>");
    EXPECT_EQ(SharedRoutines::CompanyName(db(), -3), "<Todas>");
}

TEST_P(SharedRoutinesDb, CompanyOfTheSessionBelongsToItsConnection)
{
    addCompany(7, "Gama");
    EXPECT_EQ(SharedRoutines::CurrentCompany(db()), 0);
    EXPECT_FALSE(SharedRoutines::CompanyLogo(db()).has_value());
    SharedRoutines::SetEmpresa(db(), 7);
    EXPECT_EQ(SharedRoutines::CurrentCompany(db()), 7);
    EXPECT_FALSE(SharedRoutines::CompanyLogo(db()).has_value()); // the company has no logo
    const std::string picture = backend() == kalvo::test::Backend::Sqlite ? "X'89504E470D0A00FF'"
                                                                          : "decode('89504e470d0a00ff', 'hex')";
    db().execute("update kalvo_fis.empresa set logotipo = " + picture + " where codigo_empresa = 7");
    EXPECT_EQ(SharedRoutines::CompanyLogo(db()).value_or(""), std::string("\x89PNG\r\n\0\xff", 8));

    auto other = Database::open(testDatabase().url());
    EXPECT_EQ(SharedRoutines::CurrentCompany(*other), 0);
    SharedRoutines::SetEmpresa(*other, 3);
    EXPECT_EQ(SharedRoutines::CurrentCompany(*other), 3);
    EXPECT_EQ(SharedRoutines::CurrentCompany(db()), 7);
}

TEST_P(SharedRoutinesDb, TakeSessionParametersHandsTheRowsOverOnce)
{
    addSessionRow("*BDE*USER NAME", "maria", 3);
    addSessionRow("*BDE*LANGUAGE", "2", 1);
    addSessionRow("*BDE*DEFAULT*BDE* COMPANY", "5", 2);
    addSessionRow("OUTRO", "fica", 0);

    EXPECT_EQ(SharedRoutines::TakeSessionParameters(db()), "LANGUAGE=2\nDEFAULT COMPANY=5\nUSER NAME=maria\n");
    EXPECT_EQ(SharedRoutines::TakeSessionParameters(db()), "");
    const auto left = db().execute("select name from kalvo.kalvo_session");
    ASSERT_EQ(left.rows.size(), 1u);
    EXPECT_EQ(left.rows[0][0].asString(), "OUTRO");
}

TEST_P(SharedRoutinesDb, AfterConnectStepsSetTheDefaultCompany)
{
    struct Case {
        std::vector<std::string> params;
        long long expected;
    };
    const Case cases[] = {
        {{"LANGUAGE=1", "DEFAULT COMPANY=5"}, 5},
        {{"default company= 12 "}, 12},
        {{"DEFAULT COMPANY=x"}, 1},
        {{"DEFAULT COMPANY="}, 1},
        {{}, 1},
    };
    for (const auto& c : cases) {
        auto conn = Database::open(testDatabase().url());
        SharedRoutines::RunAfterConnectSteps(*conn, c.params, "");
        EXPECT_EQ(SharedRoutines::CurrentCompany(*conn), c.expected) << (c.params.empty() ? "" : c.params.back());
    }
}

TEST_P(SharedRoutinesDb, RolePasswordMustMatchBeforeTheRoleIsEnabled)
{
    if (backend() != kalvo::test::Backend::PostgreSql)
        GTEST_SKIP() << "SQLite não tem papéis";
    db().executeScript("DO $$ BEGIN CREATE ROLE kalvo_user NOLOGIN; "
                       "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
    db().execute("SELECT kalvo.kalvo_define_senha_papel('kalvo_user', :s)", {{"s", "Segredo-1"}});

    for (const char* wrong : {"", "segredo-1", "Segredo-1 "}) {
        auto conn = Database::open(testDatabase().url());
        try {
            SharedRoutines::RunAfterConnectSteps(*conn, {}, wrong);
            ADD_FAILURE() << "accepted '" << wrong << "'";
        } catch (const DatabaseError& e) {
            EXPECT_STREQ(e.what(), "Senha do papel KALVO_USER não confere.");
        }
        EXPECT_NE(conn->execute("select current_user as u").rows[0][0].asString(), "kalvo_user");
    }
    auto conn = Database::open(testDatabase().url());
    SharedRoutines::RunAfterConnectSteps(*conn, {"DEFAULT COMPANY=4"}, "Segredo-1");
    EXPECT_EQ(conn->execute("select current_user as u").rows[0][0].asString(), "kalvo_user");
    EXPECT_NE(SharedRoutines::DatabaseUser(*conn), "kalvo_user"); // the login user, not the role
    EXPECT_EQ(SharedRoutines::CurrentCompany(*conn), 4);
    // The password is kept only as a salted hash.
    const auto kept = db().execute("select sal, hash from kalvo.kalvo_papel_senha where papel = 'kalvo_user'");
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(kept.rows[0][1].asString().size(), 64u);
    EXPECT_EQ(kept.rows[0][1].asString().find("Segredo"), std::string::npos);
}

TEST_P(SharedRoutinesDb, IsRecordModifiedFollowsTheEditState)
{
    kalvo::db::EditableQuery q(db());
    EXPECT_FALSE(SharedRoutines::IsRecordModified(nullptr));
    q.setSql("select codigo_empresa, razao_social, cgc from kalvo_fis.empresa");
    EXPECT_FALSE(SharedRoutines::IsRecordModified(&q)); // closed
    q.open();
    EXPECT_FALSE(SharedRoutines::IsRecordModified(&q)); // no current row
    q.append();
    EXPECT_FALSE(SharedRoutines::IsRecordModified(&q)); // fresh insert, every field null
    q.setField("razao_social", Value("Delta"));
    EXPECT_TRUE(SharedRoutines::IsRecordModified(&q));
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedRoutinesDb, kalvo::test::allBackends(), kalvo::test::backendName);

TEST(SharedRoutines, CompanyNameZeroDoesNotTouchTheDatabase)
{
    // A database without any table: a real lookup fails, code 0 does not look.
    const auto folder = kalvo::test::TestDatabase::tempFolder("kalvo-vazio");
    auto empty = Database::open("sqlite:" + folder.string());
    EXPECT_EQ(SharedRoutines::CompanyName(*empty, 0), "<Todas>");
    EXPECT_THROW(SharedRoutines::CompanyName(*empty, 1), DatabaseError);
    empty.reset();
    std::filesystem::remove_all(folder);
}

TEST(SharedRoutines, DateOrTodayAndIfThenVariant)
{
    EXPECT_EQ(SharedRoutines::DateOrToday(DateTime{}), DateTime::today());
    EXPECT_EQ(SharedRoutines::DateOrToday(DateTime{1899, 12, 30, 0, 0, 0}), DateTime::today());
    EXPECT_EQ(SharedRoutines::DateOrToday(DateTime{2026, 8, 31, 10, 0, 0}), (DateTime{2026, 8, 31, 10, 0, 0}));
    EXPECT_EQ(SharedRoutines::IfThenVariant(true, Value("a"), Value(2.0)).asString(), "a");
    EXPECT_EQ(SharedRoutines::IfThenVariant(false, Value("a"), Value(2.0)).asDouble(), 2.0);
    const std::string temp = SharedRoutines::TempFolder();
    EXPECT_EQ(temp.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(temp));
}

} // namespace
