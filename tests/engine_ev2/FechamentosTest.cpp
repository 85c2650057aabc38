// Closings (R-2099, R-4099), reopening (R-2098) and exclusion (R-9000): the guard that holds a closing back
// while an earlier event is not authorised, the R-2099 flags and no-movement period, the reopening flag, the
// exclusion document and the release step's failure handling. Documents are signed and schema-validated.
#include "tests/engine_ev2/EventosFixture.h"

#include "db/TransactionGuard.h"
#include "reinf/engine/TEvento2098.h"
#include "reinf/engine/TEvento2099.h"
#include "reinf/engine/TEvento4010.h"
#include "reinf/engine/TEvento4099.h"
#include "reinf/engine/TEvento9000.h"

#include <gtest/gtest.h>

namespace kalvo::test {
namespace {

using namespace kalvo::reinf;

// Exercises the closing, reopening and exclusion engines on event rows written directly into the
// database. Most cases use a separate month, insert events through evento in the order the case
// needs, then ask an engine which event may go out or what document it loads. Insertion order
// matters, because evento keys each row after the existing ones and the closing guard looks at
// what came earlier. The case that excludes an R-4010 uses the computed demonstration month
// instead.
class FechamentosTest : public EventosFixture {
protected:
    // Runs the common setup first and then adds the month these cases work in.
    void SetUp() override {
        EventosFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // A month of its own with no rows: each case states the events it needs.
        db().execute("insert into kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, situacao,"
                     " ambiente, contato_nome, contato_cpf, contato_tel_celular, contato_email)"
                     " values (:id, 1, :d, 'FE', 1, 'Carlos Eduardo Lima', '61937485200', '19991234567',"
                     " 'carlos.lima@serraazul.example')",
                     {{"id", kApuracao}, {"d", db::DateTime::fromString("2026-09-01")}});
    }
    // Kept apart from kApuracaoDemo, so the deletes by apuração leave the demonstration events
    // alone. Its month is why documents here show 2026-09 and not 2026-08.
    static constexpr double kApuracao = 900;
};

// One scenario: a single event in a given state, placed before or after the two closings, and
// whether each closing may then be sent.
struct CasoGuarda {
    const char* anterior;   // event created before the closing
    const char* situacao;   // its state
    bool depois;            // created after the closing instead
    bool libera2099, libera4099;
};

TEST_P(FechamentosTest, ClosingIsHeldWhileAnEarlierGuardedEventIsNotAuthorised) {
    // States NE and P hold a closing and A releases it. The R-1000, R-1070 and R-20xx types listed
    // as guarded hold only the R-2099, while the R-40xx types hold both closings. R-2098 and
    // R-9000 hold neither, and nothing holds a closing created before it.
    const CasoGuarda casos[] = {
        {"R2010", "NE", false, false, true},  {"R2010", "A", false, true, true},
        {"R2010", "P", false, false, true},   {"R1000", "NE", false, false, true},
        {"R1070", "P", false, false, true},   {"R2055", "NE", false, false, true},
        {"R2060", "A", false, true, true},    {"R4010", "NE", false, false, false},
        {"R4020", "P", false, false, false},  {"R4040", "NE", false, false, false},
        {"R4080", "NE", false, false, false}, {"R4080", "A", false, true, true},
        {"R2098", "NE", false, true, true},   {"R9000", "NE", false, true, true},
        {"R2010", "NE", true, true, true},    {"R4010", "NE", true, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.anterior) + " " + c.situacao + (c.depois ? " depois" : " antes"));
        // Removes the previous scenario's events, which would otherwise still count as earlier
        // ones.
        db().execute("delete from kalvo_fis.reinf_evento where id_reinf_apuracao = :a", {{"a", kApuracao}});
        double f2099 = 0, f4099 = 0;
        // Both closings are inserted either before or after the event under test. In the first
        // scenario R-2010 gets the lowest id, then R-2099, then R-4099; the unsent R-2099 in
        // between does not hold the R-4099.
        if (c.depois) {
            f2099 = evento(kApuracao, "R2099", "NE");
            f4099 = evento(kApuracao, "R4099", "NE");
        }
        evento(kApuracao, c.anterior, c.situacao);
        if (!c.depois) {
            f2099 = evento(kApuracao, "R2099", "NE");
            f4099 = evento(kApuracao, "R4099", "NE");
        }
        // eventoPendente gives the id of the closing that may be sent, or 0 while it is held. In
        // the first scenario that means 0 for the R-2099 and f4099 for the R-4099.
        EXPECT_EQ(TEvento2099(kApuracao).eventoPendente(), c.libera2099 ? f2099 : 0);
        EXPECT_EQ(TEvento4099(kApuracao).eventoPendente(), c.libera4099 ? f4099 : 0);
    }
}

TEST_P(FechamentosTest, HeldClosingIsNotSentAndStatusStaysUnset) {
    evento(kApuracao, "R2010", "NE");
    evento(kApuracao, "R2099", "NE");
    TEvento2099 fechamento(kApuracao);
    // The unsent R-2010 created just before holds the closing, so enviar reports that nothing went
    // out.
    EXPECT_FALSE(fechamento.enviar());
    // Status is still -1 after a call that sent nothing.
    EXPECT_EQ(fechamento.Status(), -1);
}

// One scenario for the R-2099: the authorised events of the month, the four flags they should
// produce, and whether the month counts as having no movement.
struct CasoIndicadores {
    std::vector<std::pair<const char*, bool>> autorizados;  // type, withdrawn by an R-9000
    TSimNao servTm, comProd, cprb, aquis;
    bool semMovimento;
};

TEST_P(FechamentosTest, R2099FlagsCountAuthorisedEventsNotWithdrawn) {
    // R-2010 sets evtServTm, R-2050 evtComProd, R-2060 evtCPRB and R-2055 evtAquis. Withdrawing
    // the R-2010 brings both its flag and the no-movement result back to those of an empty month,
    // and an R-4010 has no effect on this closing.
    const CasoIndicadores casos[] = {
        {{}, TSimNao::snNao, TSimNao::snNao, TSimNao::snNao, TSimNao::snNao, true},
        {{{"R2010", false}}, TSimNao::snSim, TSimNao::snNao, TSimNao::snNao, TSimNao::snNao, false},
        {{{"R2010", true}}, TSimNao::snNao, TSimNao::snNao, TSimNao::snNao, TSimNao::snNao, true},
        {{{"R2050", false}, {"R2060", false}}, TSimNao::snNao, TSimNao::snSim, TSimNao::snSim, TSimNao::snNao, false},
        // R-2055 sets its flag but does not count as movement.
        {{{"R2055", false}}, TSimNao::snNao, TSimNao::snNao, TSimNao::snNao, TSimNao::snSim, true},
        {{{"R4010", false}}, TSimNao::snNao, TSimNao::snNao, TSimNao::snNao, TSimNao::snNao, true},
    };
    // The expected no-movement period comes from the database function, read once before any
    // scenario adds events.
    const std::string semMovto = texto("select primeiraapuracaosemmovto(:a)", {{"a", kApuracao}});
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(n++);
        // Rows that point to another event go first, so no event is deleted while an exclusion
        // still refers to it. The third scenario leaves such a pair, an R-9000 referring to its
        // R-2010.
        db().execute("delete from kalvo_fis.reinf_evento where id_reinf_apuracao = :a and id_reinf_evento_referencia is not null",
                     {{"a", kApuracao}});
        db().execute("delete from kalvo_fis.reinf_evento where id_reinf_apuracao = :a", {{"a", kApuracao}});
        for (const auto& [tipo, excluido] : c.autorizados) {
            const double id = evento(kApuracao, tipo, "A", 0, "1-00-1234-1234-1");
            // The withdrawal is an R-9000 that is itself authorised and refers to the event's id.
            if (excluido) evento(kApuracao, "R9000", "A", id);
        }
        const double f = evento(kApuracao, "R2099", "NE");
        TEvento2099 fechamento(kApuracao);
        eventos->Clear();
        fechamento.carregarDados(*eventos, f);
        ASSERT_EQ(eventos->ReinfEventos.R2099.Count(), 1u);
        auto& doc = eventos->ReinfEventos.R2099[0].evtFechaEvPer;
        EXPECT_EQ(doc.Sequencial, int(f));
        EXPECT_EQ(doc.ideEvento.perApur, "2026-09");
        // The person responsible is the contact of the apuração row inserted in SetUp.
        EXPECT_EQ(doc.ideRespInf.cpfResp, "61937485200");
        EXPECT_EQ(doc.infoFech.evtServTm, c.servTm);
        EXPECT_EQ(doc.infoFech.evtComProd, c.comProd);
        EXPECT_EQ(doc.infoFech.evtCPRB, c.cprb);
        EXPECT_EQ(doc.infoFech.evtAquis, c.aquis);
        // No scenario includes an event that would set this flag, so it stays at no throughout.
        EXPECT_EQ(doc.infoFech.evtServPr, TSimNao::snNao);
        // The period is filled only when there was no movement and is empty otherwise.
        EXPECT_EQ(doc.infoFech.compSemMovto, c.semMovimento ? semMovto : "");
        gerarAssinarValidar();
    }
}

