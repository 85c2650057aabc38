// A month driven through kalvo-reinf while the authority (reinf-sim) answers everything but "yes": rejected events,
// refused batches, a service down or answering nonsense, reopenings and exclusions settled by later
// consultations, a sender killed right after its request, and two senders at once. Nothing may be lost, sent
// twice or reported as done when it is not.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/Database.h"
#include "db/Value.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

using kalvo::db::Value;
namespace simtest = kalvo::reinf::simtest;

std::string id(double v) { return Value(v).asString(); }

class FalhasReceitaTest : public kalvo::test::ScenarioFixture {
protected:
    // Lowest key among the events of that type and situation, or 0 when there are none; callers
    // assert that it is above 0 before using it.
    double primeiro(double apuracao, const std::string& tipo, const std::string& situacao)
    {
        const auto r = db().execute("SELECT MIN(id_reinf_evento) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :a "
                                    "AND tipo_evento = :t AND situacao_rfb = :s",
                                    {{"a", Value(apuracao)}, {"t", Value(tipo)}, {"s", Value(situacao)}});
        // MIN over no rows still returns one row, holding NULL, so at(0) is valid and the NULL is
        // what has to be tested.
        return r.rows.at(0).at(0).isNull() ? 0 : r.rows.at(0).at(0).asDouble();
    }
    // situacao_rfb, numero_protocolo, mensagem, tentativa_pendente, rejeitado of every row, in key order, as text.
    std::string linhas(double apuracao)
    {
        std::string r;
        for (const auto& l : db().execute("SELECT id_reinf_evento, tipo_evento, situacao_rfb, numero_protocolo, mensagem, "
                                          "tentativa_pendente, rejeitado FROM kalvo_fis.reinf_evento "
                                          "WHERE id_reinf_apuracao = :a ORDER BY id_reinf_evento",
                                          {{"a", Value(apuracao)}}).rows) {
            // NULL is written as "-" to tell it from an empty text. Tests compare the whole string
            // before and after a command, so a change in any of these columns shows up.
            for (const auto& v : l)
                r += (v.isNull() ? std::string("-") : v.asString()) + "|";
            r += "\n";
        }
        return r;
    }
    double numero(const std::string& sql, double apuracao)
    {
        // The parameter is bound only when the statement names it: some callers write the event's
        // key straight into the SQL and pass the apuração merely to fill the argument.
        kalvo::db::Params p;
        if (sql.find(":a") != std::string::npos)
            p["a"] = Value(apuracao);
        return db().execute(sql, p).rows.at(0).at(0).asDouble();
    }
    // How many events of the type ("R2010") the simulator accepted.
    int aceitosNoSimulador(const std::string& tipo)
    {
        int n = 0;
        // rfind with position 0 tests the start of the line only. The bar is part of the prefix,
        // so the whole type has to match, and each comparison adds 0 or 1.
        for (const auto& l : eventosNoSimulador())
            n += l.rfind(tipo + "|", 0) == 0;
        return n;
    }
    // Waits (bounded) until the simulator has accepted at least n events.
    bool esperarNoSimulador(std::size_t n)
    {
        // 200 rounds with a pause of 100 ms give at least 20 seconds before giving up, so a sender
        // that never reaches the simulator fails the test instead of hanging it.
        for (int i = 0; i < 200; ++i) {
            if (eventosNoSimulador().size() >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // A batch refused at reception leaves every event "NE" with the refusal's words and no protocol; once the
    // service accepts again the same month goes to "EV".
    void loteRecusado(const std::string& modo)
    {
        iniciar({"--atraso-processamento-ms", "0"});
        const double apuracao = apuracaoDemo();
        cliOk({"apurar", id(apuracao)});
        cliOk({"fechar", id(apuracao)});
        // The fault is set after the closing and just before the send, so the refusal falls on a
        // month that is complete and ready to go.
        simtest::controle(sim_->porta(), "falha=" + modo);
        const auto recusado = cli({"enviar", id(apuracao)});
        // In these tests 3 is the status of a send that ran but left events not authorised, while
        // 1 is used where the command could not do its work.
        EXPECT_EQ(recusado.status, 3) << recusado.err;
        EXPECT_NE(recusado.err.find("recusado(s) na recepção do lote"), std::string::npos) << recusado.err;
        EXPECT_EQ(situacaoApuracao(apuracao), "FE");
        EXPECT_EQ(situacoes(apuracao).count("P"), 0u) << linhas(apuracao);
        // The first event must keep the refusal's text, have no protocol and have no attempt left
        // open; an open attempt would mean that the outcome is still unknown.
        EXPECT_EQ(numero("SELECT COUNT(*) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :a "
                         "AND tipo_evento = 'R1000' AND mensagem LIKE '%Lote recusado%' AND numero_protocolo IS NULL "
                         "AND tentativa_pendente = 0",
                         apuracao),
                  1)
            << linhas(apuracao);
        // Each batch was refused whole: every event it carried keeps the refusal.
        EXPECT_EQ(numero("SELECT COUNT(*) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :a "
                         "AND tipo_evento NOT IN ('R2099', 'R4099') AND (situacao_rfb <> 'NE' OR mensagem IS NULL "
                         "OR mensagem NOT LIKE '%Lote recusado%' OR numero_protocolo IS NOT NULL)",
                         apuracao),
                  0)
            << linhas(apuracao);
        EXPECT_TRUE(eventosNoSimulador().empty());

        simtest::controle(sim_->porta(), "falha=nenhuma");
        // No --reenviar-rejeitados here: a batch refused at reception does not mark its events as
        // rejected, so a plain send must take them again.
        cliOk({"enviar", id(apuracao)});
        EXPECT_EQ(situacaoApuracao(apuracao), "EV");
        esperarTudoAutorizado(apuracao);
    }
};

TEST_P(FalhasReceitaTest, RejectionIsReportedByBothCommandsAndResentOnlyWhenAsked)
{
    iniciar({"--atraso-processamento-ms", "1500"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    // The key is needed before the send because the simulator is told which single event to
    // reject; "NE" picks one that has not gone yet.
    const double alvo = primeiro(apuracao, "R2010", "NE");
    ASSERT_GT(alvo, 0);
    simtest::controle(sim_->porta(), "falha=rejeitar-evento&evento=" + id(alvo));
    // Still in processing at the send: the rejection comes with the consultation.
    const auto envio = cli({"enviar", id(apuracao)});
    EXPECT_EQ(envio.status, 3) << envio.err;
    // 1700 ms outlasts the 1500 ms processing delay set at the start, so the consultation finds
    // the batch already processed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    const auto consulta = cli({"consultar", id(apuracao)});
    EXPECT_EQ(consulta.status, 3) << consulta.out << consulta.err;
    EXPECT_NE(consulta.err.find("Evento " + id(alvo) + " (R2010) rejeitado(s)"), std::string::npos) << consulta.err;
    EXPECT_NE(consulta.err.find("MS1099"), std::string::npos) << consulta.err;
    EXPECT_EQ(numero("SELECT rejeitado FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = " + id(alvo), apuracao), 1);

    // The same document is not sent again: the authority would only reject it once more.
    simtest::controle(sim_->porta(), "falha=nenhuma&atraso_processamento_ms=0");
    // Counted before the second send, so that an equal count afterwards proves no R-2010 reached
    // the simulator again.
    const int aceitos = aceitosNoSimulador("R2010");
    const auto denovo = cli({"enviar", id(apuracao)});
    EXPECT_EQ(denovo.status, 3) << denovo.err;
    EXPECT_NE(denovo.err.find("não reenviado(s): rejeitado(s) e sem alteração desde a rejeição"), std::string::npos)
        << denovo.err;
    EXPECT_NE(denovo.err.find("--reenviar-rejeitados"), std::string::npos) << denovo.err;
    EXPECT_EQ(aceitosNoSimulador("R2010"), aceitos);
    EXPECT_EQ(situacaoApuracao(apuracao), "FE");

    // Asked for (the cause was at the authority's side), it goes and the month completes.
    cliOk({"enviar", id(apuracao), "--reenviar-rejeitados"});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    esperarTudoAutorizado(apuracao);
    EXPECT_EQ(duplicadosNoSimulador(), "");
}

// These three tests share one scenario and differ only in the way the simulator refuses: the
// sender must treat each as a definite "no", not as an unknown outcome.
TEST_P(FalhasReceitaTest, BatchRefusedAtReceptionLeavesItsEventsToBeSentAgain) { loteRecusado("recusar-lote"); }
TEST_P(FalhasReceitaTest, ServerErrorWithAnXmlBodyIsARefusal) { loteRecusado("http500-xml"); }
TEST_P(FalhasReceitaTest, BadRequestWithAnXmlBodyIsARefusal) { loteRecusado("http400"); }

TEST_P(FalhasReceitaTest, ConsultationThatFailsOrCannotBeReadChangesNothing)
{
    // A minute of processing delay keeps the events in "P", so the two failed consultations below
    // have something they could wrongly change.
    iniciar({"--atraso-processamento-ms", "60000"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    const auto envio = cli({"enviar", id(apuracao)});
    EXPECT_EQ(envio.status, 3) << envio.err;
    // Without an event in processing the snapshots compared below would prove nothing, hence the
    // ASSERT.
    ASSERT_GT(situacoes(apuracao).count("P"), 0u);
    const std::string antes = linhas(apuracao);

    simtest::controle(sim_->porta(), "falha=consulta-invalida");
    const auto ilegivel = cli({"consultar", id(apuracao)});
    EXPECT_EQ(ilegivel.status, 1);
    EXPECT_NE(ilegivel.err.find("nada foi alterado"), std::string::npos) << ilegivel.err;
    EXPECT_EQ(linhas(apuracao), antes);

    // Stopping the simulator gives the second kind of failure, no connection at all, and it is
    // checked against the same snapshot as the unreadable answer.
    sim_->parar();
    const auto foraDoAr = cli({"consultar", id(apuracao)});
    EXPECT_EQ(foraDoAr.status, 1);
    EXPECT_NE(foraDoAr.err.find("Não foi possível conectar ao serviço da Receita"), std::string::npos) << foraDoAr.err;
    EXPECT_EQ(linhas(apuracao), antes);
    EXPECT_EQ(situacaoApuracao(apuracao), "FE");
}

TEST_P(FalhasReceitaTest, ReopeningStaysOpenThroughConsultationsAndIsNotSentTwice)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = enviarMes();
    ASSERT_EQ(situacaoApuracao(apuracao), "EV");
    cliOk({"reabrir", id(apuracao), "--sim"});
    EXPECT_EQ(situacaoApuracao(apuracao), "AB");
    // A consultation after the reopening must not bring the month back to "EV", although it was
    // fully sent before.
    cliOk({"consultar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "AB");
    const auto segunda = cli({"reabrir", id(apuracao), "--sim"});
    EXPECT_NE(segunda.status, 0);
    EXPECT_EQ(contarEventos(apuracao, "R2098", "A"), 1);
    // The reopening of the other series is stored as an R4099 too, so the reabertura column, not
    // the type, tells it from a closing. One row shows that the second command added none.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :a "
                     "AND tipo_evento = 'R4099' AND reabertura = 1",
                     apuracao),
              1);
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    esperarTudoAutorizado(apuracao);
}

TEST_P(FalhasReceitaTest, ReopeningInProcessingIsSettledByALaterConsultation)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = enviarMes();
    // The delay is raised only once the month is in, so it holds back the reopening and nothing
    // else.
    simtest::controle(sim_->porta(), "atraso_processamento_ms=2000");
    cliOk({"reabrir", id(apuracao), "--sim"});
    EXPECT_EQ(situacaoApuracao(apuracao), "AB");
    EXPECT_EQ(contarEventos(apuracao, "R2098", "P"), 1) << linhas(apuracao);
    // The month already reads "AB", yet closing must wait until the authority has settled the
    // reopening; the situation alone is not enough to allow it.
    const auto cedo = cli({"fechar", id(apuracao)});
    EXPECT_NE(cedo.status, 0);
    EXPECT_NE(cedo.err.find("reabertura"), std::string::npos) << cedo.err;

    simtest::controle(sim_->porta(), "atraso_processamento_ms=0");
    // 2200 ms outlasts the 2000 ms under which the reopening was sent; the delay set to 0 above
    // lets the later closing and send settle at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    cliOk({"consultar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "AB");
    EXPECT_EQ(contarEventos(apuracao, "R2098", "A"), 1) << linhas(apuracao);
    // No event at all may remain in processing: the one consultation has to settle whatever the
    // reopening sent, not only the R-2098.
    EXPECT_EQ(situacoes(apuracao).count("P"), 0u) << linhas(apuracao);
    cliOk({"fechar", id(apuracao)});
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
}

TEST_P(FalhasReceitaTest, AuthorisedLinesStayAfterAReopeningAndAnExclusionAuthorisedLaterReleasesThem)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = enviarMes();
    cliOk({"reabrir", id(apuracao), "--sim"});
    // Taken before the exclusion, because it is the number of R-9000 events expected at the end.
    const double autorizados = contarEventos(apuracao, "R2010", "A");
    const double alvo = primeiro(apuracao, "R2010", "A");
    ASSERT_GT(alvo, 0);
    // The target's key is fixed in the text while :a stays a parameter, so the same count can be
    // repeated after each step to see when the lines are let go.
    const std::string linhasDoAlvo = "SELECT COUNT(*) FROM kalvo_fis.reinf_servicos_tomados WHERE id_reinf_evento = " +
                                     id(alvo) + " AND id_reinf_apuracao = :a";
    const double antes = numero(linhasDoAlvo, apuracao);
    ASSERT_GT(antes, 0);
    // A new computation leaves the authorised event and its lines as they are: it is withdrawn first.
    cliOk({"apurar", id(apuracao)});
    EXPECT_EQ(numero(linhasDoAlvo, apuracao), antes);
    // No new R-2010 appears either: the services are still held by the authorised events, and a
    // second event for them would declare them twice.
    EXPECT_EQ(contarEventos(apuracao, "R2010", "NE"), 0);

    // The exclusion is received but still in processing: the lines wait for its authorisation.
    simtest::controle(sim_->porta(), "atraso_processamento_ms=1500");
    const std::string saida = cliOk({"excluir", id(alvo)});
    EXPECT_NE(saida.find("em processamento"), std::string::npos) << saida;
    // primeiro gives 0 when no R-9000 is in "P", so the ASSERT also proves that the exclusion was
    // stored and is waiting.
    const double exclusao = primeiro(apuracao, "R9000", "P");
    ASSERT_GT(exclusao, 0) << linhas(apuracao);
    EXPECT_EQ(numero(linhasDoAlvo, apuracao), antes);

    simtest::controle(sim_->porta(), "atraso_processamento_ms=0");
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    cliOk({"consultar", id(apuracao)});
    // An R-2010 exclusion withdraws every authorised R-2010 of the apuração.
    EXPECT_EQ(contarEventos(apuracao, "R9000", "A"), autorizados) << linhas(apuracao);
    EXPECT_EQ(numero(linhasDoAlvo, apuracao), 0) << "released by the consultation that authorised the exclusion";
    cliOk({"apurar", id(apuracao)});
    // The released lines are free again, so the new computation gathers them into fresh R-2010
    // events.
    EXPECT_GT(contarEventos(apuracao, "R2010", "NE"), 0);
    cliOk({"fechar", id(apuracao)});
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    EXPECT_EQ(duplicadosNoSimulador(), "");
}

TEST_P(FalhasReceitaTest, SenderKilledAfterItsRequestIsRecoveredWithoutDuplicates)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    // The authority records the batch and answers only much later: the sender dies meanwhile.
    simtest::controle(sim_->porta(), "falha=atraso&atraso_resposta_ms=30000");
    auto enviando = cliEmSegundoPlano({"enviar", id(apuracao)});
    // The kill must come after the simulator has recorded the batch, or there would be nothing to
    // recover. The wait gives up after some 20 seconds, less than the 30 seconds for which the
    // answer is held back.
    ASSERT_TRUE(esperarNoSimulador(1));
    enviando->kill();
    // Waits for the process to be gone before the database is read, so the rows seen are those the
    // dead sender left.
    enviando->wait();
    // The event still reads "NE", since the answer never came back. Its tentativa_pendente of 1
    // outlived the process, so the mark must be stored before the request goes out.
    const double interrompido = primeiro(apuracao, "R1000", "NE");
    ASSERT_GT(interrompido, 0);
    EXPECT_EQ(numero("SELECT tentativa_pendente FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = " +
                         id(interrompido),
                     apuracao),
              1);

    simtest::controle(sim_->porta(), "falha=nenhuma");
    // The consultation alone settles the open attempt: R-1000 goes from "NE" to "A" without being
    // sent again, which the count of one accepted R-1000 confirms at the end.
    const auto consulta = cli({"consultar", id(apuracao)});
    EXPECT_EQ(consulta.status, 0) << consulta.err;
    EXPECT_EQ(contarEventos(apuracao, "R1000", "A"), 1) << linhas(apuracao);
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    esperarTudoAutorizado(apuracao);
    EXPECT_EQ(aceitosNoSimulador("R1000"), 1);
    EXPECT_EQ(duplicadosNoSimulador(), "");
}

TEST_P(FalhasReceitaTest, AnswerLostOnTheWireIsCheckedBeforeAnythingIsSentAgain)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    simtest::controle(sim_->porta(), "falha=perder-resposta");
    const auto perdido = cli({"enviar", id(apuracao)});
    EXPECT_EQ(perdido.status, 1);
    EXPECT_NE(perdido.err.find("ficou sem resposta"), std::string::npos) << perdido.err;
    // The simulator did record the event although the sender got no answer. Just one is there, so
    // the send stopped at the first batch instead of going on.
    EXPECT_EQ(eventosNoSimulador().size(), 1u);

    simtest::controle(sim_->porta(), "falha=nenhuma");
    // No consultation comes in between, unlike after the killed sender: the send itself has to
    // find out what became of the open attempt before it sends anything.
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    EXPECT_EQ(aceitosNoSimulador("R1000"), 1);
    EXPECT_EQ(duplicadosNoSimulador(), "");
}

TEST_P(FalhasReceitaTest, SecondSenderIsToldAnotherSessionIsSending)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    simtest::controle(sim_->porta(), "falha=atraso&atraso_resposta_ms=1500");
    auto primeiroEnvio = cliEmSegundoPlano({"enviar", id(apuracao)});
    // Once the simulator holds the first event, the background sender is waiting for its delayed
    // answer, so the second command surely meets a send under way.
    ASSERT_TRUE(esperarNoSimulador(1));
    const auto segundo = cli({"enviar", id(apuracao)});
    EXPECT_EQ(segundo.status, 1);
    EXPECT_NE(segundo.err.find("está sendo enviada ou consultada por outra sessão"), std::string::npos) << segundo.err;
    // Lifted before waiting for the first sender, so that its remaining batches are not each held
    // back by 1500 ms.
    simtest::controle(sim_->porta(), "falha=nenhuma");
    const auto r = primeiroEnvio->wait();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    EXPECT_EQ(duplicadosNoSimulador(), "");
}

TEST_P(FalhasReceitaTest, ClosingIsRefusedWithEveryDocumentThatWouldNotPass)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    // A line without its nature of income: its R-4020 would fail the schema halfway through the send.
    const double linha = numero("SELECT MIN(id_reinf_4020) FROM kalvo_fis.reinf_4020 WHERE id_reinf_apuracao = :a",
                                apuracao);
    ASSERT_GT(linha, 0);
    // Called without a code the command clears the nature of the line; the same command with a
    // code, further down, fills it again.
    cliOk({"natureza", "r4020", id(linha)});
    const auto recusado = cli({"fechar", id(apuracao)});
    EXPECT_EQ(recusado.status, 1);
    EXPECT_NE(recusado.err.find("não passariam na validação"), std::string::npos) << recusado.err;
    EXPECT_NE(recusado.err.find("- R-4020, evento "), std::string::npos) << recusado.err;
    EXPECT_EQ(situacaoApuracao(apuracao), "AB");
    // The closing creates these three types, so a count of 0 shows that a refused closing is
    // undone as a whole and can simply be repeated.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :a "
                     "AND tipo_evento IN ('R1000', 'R2099', 'R4099')",
                     apuracao),
              0)
        << "nothing of the closing stays";
    EXPECT_TRUE(eventosNoSimulador().empty());

    // Correcting the line is enough: the closing is tried again with no new computation in
    // between.
    cliOk({"natureza", "r4020", id(linha), "17003"});
    cliOk({"fechar", id(apuracao)});
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
}

