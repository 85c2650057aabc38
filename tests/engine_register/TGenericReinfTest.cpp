/*
 * Checks the register of events: the conversion between texts and event types, and the rows of
 * reinf_evento that the register creates, updates, deletes and searches. The conversion tests need
 * no database. The others share the single TGenericReinf instance, which works on a borrowed
 * connection: the fixture attaches it in SetUp and detaches it in TearDown. Events are created
 * through novoEvento, moved to another state by direct SQL where a test needs it, and read back
 * through the register's own queries.
 */
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/DateTime.h"
#include "db/Query.h"
#include "reinf/engine/TGenericReinf.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>

using kalvo::db::DateTime;
using kalvo::db::Value;
using namespace kalvo::reinf;

namespace {

struct TextCase {
    const char* text;
    EnumTipoEvento expected;
};

TEST(TGenericReinfTipo, TextGivesTheEventTypeWhateverTheSeparators)
{
    const TextCase cases[] = {
        {"R-2060", teR2060}, {"R2060", teR2060}, {"2060", teR2060}, {"R-1000", teR1000},
        {" r-4099 ", teR4099}, {"R-9000", teR9000}, {"R2098", teR2098}, {"R-1070", teR1070},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TGenericReinf::tipoEvento(c.text), c.expected) << c.text;
}

TEST(TGenericReinfTipo, TextWithoutAnEventNumberIsRefused)
{
    // R-3010 is refused although the enumeration has teR3010, because that type has no stored
    // text. The last text exceeds 64 bits: the standard conversions report this with
    // std::out_of_range, a logic_error that the catch below would not take, so the register has to
    // turn it into its own message.
    for (const char* text : {"", "R-", "evento", "R-3010", "99999999999999999999"}) {
        try {
            TGenericReinf::tipoEvento(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Não foi possivel converter o texto do tipo de evento") << text;
        }
    }
}

TEST(TGenericReinfTipo, StoredTypesRoundTripAndTheOthersHaveNoText)
{
    // The loop skips types without text, so a type that lost its text would pass unnoticed; the
    // count at the end catches that. The walk from teR1000 to teR9000 relies on these being the
    // lowest and highest values to cover.
    int stored = 0;
    for (int i = teR1000; i <= teR9000; ++i) {
        const auto tipo = static_cast<EnumTipoEvento>(i);
        const std::string text = TGenericReinf::tipoEventoStr(tipo);
        if (text.empty())
            continue;
        ++stored;
        EXPECT_EQ(text.size(), 5u) << text;
        EXPECT_EQ(TGenericReinf::tipoEvento(text), tipo) << text;
    }
    EXPECT_EQ(stored, 15);
    for (auto tipo : {teR1050, teR2030, teR2040, teR2070, teR3010})
        EXPECT_EQ(TGenericReinf::tipoEventoStr(tipo), "") << tipo;
}

// The register on a real database: one company, one apuração, events written through the register itself.
class TGenericReinfDb : public kalvo::test::BackendParam {
protected:
    void SetUp() override
    {
        BackendParam::SetUp();
        if (IsSkipped())
            return;
        db().execute("insert into kalvo_fis.empresa (codigo_empresa, razao_social, cgc) "
                     "values (1, 'Empresa Teste', '11222333000181')");
        // Apuração 10 starts in August 2026 and apuração 20 in September; the second one shows
        // that deletions and searches stay within the apuração asked for.
        for (double id : {10.0, 20.0})
            db().execute("insert into kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial) "
                         "values (:id, 1, :d)",
                         {{"id", id}, {"d", DateTime{2026, id == 10.0 ? 8 : 9, 1, 0, 0, 0}}});
        reg().useDatabase(&db());
    }
    void TearDown() override
    {
        // The instance outlives the fixture, so it must let go of the connection before the base
        // class tears down, or a later test could reach a dead pointer. GoogleTest runs TearDown
        // after a skipped SetUp too, and detaching is harmless then.
        reg().useDatabase(nullptr);
        BackendParam::TearDown();
    }

    static TGenericReinf& reg() { return TGenericReinf::getInstance(); }

    Value column(double id, const std::string& name)
    {
        auto q = reg().getDataSet("select * from kalvo_fis.reinf_evento where id_reinf_evento = :id");
        q->param("id") = id;
        q->open();
        // An ASSERT cannot be used in a function that returns a value. A missing row is therefore
        // recorded as a failure and answered with an empty Value, so that no field is read past
        // the end.
        EXPECT_FALSE(q->eof()) << "no row " << id;
        return q->eof() ? Value() : q->field(name);
    }

    // Sets the state directly, so the tests of deletion and search do not depend on
    // atualizarEvento.
    void setState(double id, const char* situacao)
    {
        db().execute("update kalvo_fis.reinf_evento set situacao_rfb = :s where id_reinf_evento = :id",
                     {{"s", situacao}, {"id", id}});
    }
};

TEST_P(TGenericReinfDb, NovoEventoWritesTheInitialStateWithTheNextKey)
{
    const double first = reg().novoEvento(teR2010, "", "", 10);
    // The referenced event is passed as text, and the cast keeps decimals out of it. An empty
    // text, as in the call before, is stored as null in both the reference and the referenced id.
    const double second = reg().novoEvento(teR9000, "exclusão", std::to_string(static_cast<long long>(first)), 10);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(column(first, "tipo_evento").asString(), "R2010");
    EXPECT_EQ(column(first, "situacao_evento").asString(), "N");
    EXPECT_EQ(column(first, "situacao_rfb").asString(), "NE");
    EXPECT_TRUE(column(first, "referencia").isNull());
    EXPECT_TRUE(column(first, "id_reinf_evento_referencia").isNull());
    EXPECT_EQ(column(second, "referencia").asString(), "exclusão");
    EXPECT_EQ(column(second, "id_reinf_evento_referencia").asDouble(), first);
}

TEST_P(TGenericReinfDb, AtualizarEventoKeepsWhatTheAnswerDidNotBring)
{
    const double id = reg().novoEvento(teR2099, "", "", 10);
    reg().atualizarEvento(id, "1.2.202608.0000001", "MS0001 - Recebido", DateTime{2026, 9, 3, 14, 5, 6},
                          "<envio/>", "<retorno/>", "P");
    EXPECT_EQ(column(id, "numero_protocolo").asString(), "1.2.202608.0000001");
    EXPECT_EQ(column(id, "data_transmissao").asDateTime(), (DateTime{2026, 9, 3, 14, 5, 6}));

    // A consultation: no protocol, no processing date, no XML.
    reg().atualizarEvento(id, "", "MS0002 - Processado", DateTime{}, "", "", "A");
    EXPECT_EQ(column(id, "numero_protocolo").asString(), "1.2.202608.0000001");
    // The date does not follow the rule of the protocol and the XML: an empty one is not skipped
    // but replaces the stored 2026-09-03 with the current day.
    EXPECT_EQ(column(id, "data_transmissao").asDateTime(), DateTime::today());
    EXPECT_EQ(column(id, "situacao_rfb").asString(), "A");
    EXPECT_EQ(column(id, "mensagem").asString(), "MS0002 - Processado");
    EXPECT_EQ(column(id, "xml_envio").asString(), "<envio/>");
    EXPECT_EQ(column(id, "xml_retorno").asString(), "<retorno/>");

    // A new answer with XML and a protocol replaces them; quotes travel bound.
    reg().atualizarEvento(id, "2.2", "", DateTime{2026, 9, 4, 0, 0, 0}, "<a b='1'/>", "", "NE");
    EXPECT_EQ(column(id, "numero_protocolo").asString(), "2.2");
    EXPECT_EQ(column(id, "xml_envio").asString(), "<a b='1'/>");
    // Empty values are judged column by column: the same call replaced xml_envio and left
    // xml_retorno alone.
    EXPECT_EQ(column(id, "xml_retorno").asString(), "<retorno/>");
}

TEST_P(TGenericReinfDb, ExcluirEventoNaoEnviadoDeletesOnlyUnsentRowsOfThatTypeAndApuracao)
{
    reg().novoEvento(teR2010, "", "", 10); // unsent: the only one to go
    const double autorizado = reg().novoEvento(teR2010, "", "", 10);
    const double processando = reg().novoEvento(teR2010, "", "", 10);
    const double outroTipo = reg().novoEvento(teR2020, "", "", 10);
    const double outraApuracao = reg().novoEvento(teR2010, "", "", 20);
    // The last two events remain unsent, so just their type or apuração protects them from the
    // deletion; these two are protected by their state.
    setState(autorizado, "A");
    setState(processando, "P");

    reg().excluirEventoNaoEnviado(teR2010, 10);

    auto q = reg().getDataSet("select id_reinf_evento from kalvo_fis.reinf_evento order by id_reinf_evento");
    q->open();
    std::vector<double> left;
    for (; !q->eof(); q->next())
        left.push_back(q->field("id_reinf_evento").asDouble());
    EXPECT_EQ(left, (std::vector<double>{autorizado, processando, outroTipo, outraApuracao}));
}

TEST_P(TGenericReinfDb, EventoAutorizadoIgnoresSupersededRowsAndOtherApuracoes)
{
    EXPECT_EQ(reg().eventoAutorizadoNaReceita(teR2099, 10), 0);

    const double superseded = reg().novoEvento(teR2099, "", "", 10);
    setState(superseded, "A");
    // The exclusion event is itself still unsent. Its reference to the authorised event is enough
    // for the search to pass over that event.
    reg().novoEvento(teR9000, "", std::to_string(static_cast<long long>(superseded)), 10);
    const double pending = reg().novoEvento(teR2099, "", "", 10);
    setState(pending, "P");
    const double elsewhere = reg().novoEvento(teR2099, "", "", 20);
    setState(elsewhere, "A");
    // Three R-2099 events exist by now, and none counts for apuração 10: one is superseded, one is
    // in processing and one belongs to apuração 20. The answer for nothing found is 0.
    EXPECT_EQ(reg().eventoAutorizadoNaReceita(teR2099, 10), 0);

    const double current = reg().novoEvento(teR2099, "", "", 10);
    setState(current, "A");
    EXPECT_EQ(reg().eventoAutorizadoNaReceita(teR2099, 10), current);
    EXPECT_EQ(reg().eventoAutorizadoNaReceita(teR4099, 10), 0);
    EXPECT_EQ(reg().eventoAutorizadoNaReceita(teR2099, 20), elsewhere);
}

TEST(TGenericReinfTipo, RegisterWithoutDatabaseSaysSo)
{
    // Detaching here makes the test independent of what ran before it on the shared instance.
    TGenericReinf::getInstance().useDatabase(nullptr);
    try {
        TGenericReinf::getInstance().novoEvento(teR2010, "", "", 10);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Banco de dados não conectado.");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TGenericReinfDb, kalvo::test::allBackends(), kalvo::test::backendName);

} // namespace