// Loads the same R-4099 row twice, once as a closing and once as a reopening, then loads an R-2098
// for its period.
TEST_P(FechamentosTest, R4099WritesClosingOrReopeningAndR2098ItsPeriod) {
    const double f = evento(kApuracao, "R4099", "NE");
    for (const bool reabertura : {false, true}) {
        SCOPED_TRACE(reabertura);
        eventos->Clear();
        // The last argument alone decides between closing and reopening. The row stays NE between
        // the passes, which is why it can be loaded a second time.
        TEvento4099(kApuracao).carregarDados(*eventos, f, reabertura);
        ASSERT_EQ(eventos->ReinfEventos.R4099.Count(), 1u);
        EXPECT_EQ(eventos->ReinfEventos.R4099[0].evtFech.infoFech.fechRet,
                  reabertura ? TfechRet::frReabertura : TfechRet::frFechamento);
        gerarAssinarValidar();
        // Checks the digit actually written: 0 for a closing and 1 for a reopening.
        EXPECT_NE(eventos->ReinfEventos.R4099[0].evtFech.XML.find(reabertura ? "<fechRet>1</fechRet>"
                                                                              : "<fechRet>0</fechRet>"),
                  std::string::npos);
    }
    const double r = evento(kApuracao, "R2098", "NE");
    eventos->Clear();
    TEvento2098(kApuracao).carregarDados(*eventos, r);
    ASSERT_EQ(eventos->ReinfEventos.R2098.Count(), 1u);
    EXPECT_EQ(eventos->ReinfEventos.R2098[0].evtReabreEvPer.ideEvento.perApur, "2026-09");
    gerarAssinarValidar();
    // A row already authorised is not loaded again.
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :r", {{"r", r}});
    // The model still holds the document from the previous load, so a count of 0 also shows that
    // the loader empties the collection.
    TEvento2098(kApuracao).carregarDados(*eventos, r);
    EXPECT_EQ(eventos->ReinfEventos.R2098.Count(), 0u);
}

