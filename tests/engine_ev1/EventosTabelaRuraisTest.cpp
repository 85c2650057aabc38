/*
 * Checks the R-1070, R-2050, R-2055 and R-2060 event classes against the demonstration data on
 * each backend. A test calls apurarEvento to create the event rows, finds their keys, and has
 * carregarDados turn one row into a document inside eventos. It compares the document's fields
 * with literal amounts or with sums queried from the same tables, and where the XML matters
 * conferir generates, signs and validates it. Later steps alter stored rows and load again, so the
 * load has to follow both apurarEvento and the update it is meant to show.
 */
#include "tests/engine_ev1/EventoFixture.h"

#include "reinf/engine/TEvento1070.h"
#include "reinf/engine/TEvento2050.h"
#include "reinf/engine/TEvento2055.h"
#include "reinf/engine/TEvento2060.h"

#include <gtest/gtest.h>

#include <map>

namespace kalvo::test {
namespace {

using namespace kalvo::reinf;

class EventosTest : public EventoFixture {
protected:
    // Keys of the rows of `tabela` whose event is an unsent one of the demonstration's apuração.
    std::vector<std::pair<double, double>> linhas(const std::string& tabela, const std::string& tipo) {
        // Table and key column names are built from tabela, since a name cannot be a bound
        // parameter; the type is bound as :t. With reinf_2050 the key read is s.id_reinf_2050.
        // Ordering by codigo_empresa and then by key gives positions such as rows[0] a fixed
        // meaning.
        const auto r = db().execute("select s.id_" + tabela + ", e.id_reinf_evento, s.codigo_empresa\n"
                                    "  from kalvo_fis.reinf_evento e join kalvo_fis." + tabela +
                                    " s on s.id_reinf_evento = e.id_reinf_evento\n"
                                    " where e.id_reinf_apuracao = 1 and e.situacao_rfb = 'NE' and e.tipo_evento = :t\n"
                                    " order by s.codigo_empresa, s.id_" + tabela,
                                    {{"t", db::Value(tipo)}});
        std::vector<std::pair<double, double>> out;
        // The pair is the detail row's key and codigo_empresa; the event key in l[1] is not
        // returned.
        for (const auto& l : r.rows) out.emplace_back(l[0].asDouble(), l[2].asDouble());
        return out;
    }
};

// R-1070 of the demonstration's processes: one document per suspension the package registers, with the
// process, the court data and the conversions of its coded columns.
TEST_P(EventosTest, ProcessesOfTheDemoGiveValidDocumentsWithOneSuspensionEach) {
    TEvento1070 evento(1);
    evento.apurarEvento();
    const auto rows = db().execute(
        "select e.id_reinf_evento, rap.id_reinf_processo_suspensao from kalvo_fis.reinf_evento e\n"
        "  join kalvo_fis.reinf_apuracao_processo rap on rap.id_reinf_evento = e.id_reinf_evento\n"
        " where e.id_reinf_apuracao = 1 and e.tipo_evento = 'R1070' and e.situacao_rfb = 'NE'");
    // Without rows the loop below would pass with nothing checked, and rows.rows[0] after it would
    // not exist.
    ASSERT_FALSE(rows.rows.empty());
    struct Esperado { TtpProc tp; const char* nr; const char* ini; const char* fim; const char* indSusp;
                      TSimNao deposito; long long codMunic; const char* trechoJud; };
    // Keyed by id_reinf_processo_suspensao. Suspensions 1 and 2 belong to the same judicial
    // process number, yet each is expected in a document of its own, with indicators 01 and 92.
    const std::map<int, Esperado> porSuspensao = {
        {1, {TtpProc::tpJudicial, "08012345620264036100", "2026-05", "", "01", TSimNao::snNao, 3550308,
             "<codMunic>3550308</codMunic>"}},
        {2, {TtpProc::tpJudicial, "08012345620264036100", "2026-05", "", "92", TSimNao::snNao, 3550308,
             "<idVara>0012</idVara>"}},
        {3, {TtpProc::tpAdministrativo, "10880123456202611", "2026-06", "2027-06", "03", TSimNao::snSim, 0, ""}},
    };
    for (const auto& r : rows.rows) {
        const int susp = static_cast<int>(r[1].asDouble());
        SCOPED_TRACE("suspensão " + std::to_string(susp));
        // A suspension absent from the table ends the test here with its number in the trace,
        // instead of throwing from at().
        ASSERT_TRUE(porSuspensao.count(susp));
        const Esperado& x = porSuspensao.at(susp);
        // The one evento and eventos serve the whole loop; a count of 1 after every load shows
        // that the previous document was replaced, not added to.
        evento.carregarDados(*eventos, r[0].asDouble());
        ASSERT_EQ(eventos->ReinfEventos.R1070.Count(), 1u);
        auto& evt = eventos->ReinfEventos.R1070[0].evtTabProcesso;
        const auto& ide = evt.infoProcesso.ideProcesso;
        EXPECT_EQ(evt.Sequencial, static_cast<int>(r[0].asDouble()));
        EXPECT_EQ(ide.tpProc, x.tp);
        EXPECT_EQ(ide.nrProc, x.nr);
        EXPECT_EQ(ide.iniValid, x.ini);
        EXPECT_EQ(ide.fimValid, x.fim);
        ASSERT_EQ(ide.infoSusp.Count(), 1u);
        EXPECT_EQ(codigo(ide.infoSusp[0].indSusp), x.indSusp);
        EXPECT_EQ(ide.infoSusp[0].indDeposito, x.deposito);
        EXPECT_EQ(ide.dadosProcJud.codMunic, x.codMunic);
        const std::string xml = conferir(evt);
        EXPECT_EQ(contem(xml, "<dadosProcJud>"), x.tp == TtpProc::tpJudicial);
        // The end tag must be present exactly when an end is expected: suspension 3, ending
        // 2027-06, has to show fimValid.
        EXPECT_EQ(contem(xml, "<fimValid>"), *x.fim != '\0');
        // An empty fragment is skipped because find reports it in any text, which would prove
        // nothing.
        if (*x.trechoJud) EXPECT_TRUE(contem(xml, x.trechoJud)) << xml;
    }

    // The stored operation decides inclusion or alteration; an unknown code is an inclusion.
    const double id = rows.rows[0][0].asDouble();
    // Only the first entry names std::pair; the element type deduced from it lets the other two be
    // plain braces. The same row is rewritten and reloaded for each code.
    for (auto [op, modo] : {std::pair{"A", TModoLancamento::mlAlteracao}, {"I", TModoLancamento::mlInclusao},
                            {"X", TModoLancamento::mlInclusao}}) {
        executar("update kalvo_fis.reinf_apuracao_processo set tipo_operacao = :o where id_reinf_evento = :e",
                 {{"o", db::Value(op)}, {"e", id}});
        evento.carregarDados(*eventos, id);
        EXPECT_EQ(eventos->ReinfEventos.R1070[0].evtTabProcesso.ModoLancamento, modo) << op;
    }
}

// R-2050 of the typed establishments: totals of their commercialisation rows, suspended totals without the
// suspension of indicator 92 (which is still listed under its type), codes reaching the document unchanged.
TEST_P(EventosTest, CommercialisationOfTheDemoGivesValidDocumentsPerEstablishment) {
    TEvento2050 evento(1);
    evento.apurarEvento();
    const auto rows = linhas("reinf_2050", "R2050");
    // Exactly two rows are needed before the loop, since esperados is indexed by the position that
    // the ordering in linhas gives.
    ASSERT_EQ(rows.size(), 2u);
    struct Esperado { const char* nrInsc; double rec, cp, rat, senar, cpSusp, ratSusp, senarSusp;
                      std::vector<std::string> codigos; std::size_t procsPrimeiro; };
    // Amounts follow the member order of Esperado. The first establishment's 60000 gives 1200, 60
    // and 150; the second's 15000, a quarter of that, gives 300, 15 and 37.5.
    const Esperado esperados[] = {
        {"41872596000105", 60000, 1200, 60, 150, 200, 10, 25, {"1", "9"}, 2},
        {"41872596000288", 15000, 300, 15, 37.5, 0, 0, 0, {"1"}, 0},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& x = esperados[i];
        SCOPED_TRACE(x.nrInsc);
        evento.carregarDados(*eventos, rows[i].first);
        ASSERT_EQ(eventos->ReinfEventos.R2050.Count(), 1u);
        auto& evt = eventos->ReinfEventos.R2050[0].evtComProd;
        const auto& e = evt.infoComProd.ideEstab;
        EXPECT_EQ(e.nrInscEstab, x.nrInsc);
        EXPECT_EQ(evt.ideContri.nrInsc, "41872596000105");
        const std::pair<double, double> valores[] = {
            {e.vlrRecBrutaTotal, x.rec}, {e.vlrCPApur, x.cp}, {e.vlrRatApur, x.rat}, {e.vlrSenarApur, x.senar},
            {e.vlrCPSuspTotal, x.cpSusp}, {e.vlrRatSuspTotal, x.ratSusp}, {e.vlrSenarSuspTotal, x.senarSusp}};
        // Compared within a tenth of a cent, because a total held as a double need not match a
        // decimal literal exactly.
        for (const auto& [obtido, esperado] : valores) EXPECT_NEAR(obtido, esperado, 0.001);
        ASSERT_EQ(e.tipoCom.Count(), x.codigos.size());
        for (std::size_t t = 0; t < x.codigos.size(); ++t) EXPECT_EQ(codigo(e.tipoCom[t].indCom), x.codigos[t]);
        // Both suspensions are counted for the first establishment, although its suspended totals
        // of 200, 10 and 25 leave out the one of indicator 92.
        EXPECT_EQ(e.tipoCom[0].infoProc.Count(), x.procsPrimeiro);
        const std::string xml = conferir(evt);
        EXPECT_TRUE(contem(xml, "<indCom>" + x.codigos.back() + "</indCom>"));
    }
}

TEST_P(EventosTest, CommercialisationWithoutRowsSendsZeroTotalsAndExclusionIsRequested) {
    TEvento2050 evento(1);
    evento.apurarEvento();
    const auto rows = linhas("reinf_2050", "R2050");
    ASSERT_FALSE(rows.empty());
    // The establishment row stays and only its commercialisation rows go, so carregarDados meets
    // an empty detail set and must give totals of 0 and no tipoCom entry.
    executar("delete from kalvo_fis.reinf_2050_comercializacao where id_reinf_2050 = :r", {{"r", rows[0].first}});
    evento.carregarDados(*eventos, rows[0].first);
    const auto& e = eventos->ReinfEventos.R2050[0].evtComProd.infoComProd.ideEstab;
    EXPECT_EQ(e.vlrRecBrutaTotal, 0);
    EXPECT_EQ(e.vlrCPSuspTotal, 0);
    EXPECT_EQ(e.tipoCom.Count(), 0u);

    const double idEvento = numero("select id_reinf_evento from kalvo_fis.reinf_2050 where id_reinf_2050 = :r",
                                   {{"r", rows[0].first}});
    // The exclusion concerns an event that was already accepted, so the row is first given the
    // state 'A' and a receipt number.
    executar("update kalvo_fis.reinf_evento set situacao_rfb = 'A', numero_recibo = '1-00-1234-1234-1234567'\n"
             " where id_reinf_evento = :e", {{"e", idEvento}});
    evento.gerarEventoExclusao(idEvento);
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_evento where tipo_evento = 'R9000'\n"
                     "   and id_reinf_evento_referencia = :e", {{"e", idEvento}}),
              1);
}

