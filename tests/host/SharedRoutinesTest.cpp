#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/EditableQuery.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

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

// Two hosts share one database: each hands over only the rows of its own connection.
TEST_P(SharedRoutinesDb, TwoHostsSharingTheDatabaseTakeOnlyTheirOwnRows)
{
    auto hostA = Database::open(testDatabase().url());
    auto hostB = Database::open(testDatabase().url());
    const std::string a = SharedRoutines::SessionId(*hostA);
    const std::string b = SharedRoutines::SessionId(*hostB);
    EXPECT_NE(a, b);
    EXPECT_EQ(SharedRoutines::SessionId(*hostA), a); // one identity for the connection's whole life
    EXPECT_NE(a, SharedRoutines::SessionId(db()));
    auto write = [](Database& host, const std::string& sessao, const std::string& name, const std::string& value,
                    double order) {
        host.execute("insert into kalvo.kalvo_session (name, c_value, n_value, sessao) values (:n, :v, :o, :s)",
                     {{"n", name}, {"v", value}, {"o", order}, {"s", sessao}});
    };
    auto rowsOf = [&](const std::string& sessao) {
        return db().execute("select count(*) from kalvo.kalvo_session where sessao = :s", {{"s", sessao}})
            .rows.at(0).at(0).asInt64();
    };
    // Both start, in this order, before either module binds.
    write(*hostA, a, "*BDE*LANGUAGE", "2", 1);
    write(*hostA, a, "*BDE*USER NAME", "ana", 2);
    write(*hostB, b, "*BDE*USER NAME", "bia", 2);
    write(*hostB, b, "*BDE*LANGUAGE", "3", 1);
    // A row of a host that writes no session.
    db().execute("insert into kalvo.kalvo_session (name, c_value, n_value, sessao) values ('*BDE*LANGUAGE', '1', 1, null)");

    EXPECT_EQ(SharedRoutines::TakeSessionParameters(*hostB), "LANGUAGE=3\nUSER NAME=bia\n");
    EXPECT_EQ(rowsOf(a), 2);
    EXPECT_EQ(rowsOf(b), 0);
    EXPECT_EQ(SharedRoutines::TakeSessionParameters(*hostA), "LANGUAGE=2\nUSER NAME=ana\n");
    EXPECT_EQ(rowsOf(a), 0);
    // With none of its own left, a connection takes the rows without a session, once.
    EXPECT_EQ(SharedRoutines::TakeSessionParameters(*hostA), "LANGUAGE=1\n");
    EXPECT_EQ(SharedRoutines::TakeSessionParameters(*hostB), "");

    if (backend() == kalvo::test::Backend::PostgreSql) {
        // A host that does not name the column still writes rows of its own session (the column's default).
        hostA->execute("insert into kalvo.kalvo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
        EXPECT_EQ(rowsOf(a), 1);
        EXPECT_EQ(SharedRoutines::TakeSessionParameters(*hostB), "");
        EXPECT_EQ(SharedRoutines::TakeSessionParameters(*hostA), "LANGUAGE=2\n");
    }
}

// Rows of a session that is over are removed by the next handover; a live one's are kept.
TEST_P(SharedRoutinesDb, RowsOfSessionsThatAreOverAreRemoved)
{
    auto other = Database::open(testDatabase().url());
    const std::string live = SharedRoutines::SessionId(*other);
    const std::string over =
        backend() == kalvo::test::Backend::PostgreSql ? "pg:0:20200101000000000000" : "sqlite:1000:0123456789abcdef";
    for (const std::string& sessao : {live, over})
        db().execute("insert into kalvo.kalvo_session (name, c_value, n_value, sessao) values ('*BDE*LANGUAGE', '2', 1, :s)",
                     {{"s", sessao}});
    db().execute("insert into kalvo.kalvo_session (name, c_value, n_value, sessao) values ('OUTRO', 'fica', 1, :s)",
                 {{"s", over}});
    EXPECT_EQ(SharedRoutines::TakeSessionParameters(db()), "");
    const auto left = db().execute("select name, sessao from kalvo.kalvo_session order by name");
    ASSERT_EQ(left.rows.size(), 2u);
    EXPECT_EQ(left.rows[0][1].asString(), live);
    EXPECT_EQ(left.rows[1][0].asString(), "OUTRO"); // not a row of the handover: not the module's to remove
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

void ensureKalvoUserRole(Database& db)
{
    db.executeScript("DO $$ BEGIN CREATE ROLE kalvo_user NOLOGIN; "
                     "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
}

std::string currentUser(Database& db)
{
    return db.execute("select current_user as u").rows.at(0).at(0).asString();
}

void expectRefused(Database& conn, const std::string& password, const char* message)
{
    try {
        SharedRoutines::RunAfterConnectSteps(conn, {}, password);
        ADD_FAILURE() << "accepted '" << password << "'";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), message);
    }
    EXPECT_NE(currentUser(conn), "kalvo_user");
}

// kalvo.kalvo_assumir_papel('kalvo_user') on the connection (a boolean on the server).
bool assumir(Database& conn)
{
    return conn.execute("select case when kalvo.kalvo_assumir_papel('kalvo_user') then 1 else 0 end")
               .rows.at(0).at(0).asDouble() == 1;
}

const char* const kNaoConfere = "Senha do papel KALVO_USER não confere.";
const char* const kBloqueado =
    "Papel KALVO_USER bloqueado por excesso de tentativas com senha errada; tente de novo daqui a 15 minutos.";

TEST_P(SharedRoutinesDb, RolePasswordMustMatchBeforeTheRoleIsEnabled)
{
    if (backend() != kalvo::test::Backend::PostgreSql)
        GTEST_SKIP() << "SQLite não tem papéis";
    ensureKalvoUserRole(db());
    db().execute("SELECT kalvo.kalvo_define_senha_papel('kalvo_user', :s)", {{"s", "Segredo-1"}});

    for (const char* wrong : {"", "segredo-1", "Segredo-1 "}) {
        auto conn = Database::open(testDatabase().url());
        expectRefused(*conn, wrong, kNaoConfere);
    }
    auto conn = Database::open(testDatabase().url());
    SharedRoutines::RunAfterConnectSteps(*conn, {"DEFAULT COMPANY=4"}, "Segredo-1");
    EXPECT_EQ(currentUser(*conn), "kalvo_user");
    EXPECT_NE(SharedRoutines::DatabaseUser(*conn), "kalvo_user"); // the login user, not the role
    EXPECT_EQ(SharedRoutines::CurrentCompany(*conn), 4);
    // The password is kept only as a salted hash.
    const auto kept = db().execute("select sal, hash from kalvo.kalvo_papel_senha where papel = 'kalvo_user'");
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(kept.rows[0][1].asString().size(), 64u);
    EXPECT_EQ(kept.rows[0][1].asString().find("Segredo"), std::string::npos);
}

// A LOGIN role of its own for one test (roles belong to the whole server, which parallel tests share), dropped at
// the end with whatever it was granted.
class SecondLogin {
public:
    SecondLogin(Database& admin, const std::string& url) : admin_(admin)
    {
        static int counter = 0;
        name_ = "kalvo_teste_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        admin_.executeScript("CREATE ROLE " + name_ + " LOGIN");
        admin_.executeScript("GRANT USAGE ON SCHEMA kalvo TO " + name_);
        url_ = url + " user=" + name_;
    }
    ~SecondLogin()
    {
        try {
            admin_.executeScript("DROP OWNED BY " + name_);
            admin_.executeScript("DROP ROLE IF EXISTS " + name_);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    const std::string& name() const { return name_; }
    std::unique_ptr<Database> connect() const { return Database::open(url_); }

private:
    Database& admin_;
    std::string name_;
    std::string url_;
};

// The server, not the client, enforces the role password: a second, ordinary login gets kalvo_user only through
// the checked functions, cannot set it by itself nor read the hashes, and is locked after repeated failures.
TEST_P(SharedRoutinesDb, RoleIsGrantedByTheServerOnlyAfterTheCheckToASecondLogin)
{
    if (backend() != kalvo::test::Backend::PostgreSql)
        GTEST_SKIP() << "SQLite não tem papéis";
    ensureKalvoUserRole(db());
    db().execute("SELECT kalvo.kalvo_define_senha_papel('kalvo_user', :s)", {{"s", "Segredo-2"}});
    SecondLogin login(db(), testDatabase().url());
    auto isMember = [&] {
        return db().execute("select count(*) from pg_auth_members m join pg_roles r on r.oid = m.member"
                            " where m.roleid = 'kalvo_user'::regrole and r.rolname = :n", {{"n", login.name()}})
                   .rows.at(0).at(0).asInt64() > 0;
    };
    {
        auto conn = login.connect();
        EXPECT_EQ(SharedRoutines::DatabaseUser(*conn), login.name());
        // Not a member: SET ROLE without the check is refused; the hashes, the attempts and the grants are the
        // definer's alone; the old unthrottled check is gone; the admin functions are not for it.
        EXPECT_THROW(conn->execute("SET ROLE kalvo_user"), DatabaseError);
        for (const char* sql : {"select * from kalvo.kalvo_papel_senha", "select * from kalvo.kalvo_papel_tentativa",
                                "delete from kalvo.kalvo_papel_tentativa", "select * from kalvo.kalvo_papel_concessao",
                                "select public.kalvo_confere_senha_papel('kalvo_user', 'x')",
                                "select kalvo.kalvo_define_senha_papel('kalvo_user', 'minha')",
                                "select kalvo.kalvo_desbloquear_papel(session_user)"})
            EXPECT_THROW(conn->execute(sql), DatabaseError) << sql;
        EXPECT_EQ(currentUser(*conn), login.name());
        // An attempt is recorded only under read committed, where the lock-out sees what parallel sessions did.
        conn->execute("SET default_transaction_isolation = 'repeatable read'");
        EXPECT_THROW(conn->execute("select kalvo.kalvo_pedir_papel('kalvo_user', 'x')"), DatabaseError);
        conn->execute("SET default_transaction_isolation = 'read committed'");
    }
    {
        // Wrong password: refused, and no membership left behind.
        auto conn = login.connect();
        expectRefused(*conn, "Segredo-2x", kNaoConfere);
        EXPECT_FALSE(isMember());
        EXPECT_THROW(conn->execute("SET ROLE kalvo_user"), DatabaseError);
    }
    {
        // The answer is never given in the transaction that records the attempt (it could be rolled back).
        auto conn = login.connect();
        conn->startTransaction();
        EXPECT_EQ(conn->execute("select kalvo.kalvo_pedir_papel('kalvo_user', 'Segredo-2')").rows.at(0).at(0).asString(),
                  "registrada");
        EXPECT_THROW(conn->execute("select kalvo.kalvo_assumir_papel('kalvo_user')"), DatabaseError);
        conn->rollback();
        // Asked outside a transaction block, the membership is gone before the next statement.
        EXPECT_EQ(conn->execute("select kalvo.kalvo_pedir_papel('kalvo_user', 'Segredo-2')").rows.at(0).at(0).asString(),
                  "registrada");
        EXPECT_TRUE(assumir(*conn));
        EXPECT_FALSE(isMember());
        EXPECT_THROW(conn->execute("SET ROLE kalvo_user"), DatabaseError);
        // One answer per attempt.
        EXPECT_FALSE(assumir(*conn));
    }
    {
        // Right password: the role, for this session only; no standing membership.
        auto conn = login.connect();
        SharedRoutines::RunAfterConnectSteps(*conn, {"DEFAULT COMPANY=3"}, "Segredo-2");
        EXPECT_EQ(currentUser(*conn), "kalvo_user");
        EXPECT_EQ(SharedRoutines::DatabaseUser(*conn), login.name());
        EXPECT_EQ(SharedRoutines::CurrentCompany(*conn), 3);
        EXPECT_FALSE(isMember());
        auto another = login.connect();
        EXPECT_THROW(another->execute("SET ROLE kalvo_user"), DatabaseError);
        conn->execute("RESET ROLE");
        EXPECT_THROW(conn->execute("SET ROLE kalvo_user"), DatabaseError);
    }
    {
        // Repeated failures lock the login: from the fifth failure on (each answered in a transaction that was
        // rolled back: the count stays), even the right password is refused without being compared.
        for (int i = 0; i < 5; ++i) {
            auto conn = login.connect();
            expectRefused(*conn, "tentativa-" + std::to_string(i), kNaoConfere);
        }
        auto conn = login.connect();
        expectRefused(*conn, "Segredo-2", kBloqueado);
        EXPECT_EQ(conn->execute("select kalvo.kalvo_pedir_papel('kalvo_user', 'Segredo-2')").rows.at(0).at(0).asString(),
                  "bloqueado");
        EXPECT_FALSE(assumir(*conn));
        EXPECT_FALSE(isMember());
        // Another login is not locked by it.
        auto admin = Database::open(testDatabase().url());
        SharedRoutines::RunAfterConnectSteps(*admin, {}, "Segredo-2");
        EXPECT_EQ(currentUser(*admin), "kalvo_user");
    }
    {
        // An administrator lifts the lock.
        EXPECT_GE(db().execute("select kalvo.kalvo_desbloquear_papel(:n)", {{"n", login.name()}}).rows.at(0).at(0).asInt64(),
                  6);
        auto conn = login.connect();
        SharedRoutines::RunAfterConnectSteps(*conn, {}, "Segredo-2");
        EXPECT_EQ(currentUser(*conn), "kalvo_user");
    }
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

// The screens read these flags; a user without a row is unrestricted, and another user's row does not count.
TEST_P(SharedRoutinesDb, ScreenRestrictionsBelongToTheConnectionsUser)
{
    const std::string sql = "SELECT COALESCE(pkg_kalvo_get_no_insert(),0) NO_INSERT, "
                            "COALESCE(pkg_kalvo_get_no_update(),0) NO_UPDATE, "
                            "COALESCE(pkg_kalvo_get_no_delete(),0) NO_DELETE";
    auto flags = [&] {
        kalvo::db::Query q(db());
        q.setSql(sql);
        q.open();
        return std::vector<double>{q.field("NO_INSERT").asDouble(), q.field("NO_UPDATE").asDouble(),
                                   q.field("NO_DELETE").asDouble()};
    };
    EXPECT_EQ(flags(), (std::vector<double>{0, 0, 0}));
    db().execute("insert into kalvo.kalvo_restricao_usuario (usuario, no_insert, no_update, no_delete) "
                 "values ('outro_usuario', 1, 1, 1)");
    EXPECT_EQ(flags(), (std::vector<double>{0, 0, 0}));
    db().execute("insert into kalvo.kalvo_restricao_usuario (usuario, no_insert, no_update, no_delete) "
                 "values (:u, 0, 1, 1)",
                 {{"u", SharedRoutines::DatabaseUser(db())}});
    EXPECT_EQ(flags(), (std::vector<double>{0, 1, 1}));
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
