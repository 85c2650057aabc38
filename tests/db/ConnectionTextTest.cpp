// Connection strings in every form libpq reads, hostile and malformed ones included: what is shown of them (and
// of libpq's texts about them) holds no piece of a password, and keeps the target where the form is readable.
#include "db/ConnectionText.h"
#include "db/Database.h"
#include "db/DatabaseError.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <string>
#include <vector>

using kalvo::db::ConnectionText;

namespace {

struct Caso {
    std::string conexao;
    std::vector<std::string> segredos;  // no piece of these may be shown
    std::vector<std::string> visiveis;  // these stay
};

const std::vector<Caso> kCasos = {
    {"host=db.local port=5432 dbname=kalvo user=fiscal password=Segredo1", {"Segredo1"},
     {"host=db.local", "port=5432", "dbname=kalvo", "user=fiscal"}},
    {"host=db.local PassWord=Segredo1 dbname=kalvo", {"Segredo1"}, {"host=db.local", "dbname=kalvo"}},
    {R"(host=db.local password = 'Xyz1 Qwe2\'Rty3' dbname=kalvo)", {"Xyz1", "Qwe2", "Rty3"},
     {"host=db.local", "dbname=kalvo"}},
    {R"(host=db.local password='Abc1\\Def9' dbname=kalvo)", {"Abc1", "Def9"}, {"host=db.local", "dbname=kalvo"}},
    {R"(password=Seg1\ Redo9 host=db.local dbname=kalvo)", {"Seg1", "Redo9"}, {"host=db.local", "dbname=kalvo"}},
    {"host=db.local sslpassword=Chave77 dbname=kalvo", {"Chave77"}, {"host=db.local", "dbname=kalvo"}},
    {"postgresql://fiscal:Segredo1@db.local:5432/kalvo", {"Segredo1"}, {"fiscal", "db.local:5432/kalvo"}},
    {"postgres://fiscal:Segredo1@db.local/kalvo", {"Segredo1"}, {"postgres://fiscal", "db.local/kalvo"}},
    {"postgresql://fiscal:Seg%40r%2Fe%3Ado9@db.local/kalvo", {"Seg%40r%2Fe%3Ado9", "Seg@r/e:do9", "%2Fe%3Ado9"},
     {"fiscal", "db.local/kalvo"}},
    {"postgresql://fiscal:Seg1@r/e:do9@db.local/kalvo", {"Seg1", "do9"}, {"fiscal", "db.local/kalvo"}},
    {"postgresql://db.local/kalvo?user=fiscal&password=Segredo1&connect_timeout=3", {"Segredo1"},
     {"db.local/kalvo", "user=fiscal", "connect_timeout=3"}},
    {"postgresql://db.local/kalvo?Pass%77ord=Seg%23redo1", {"Seg%23redo1", "Seg#redo1"}, {"db.local/kalvo"}},
    {"postgresql://db.local/kalvo?password=Seg1&Redo9&user=fiscal", {"Seg1", "Redo9"},
     {"db.local/kalvo", "user=fiscal"}},
    {"postgresql://fiscal:Segredo1@host1:5432,host2:5433/kalvo", {"Segredo1"}, {"host1:5432,host2:5433/kalvo"}},
    {"postgresql://fiscal:Segredo1@[::1]:5432/kalvo", {"Segredo1"}, {"[::1]:5432/kalvo"}},
    {"postgresql://fiscal:Seg1 Redo9@db.local/kalvo", {"Seg1", "Redo9"}, {"fiscal", "db.local/kalvo"}},
    {"  PostgreSQL://fiscal:Segredo1@db.local/kalvo", {"Segredo1"}, {"fiscal", "db.local/kalvo"}},
    {"postgresql://fiscal:Segredo1/kalvo", {"Segredo1"}, {"fiscal"}},
    {"postgresql://fiscal:Seg1/Redo9/kalvo", {"Seg1", "Redo9"}, {"fiscal"}},
    {"host=db.local password='Segredo1 dbname=kalvo", {"Segredo1"}, {"host=db.local"}},
    {"host=db.local password Segredo1 dbname=kalvo", {"Segredo1"}, {"host=db.local"}},
    {"host=db.local lixo password=Segredo1 dbname=kalvo", {"Segredo1"}, {"host=db.local"}},
    {"host=db.local dbname='kalvo password=Segredo1", {"Segredo1"}, {"host=db.local"}},
    {"dbname='postgresql://fiscal:Segredo1@db.local/kalvo'", {"Segredo1"}, {"db.local/kalvo"}},
    {"host=db.local user=fiscal postgresql://fiscal:Segredo1@db.local/kalvo", {"Segredo1"}, {"host=db.local"}},
};

void esperaSemSegredo(const std::string& texto, const Caso& c)
{
    for (const auto& s : c.segredos)
        EXPECT_EQ(texto.find(s), std::string::npos) << "'" << s << "' em: " << texto << "\nde: " << c.conexao;
}

// What libpq says when it reads the string, and the string itself as it reads it (its password, in its own
// words), so the messages below hold exactly what an error text may quote.
std::string textoDaLibpq(const std::string& conexao)
{
    char* erro = nullptr;
    PQconninfoOption* opcoes = PQconninfoParse(conexao.c_str(), &erro);
    std::string texto = erro ? erro : "";
    PQfreemem(erro);
    if (opcoes) {
        for (PQconninfoOption* o = opcoes; o->keyword; ++o)
            if (o->val)
                texto += std::string(" ") + o->keyword + "=\"" + o->val + "\"";
        PQconninfoFree(opcoes);
    }
    return texto;
}

TEST(ConnectionTextTest, ShownConnectionHoldsNoPieceOfThePasswordAndKeepsTheTarget)
{
    for (const auto& c : kCasos) {
        const std::string mostrado = ConnectionText::semSenha(c.conexao);
        esperaSemSegredo(mostrado, c);
        for (const auto& v : c.visiveis)
            EXPECT_NE(mostrado.find(v), std::string::npos) << "'" << v << "' sumiu de: " << mostrado;
        EXPECT_NE(mostrado.find("****"), std::string::npos) << mostrado;
    }
}

TEST(ConnectionTextTest, MessagesQuotingTheConnectionOrLibpqsReadingOfItHoldNoPieceOfThePassword)
{
    for (const auto& c : kCasos) {
        const std::string mensagem = "falhou com " + c.conexao + " (" + textoDaLibpq(c.conexao) + ")";
        esperaSemSegredo(ConnectionText::mensagemSemSenha(mensagem, c.conexao), c);
    }
}

TEST(ConnectionTextTest, PasswordTheConnectionUsedIsHiddenFromItsMessage)
{
    EXPECT_EQ(ConnectionText::mensagemSemSenha("senha Segredo1 recusada", "host=db.local", "Segredo1"),
              "senha **** recusada");
    EXPECT_EQ(ConnectionText::mensagemSemSenha("host db.local fora do ar", "host=db.local password=x"),
              "host db.local fora do ar");
}

TEST(ConnectionTextTest, ShortPieceOfAPasswordLibpqTookForTheHostIsHiddenWhereItStandsAlone)
{
    // libpq ends the user-info at the first '@': "r" becomes the host and "e:do9@db.local/kalvo" the database.
    const std::string conexao = "postgresql://fiscal:Seg1@r/e:do9@db.local/kalvo";
    EXPECT_EQ(ConnectionText::mensagemSemSenha(
                  "(host=r banco=e:do9@db.local/kalvo) could not translate host name \"r\" to address: server error",
                  conexao),
              "(host=**** banco=****:****@db.local/kalvo) could not translate host name \"****\" to address: server "
              "error");
}

TEST(ConnectionTextTest, StringsWithoutPasswordAreShownAsWritten)
{
    for (const std::string conexao : {"host=db.local port=5432 dbname=kalvo user=fiscal",
                                      "postgresql://fiscal@db.local:5432/kalvo?connect_timeout=3",
                                      "postgresql://host1:5432,host2/kalvo", "host=db.local dbname='a b\\' c'"})
        EXPECT_EQ(ConnectionText::semSenha(conexao), conexao);
}

TEST(ConnectionTextTest, OpeningFailuresHoldNoPieceOfThePassword)
{
    for (const auto& c : kCasos) {
        // The refused port keeps the readable forms from reaching any server.
        std::string conexao = c.conexao;
        const std::string recusado = conexao.find("://") != std::string::npos ? "127.0.0.1:1" : "127.0.0.1 port=1";
        for (const std::string alvo : {"db.local:5432", "db.local", "host1:5432,host2:5433", "[::1]:5432"})
            for (std::size_t p; (p = conexao.find(alvo)) != std::string::npos;)
                conexao.replace(p, alvo.size(), recusado);
        try {
            kalvo::db::Database::open(conexao);
            ADD_FAILURE() << "abriu: " << conexao;
        } catch (const kalvo::db::DatabaseError& e) {
            esperaSemSegredo(e.what(), c);
        }
    }
}

} // namespace
