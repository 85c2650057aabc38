// Whole months of the demonstration driven through kalvo-reinf against reinf-sim, on both backends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/Database.h"
#include "db/Value.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

using kalvo::db::Value;

// Formats a key for the command line through the database layer's Value; std::to_string would add
// six decimals, as in 12.000000.
std::string id(double v) { return Value(v).asString(); }

class ScenarioTest : public kalvo::test::ScenarioFixture {};

// With no processing delay a single enviar is enough: events and closings are settled within it
// and no consultar is needed.
TEST_P(ScenarioTest, MonthComputedClosedAndSentReachesEnviado)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = enviarMes();
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    esperarTudoAutorizado(apuracao);
    for (const char* tipo : {"R1000", "R2010", "R2099", "R4099"})
        EXPECT_GE(contarEventos(apuracao, tipo, "A"), 1) << tipo;
    // The list of events in JSON carries every row with its protocol.
    const std::string json = cliOk({"eventos", id(apuracao), "--json"});
    // This match also guards the next check: it proves the JSON has no space after the colon,
    // without which the search for an NE row could miss one and pass.
    EXPECT_NE(json.find("\"tipo\":\"R2099\""), std::string::npos);
    EXPECT_EQ(json.find("\"situacao_rfb\":\"NE\""), std::string::npos);
}

// Covers a delay that hits the closings alone. The other events are sent first with no delay, so
// the month is held up in PR purely by its closing batches.
TEST_P(ScenarioTest, ClosingInProcessingIsSettledByALaterConsultation)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    // The closings' batches stay in processing longer than the 3-second wait after them.
    enviarSemFechamentos(apuracao, 8000);
    // A closing still in processing counts as a successful send: the status is 0 although the
    // month is PR and not yet EV.
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "PR");
    EXPECT_EQ(contarEventos(apuracao, "R2099", "P"), 1);
    // Polls once a second for up to 20 seconds, well beyond the 8-second delay, and leaves early
    // on EV. Running out of tries is not an error here; the check after the loop reports it.
    for (int tentativa = 0; tentativa < 20 && situacaoApuracao(apuracao) != "EV"; ++tentativa) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        cliOk({"consultar", id(apuracao)});
    }
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    esperarTudoAutorizado(apuracao);
}

// Here the delay applies from the first batch, so the periodic events are unsettled when the
// closings' turn comes. Finishing takes two sends, with consultations after each.
TEST_P(ScenarioTest, EventsStillInProcessingHoldTheClosingsUntilConsultedAndSentAgain)
{
    // The authority takes longer than the send to process each batch, as it usually does.
    iniciar({"--atraso-processamento-ms", "4000"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    // Uses cli because status 3 is the expected answer, which cliOk would report as a failure. The
    // closing stays NE and the month FE, not PR, since no closing has gone out.
    const auto envio = cli({"enviar", id(apuracao)});
    EXPECT_EQ(envio.status, 3);
    EXPECT_NE(envio.err.find("ainda em processamento na Receita"), std::string::npos) << envio.err;
    EXPECT_EQ(contarEventos(apuracao, "R2099", "NE"), 1);
    EXPECT_EQ(situacaoApuracao(apuracao), "FE");

    std::string consulta;
    // Consulting settles the events but does not send the closings; the loop waits for the message
    // that asks the user to do so.
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        consulta = cliOk({"consultar", id(apuracao)});
        if (consulta.find("envie os fechamentos") != std::string::npos) break;
    }
    EXPECT_NE(consulta.find("envie os fechamentos com kalvo-reinf enviar"), std::string::npos) << consulta;
    cliOk({"enviar", id(apuracao)});
    // The closings meet the same 4-second delay, so the month needs a second round of
    // consultations to reach EV.
    for (int tentativa = 0; tentativa < 20 && situacaoApuracao(apuracao) != "EV"; ++tentativa) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        cliOk({"consultar", id(apuracao)});
    }
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    esperarTudoAutorizado(apuracao);
}