// Follows an exclusion from start to end: compute an R-4010, mark it authorised with a receipt,
// let the engine create the R-9000 row, then load and sign the exclusion document.
TEST_P(FechamentosTest, ExclusionOfAnAuthorisedR4010NamesItsTypeReceiptAndPeriod) {
    TEvento4010 e4010(kApuracaoDemo);
    e4010.ApurarEvento();
    const double alvo = numero("select min(id_reinf_evento) from kalvo_fis.reinf_evento where id_reinf_apuracao = 1"
                               " and tipo_evento = 'R4010'");
    ASSERT_GT(alvo, 0);
    // The receipt is stored with a space on each side on purpose; the document is expected to
    // carry it trimmed.
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A', numero_recibo = ' 12345-01-2026-0801-99 '"
                 " where id_reinf_evento = :id", {{"id", alvo}});
    EXPECT_TRUE(e4010.EventoAutorizado());
    // Inserts an unsent R-9000 that refers to the target, which the next query finds by that
    // reference.
    e4010.gerarEventoExclusao(alvo);
    const double exclusao = numero("select id_reinf_evento from kalvo_fis.reinf_evento where tipo_evento = 'R9000'"
                                   " and situacao_rfb = 'NE' and id_reinf_evento_referencia = :id", {{"id", alvo}});
    ASSERT_GT(exclusao, 0);

    TEvento9000 e9000(kApuracaoDemo);
    eventos->Clear();
    e9000.carregarDados(*eventos, exclusao);
    ASSERT_EQ(eventos->ReinfEventos.R9000.Count(), 1u);
    auto& doc = eventos->ReinfEventos.R9000[0].evtExclusao;
    EXPECT_EQ(doc.Sequencial, int(exclusao));
    // The database keeps the type as R4010, while the document needs it with the hyphen.
    EXPECT_EQ(doc.infoExclusao.tpEvento, "R-4010");
    EXPECT_EQ(doc.infoExclusao.nrRecEvt, "12345-01-2026-0801-99");
    // The demonstration month, to which the excluded event belongs.
    EXPECT_EQ(doc.infoExclusao.perApur, "2026-08");
    gerarAssinarValidar();
    EXPECT_NE(doc.XML.find("Signature"), std::string::npos);
}