// R-2055 of the demonstration's milk purchases: the producer as CPF, acquisitions as computed, the payroll
// option following the first acquisition only.
TEST_P(EventosTest, RuralAcquisitionsOfTheDemoGiveValidDocumentsPerProducer) {
    TEvento2055 evento(1);
    evento.apurarEvento();
    const auto rows = linhas("reinf_2055", "R2055");
    ASSERT_FALSE(rows.empty());
    for (const auto& [id, empresa] : rows) {
        SCOPED_TRACE(id);
        evento.carregarDados(*eventos, id);
        ASSERT_EQ(eventos->ReinfEventos.R2055.Count(), 1u);
        auto& evt = eventos->ReinfEventos.R2055[0].evtAqProd;
        const auto& adq = evt.infoAquisProd.ideEstabAdquir;
        const auto& prod = adq.ideProdutor;
        const db::Params chave{{"r", id}};
        // Expected values come from the tables, not from literals, so more producers in the
        // demonstration need no change here. A tipo_inscricao of 2 must become tiCPF; another
        // value is expected as tiCNPJ.
        EXPECT_EQ(prod.tpInscProd, numero("select tipo_inscricao from kalvo_fis.reinf_2055 where id_reinf_2055 = :r",
                                          chave) == 2 ? TtpInsc::tiCPF : TtpInsc::tiCNPJ);
        EXPECT_EQ(prod.detAquis.Count(),
                  numero("select count(*) from kalvo_fis.reinf_2055_aquisicao where id_reinf_2055 = :r", chave));
        double bruto = 0, cp = 0;
        for (const auto& d : prod.detAquis) bruto += d.vlrBruto, cp += d.vlrCPDescPR;
        EXPECT_NEAR(bruto, numero("select sum(valor_receita_bruta) from kalvo_fis.reinf_2055_aquisicao\n"
                                  " where id_reinf_2055 = :r", chave), 0.001);
        EXPECT_NEAR(cp, numero("select sum(valor_contribuicao) from kalvo_fis.reinf_2055_aquisicao\n"
                               " where id_reinf_2055 = :r", chave), 0.001);
        // Guards the two comparisons above, which would also hold if everything were zero.
        EXPECT_GT(bruto, 0);
        // A CNPJ has 14 digits, so the acquirer's number must arrive whole and without
        // punctuation.
        EXPECT_EQ(adq.nrInscAdq.size(), 14u);
        EXPECT_EQ(prod.indOpcCP, "");
        const std::string xml = conferir(evt);
        EXPECT_FALSE(contem(xml, "<indOpcCP>"));
    }

    // The payroll option of the first acquisition is sent; an unregistered inscription is sent as "0".
    const double id = rows[0].first;
    executar("update kalvo_fis.reinf_2055_aquisicao set indopccp = 'S' where id_reinf_2055_aquisicao =\n"
             " (select min(id_reinf_2055_aquisicao) from kalvo_fis.reinf_2055_aquisicao where id_reinf_2055 = :r)",
             {{"r", id}});
    executar("update kalvo_fis.reinf_2055 set numero_inscricao = null where id_reinf_2055 = :r", {{"r", id}});
    evento.carregarDados(*eventos, id);
    const auto& prod = eventos->ReinfEventos.R2055[0].evtAqProd.infoAquisProd.ideEstabAdquir.ideProdutor;
    EXPECT_EQ(prod.indOpcCP, "S");
    EXPECT_EQ(prod.nrInscProd, "0");
}