TEST_P(FalhasReceitaTest, TheServiceNoticesAndTheComputationAuthorReachTheUser)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    // Read right after the computation and before the closing, so the author and the date can only
    // come from the computation.
    const auto autor = db().execute("SELECT usuario_apuracao, data_apuracao FROM kalvo_fis.reinf_apuracao "
                                    "WHERE id_reinf_apuracao = :a",
                                    {{"a", Value(apuracao)}}).rows.at(0);
    // The NULL test comes first and short-circuits, so the text is only taken from a value that
    // exists.
    EXPECT_FALSE(autor[0].isNull() || autor[0].asString().empty());
    EXPECT_FALSE(autor[1].isNull());
    cliOk({"fechar", id(apuracao)});
    simtest::controle(sim_->porta(), "falha=ms0030");
    const auto envio = cli({"enviar", id(apuracao)});
    EXPECT_EQ(envio.status, 3);
    EXPECT_NE(envio.err.find("Atenção: Os schemas da versão 2_01_02 ainda não estão diponíveis"), std::string::npos)
        << envio.err;
    // The notice does not replace the normal reception message: both must reach the user in the
    // error output of the same command.
    EXPECT_NE(envio.err.find("Lote recebido com sucesso"), std::string::npos) << envio.err;
}

// Each test above runs once per backend, so its SQL has to be valid on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, FalhasReceitaTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