// Goes through a full cycle, EV to AB and back to EV, and checks that a refused reopening leaves
// the month untouched.
TEST_P(ScenarioTest, SentMonthIsReopenedAtTheAuthorityAndSentAgain)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = enviarMes();
    ASSERT_EQ(situacaoApuracao(apuracao), "EV");
    // Without the confirmation nothing happens.
    const auto semConfirmar = cli({"reabrir", id(apuracao)});
    EXPECT_NE(semConfirmar.status, 0);
    EXPECT_NE(semConfirmar.err.find("Deseja Continuar?"), std::string::npos) << semConfirmar.err;
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");

    cliOk({"reabrir", id(apuracao), "--sim"});
    EXPECT_EQ(situacaoApuracao(apuracao), "AB");
    EXPECT_EQ(contarEventos(apuracao, "R2098", "A"), 1);
    // The R-4000 family closes and reopens with the same event type, so one closing plus one
    // reopening makes 2, while the R-2000 family has R2098 for the reopening.
    EXPECT_EQ(contarEventos(apuracao, "R4099", "A"), 2) << "the closing and the reopening";

    cliOk({"fechar", id(apuracao)});
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    esperarTudoAutorizado(apuracao);
}

TEST_P(ScenarioTest, AuthorisedEventsExcludedReleasedRecomputedAndSentAgain)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = enviarMes();
    ASSERT_EQ(situacaoApuracao(apuracao), "EV");
    cliOk({"reabrir", id(apuracao), "--sim"});
    ASSERT_EQ(situacaoApuracao(apuracao), "AB");
    // Picks the lowest key among the authorised rows of a type, so the choice is repeatable. The
    // loop below checks that it is above 0 before excluding anything.
    auto primeiro = [&](const std::string& tipo) {
        const auto r = db().execute("SELECT MIN(id_reinf_evento) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :a "
                                    "AND tipo_evento = :t AND situacao_rfb = 'A'",
                                    {{"a", Value(apuracao)}, {"t", Value(tipo)}});
        return r.rows.at(0).at(0).asDouble();
    };
    for (const char* tipo : {"R2010", "R4010", "R2060"}) {
        const double alvo = primeiro(tipo);
        ASSERT_GT(alvo, 0) << tipo;
        cliOk({"excluir", id(alvo)});
        // The exclusion is an event of its own, an authorised R9000 row that points back to the
        // excluded one; exactly one must exist per target.
        const auto r = db().execute("SELECT COUNT(*) FROM kalvo_fis.reinf_evento WHERE tipo_evento = 'R9000' "
                                    "AND situacao_rfb = 'A' AND id_reinf_evento_referencia = :alvo",
                                    {{"alvo", Value(alvo)}});
        EXPECT_EQ(r.rows.at(0).at(0).asInt64(), 1) << tipo;
    }
    // The released lines are computed again into new events, which go out with the next closing.
    cliOk({"apurar", id(apuracao)});
    EXPECT_GT(contarEventos(apuracao, "R2010", "NE"), 0);
    EXPECT_GT(contarEventos(apuracao, "R4010", "NE"), 0);
    cliOk({"fechar", id(apuracao)});
    // Checked after fechar, unlike the two types above, because R-2060 is computed by the closing
    // and not by apurar.
    EXPECT_GT(contarEventos(apuracao, "R2060", "NE"), 0);
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    // Looser than esperarTudoAutorizado: no row may be left unsent, but the other states are not
    // restricted.
    EXPECT_EQ(situacoes(apuracao).count("NE"), 0u);
}

// Nothing has reached the authority yet, so reabrir works without --sim and no reopening event is
// involved; the change is local to the month's row.
TEST_P(ScenarioTest, ClosedMonthReopenedBeforeSendingClearsTheClosing)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"fechar", id(apuracao)});
    ASSERT_EQ(situacaoApuracao(apuracao), "FE");
    cliOk({"reabrir", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "AB");
    const auto linhas = db().execute("SELECT usuario_fechamento, data_fechamento FROM kalvo_fis.reinf_apuracao "
                                     "WHERE id_reinf_apuracao = :id", {{"id", Value(apuracao)}});
    ASSERT_EQ(linhas.rows.size(), 1u);
    EXPECT_TRUE(linhas.rows[0][0].isNull());
    EXPECT_TRUE(linhas.rows[0][1].isNull());
}