// R-2060 of the typed CPRB establishment: base = revenue + additions - exclusions, suspended total, the stored
// adjustment codes and the inscription type reaching the document unchanged.
TEST_P(EventosTest, CprbOfTheDemoGivesAValidDocumentWithBaseAndAdjustments) {
    TEvento2060 evento(1);
    evento.apurarEvento();
    const auto rows = linhas("reinf_2060", "R2060");
    ASSERT_EQ(rows.size(), 1u);
    evento.carregarDados(*eventos, rows[0].first);
    auto& evt = eventos->ReinfEventos.R2060[0].evtCPRB;
    const auto& e = evt.infoCPRB.ideEstab;
    EXPECT_NEAR(e.vlrRecBrutaTotal, 100000, 0.001);
    EXPECT_NEAR(e.vlrCPApurTotal, 950, 0.001);
    EXPECT_NEAR(e.vlrCPRBSuspTotal, 100, 0.001);
    ASSERT_EQ(e.tipoCod.Count(), 1u);
    const auto& t = e.tipoCod[0];
    EXPECT_EQ(t.codAtivEcon, "10510100");
    // The base is 100000 + 5000 - 10000 = 95000, and the contribution of 950 is 1% of that base,
    // not of the revenue.
    const std::pair<double, double> valores[] = {{t.vlrRecBrutaAtiv, 100000}, {t.vlrExcRecBruta, 10000},
                                                 {t.vlrAdicRecBruta, 5000}, {t.vlrBcCPRB, 95000},
                                                 {t.vlrCPRBapur, 950}};
    for (const auto& [obtido, esperado] : valores) EXPECT_NEAR(obtido, esperado, 0.001);
    // Order matters to the indexed checks: code 4, a reduction, comes first and code 3, dated
    // 2026-08, second.
    ASSERT_EQ(t.tipoAjuste.Count(), 2u);
    EXPECT_EQ(codigo(t.tipoAjuste[0].codAjuste), "4");
    EXPECT_EQ(t.tipoAjuste[0].tpAjuste, TtpAjuste::taReducao);
    EXPECT_EQ(codigo(t.tipoAjuste[1].codAjuste), "3");
    EXPECT_EQ(t.tipoAjuste[1].dtAjuste, "2026-08");
    ASSERT_EQ(t.infoProc.Count(), 1u);
    std::string xml = conferir(evt);
    EXPECT_TRUE(contem(xml, "<vlrBcCPRB>95000,00</vlrBcCPRB>")) << xml;

    // A suspension of indicator 92 is listed but leaves the suspended total; a CNO establishment sends type 4.
    executar("update kalvo_fis.reinf_processo_suspensao set codigo_indicativo_suspensao = 92\n"
             " where id_reinf_processo_suspensao = 1");
    executar("update kalvo_fis.reinf_2060 set tipo_inscricao = 4 where id_reinf_2060 = :r", {{"r", rows[0].first}});
    // Without adjustment rows the base returns to the revenue: 100000 + 0 - 0.
    executar("delete from kalvo_fis.reinf_2060_ajuste");
    evento.carregarDados(*eventos, rows[0].first);
    auto& outro = eventos->ReinfEventos.R2060[0].evtCPRB;
    EXPECT_EQ(outro.infoCPRB.ideEstab.vlrCPRBSuspTotal, 0);
    EXPECT_EQ(outro.infoCPRB.ideEstab.tpInscEstab, TtpInsc::tiCNO);
    EXPECT_EQ(outro.infoCPRB.ideEstab.nrInscEstab, "41872596000105");
    EXPECT_EQ(outro.infoCPRB.ideEstab.tipoCod[0].infoProc.Count(), 1u);
    EXPECT_NEAR(outro.infoCPRB.ideEstab.tipoCod[0].vlrBcCPRB, 100000, 0.001);
    EXPECT_EQ(outro.infoCPRB.ideEstab.tipoCod[0].tipoAjuste.Count(), 0u);
    xml = conferir(outro);
    EXPECT_TRUE(contem(xml, "<tpInscEstab>4</tpInscEstab>"));
}

// Gives each TEST_P above one instance per entry of allBackends, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, EventosTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