// A refused release must not escape as an exception or spoil the surrounding transaction; its
// reason is kept in the exclusion's mensagem.
TEST_P(FechamentosTest, FailedReleaseIsRecordedOnTheExclusionAndTheTransactionGoesOn) {
    const double alvo = evento(kApuracao, "R2060", "A", 0, "1-00-1234-1234-1");
    const double exclusao = evento(kApuracao, "R9000", "NE", alvo);  // not authorised: the release refuses
    {
        db::TransactionGuard transacao(db());
        TEvento9000(kApuracao).liberarExcluido(teR2060, exclusao);
        // Some databases reject further statements after an error until a rollback, so this insert
        // would fail if the refusal had left the transaction broken.
        evento(kApuracao, "R2099", "NE");  // the transaction is still usable
        transacao.commit();
    }
    EXPECT_NE(texto("select mensagem from kalvo_fis.reinf_evento where id_reinf_evento = :id", {{"id", exclusao}})
                  .find("ainda não foi autorizada"),
              std::string::npos);
    // Read after the commit, so the event inserted following the refusal was really kept.
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_evento where id_reinf_apuracao = :a and tipo_evento = 'R2099'",
                     {{"a", kApuracao}}),
              1);
    // Types without a release step do nothing.
    db().execute("update kalvo_fis.reinf_evento set mensagem = null where id_reinf_evento = :id", {{"id", exclusao}});
    // The same unauthorised exclusion is used, with its message cleared just before, so text
    // appearing now would mean that a release had been tried for R-1070.
    TEvento9000(kApuracao).liberarExcluido(teR1070, exclusao);
    EXPECT_EQ(texto("select mensagem from kalvo_fis.reinf_evento where id_reinf_evento = :id", {{"id", exclusao}}), "");
}

// The month has no events after SetUp, so enviar finds no exclusion; it must neither throw nor
// change Status.
TEST_P(FechamentosTest, NoPendingExclusionSendsNothing) {
    TEvento9000 e9000(kApuracao);
    EXPECT_NO_THROW(e9000.enviar());
    EXPECT_EQ(e9000.Status(), -1);
}

// Runs the closing cases above once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, FechamentosTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