// Breaks the closing after earlier computations have run, so rows they wrote must be undone
// together with the change of state.
TEST_P(ScenarioTest, ClosingThatFailsMidwayLeavesNothingWritten)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    // The R-2060 computation (sixth of eight) loses its table.
    db().execute("ALTER TABLE kalvo_fis.reinf_2060 RENAME TO reinf_2060_fora");
    const auto r = cli({"fechar", id(apuracao)});
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(situacaoApuracao(apuracao), "AB");
    // The list has types from both sides of the failing step, and new rows start as NE, so a count
    // of 0 shows that none survived.
    for (const char* tipo : {"R1000", "R1070", "R2050", "R4040", "R4080", "R2099", "R4099"})
        EXPECT_EQ(contarEventos(apuracao, tipo, "NE"), 0) << tipo;
}

// Sending goes type by type, so a failure at R-2010 must leave the R-1000 result in place and keep
// later types from going out.
TEST_P(ScenarioTest, ErrorSendingR2010KeepsEarlierResultsAndStopsTheRest)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    // Providers whose CNPJ has 15 digits: the R-2010 documents fail validation before leaving.
    const auto antes = db().execute("SELECT codigo_fornecedor, cgc FROM kalvo_mat.fornecedor");
    // The original numbers were read just before this, since the update overwrites them for every
    // provider and the second half of the test puts them back.
    db().execute("UPDATE kalvo_mat.fornecedor SET cgc = '123456789012345'");
    const auto r = cli({"enviar", id(apuracao)});
    EXPECT_NE(r.status, 0);
    // rfind with position 0 tests for a prefix: the message must begin with these words, not
    // merely contain them.
    EXPECT_EQ(r.err.rfind("Erro ao Tentar Transmitir. ", 0), 0u) << r.err;
    EXPECT_EQ(contarEventos(apuracao, "R1000", "A"), 1);
    EXPECT_EQ(contarEventos(apuracao, "R2010", "A"), 0);
    // A row that was sent would be in A or P, so a sum of 0 means that none of these types left.
    for (const char* tipo : {"R2050", "R2060", "R4010", "R4020", "R2099", "R4099"})
        EXPECT_EQ(contarEventos(apuracao, tipo, "A") + contarEventos(apuracao, tipo, "P"), 0) << tipo;
    EXPECT_EQ(situacaoApuracao(apuracao), "FE");

    // Corrected data: the same closing is sent to the end.
    for (const auto& linha : antes.rows)
        db().execute("UPDATE kalvo_mat.fornecedor SET cgc = :cgc WHERE codigo_fornecedor = :f",
                     {{"cgc", linha[1]}, {"f", linha[0]}});
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    esperarTudoAutorizado(apuracao);
}

// Each case pairs a command line with a fragment its stderr must contain. The cases depend on the
// freshly loaded demo: its August month is still open, so enviar refuses it, and creating 2026-08
// again collides with it.
TEST_P(ScenarioTest, CommandsRefuseBadInputWithPortugueseMessages)
{
    iniciar({"--atraso-processamento-ms", "0"});
    struct Caso {
        std::vector<std::string> args;
        const char* trecho;
    } casos[] = {
        {{"fechar", "abc"}, "Número inválido"},
        {{"fechar", "999999"}, "não encontrada"},
        {{"enviar", id(apuracaoDemo())}, "Somente uma apuração fechada"},
        {{"apurar", id(apuracaoDemo()), "--eventos", "r9999"}, "Evento inválido"},
        {{"apuracao", "criar", "--empresa", "1", "--competencia", "2026-13"}, "Competência inválida"},
        {{"apuracao", "criar", "--empresa", "1", "--competencia", "2026-08"}, "Já existe uma apuração cadastrada no período informado"},
        {{"configurar", "ws.senha", "x"}, "Chave de configuração desconhecida"},
    };
    for (const auto& c : casos) {
        const auto r = cli(c.args);
        EXPECT_NE(r.status, 0) << c.args[0];
        EXPECT_NE(r.err.find(c.trecho), std::string::npos) << c.args[0] << ": " << r.err;
    }
    // The same command with a free month succeeds, which shows that the refusals above came from
    // the values and not from the way the command was written.
    const std::string novo = cliOk({"apuracao", "criar", "--empresa", "1", "--competencia", "2026-09"});
    EXPECT_NE(cliOk({"apuracao", "listar", "--empresa", "1"}).find("2026-09"), std::string::npos) << novo;
}

// Supplies the backends as parameters; without it the TEST_P bodies above would have nothing to
// run with.
INSTANTIATE_TEST_SUITE_P(Backends, ScenarioTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
