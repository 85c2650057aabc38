/*
 * Checks the R-2010 event for services taken from providers, whose document is built from invoice
 * items linked to an event. One suite computes the demonstration's apuração and compares each
 * document with sums queried directly from the linked items; the other inserts a small set of rows
 * whose totals can be worked out by hand. In both, carregarDados takes provider, apuração and
 * invoice company and fills the shared eventos container, which the tests then read and turn into
 * XML. Rows and links must be in the database before that call.
 */
#include "tests/engine_ev1/EventoFixture.h"

#include "reinf/engine/TEvento2010.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kalvo::test {
namespace {

using reinf::TEvento2010;

class Evento2010Test : public EventoFixture {};

// Every provider and invoice company of the demonstration's August: documents that pass the official schema,
// one per unsent event, whose totals are those of the items the apuração links to that event.
TEST_P(Evento2010Test, DemoGroupsGiveValidDocumentsWithTheTotalsOfTheLinkedItems) {
    TEvento2010 evento(1);
    // Creates the events and their item links, which the grouping query below reads.
    evento.apurarEvento();
    // The join yields one row per linked item, so the events are counted with distinct; a plain
    // count would give the number of items.
    const auto grupos = db().execute(
        "select n.codigo_fornecedor, n.codigo_empresa, count(distinct e.id_reinf_evento)\n"
        "  from kalvo_fis.reinf_evento e\n"
        "  join kalvo_fis.reinf_servicos_tomados s on s.id_reinf_evento = e.id_reinf_evento\n"
        "  join kalvo_mat.item_entrada i on i.sequencial_item_entrada = s.sequencial_item_entrada\n"
        "  join kalvo_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada\n"
        " where e.id_reinf_apuracao = 1 and e.situacao_rfb = 'NE' and e.tipo_evento = 'R2010'\n"
        " group by n.codigo_fornecedor, n.codigo_empresa");
    // At least two groups are needed to show that loading one does not bring in another's events.
    ASSERT_GT(grupos.rows.size(), 1u);
    for (const auto& g : grupos.rows) {
        const double fornecedor = g[0].asDouble(), empresa = g[1].asDouble();
        SCOPED_TRACE("fornecedor " + g[0].asString() + " empresa " + g[1].asString());
        evento.carregarDados(*eventos, fornecedor, 1, empresa);
        // The container is reused in each round, so this count also fails if documents of the
        // previous group were left in it.
        ASSERT_EQ(eventos->ReinfEventos.R2010.Count(), static_cast<std::size_t>(g[2].asDouble()));
        for (auto& item : eventos->ReinfEventos.R2010) {
            auto& evt = item.evtServTom;
            const auto& prest = evt.infoServTom.ideEstabObra.idePrestServ;
            // Sequencial holds the event's id, which ties the loaded document back to its linked
            // items.
            const db::Params chave{{"ev", evt.Sequencial}};
            const std::string itens =
                "  from kalvo_fis.reinf_servicos_tomados s\n"
                "  join kalvo_mat.item_entrada i on i.sequencial_item_entrada = s.sequencial_item_entrada\n"
                " where s.id_reinf_evento = :ev";
            EXPECT_NEAR(prest.vlrTotalBruto, numero("select sum(i.valor_total)" + itens, chave), 0.001);
            EXPECT_NEAR(prest.vlrTotalBaseRet, numero("select sum(i.prev_base_calculo)" + itens, chave), 0.001);
            // The principal retention is reported net of the subcontractor's share.
            EXPECT_NEAR(prest.vlrTotalRetPrinc,
                        numero("select sum(i.prev_retencao_principal - i.prev_retencao_subcontratado)" + itens, chave),
                        0.001);
            EXPECT_NEAR(prest.vlrTotalRetAdic, numero("select sum(i.prev_retencao_adicional)" + itens, chave), 0.001);
            // The invoices must add up to the gross total, so no item is lost or repeated when the
            // event is split by invoice.
            double somaNotas = 0;
            for (const auto& nf : prest.nfs) somaNotas += nf.vlrBruto;
            EXPECT_NEAR(somaNotas, prest.vlrTotalBruto, 0.001);
            EXPECT_EQ(prest.cnpjPrestador.size(), 14u);
            EXPECT_EQ(evt.ideEvento.perApur, "2026-08");
            // The establishment is the company that received the invoice, which need not be the
            // apuração's own company.
            EXPECT_EQ(evt.infoServTom.ideEstabObra.nrInscEstab,
                      db().execute("select so_cnpj(cgc) from kalvo_fis.empresa where codigo_empresa = :e",
                                   {{"e", empresa}}).rows.at(0).at(0).asString());
            const std::string xml = conferir(evt);
            EXPECT_TRUE(contem(xml, "<perApur>2026-08</perApur>"));
        }
    }
}

// A small fixture that shows the grouping and summing rules: provider 9001 (CNPJ stored with punctuation and
// 13 digits) invoiced companies 901 and 902 of one CNPJ root; invoice 90001 holds two classifications, an item
// without contribution, process rows of both kinds (two suspensions of one process on the principal
// retention), and 15/20-year bases whose additional figure rounds per item; invoice 90003 is not linked.
class Evento2010RegrasTest : public EventoFixture {
protected:
    // The base class prepares the database. When it skips or fails, the inserts below must not
    // run, and returning here keeps its outcome as the reported one.
    void SetUp() override {
        EventoFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        executar("insert into kalvo_fis.empresa (codigo_empresa, razao_social, cgc) values\n"
                 " (901, 'Matriz', '11.222.333/0001-81'), (902, 'Filial', '11.222.333/0002-62')");
        // The stored number has only 13 digits once its punctuation is removed; the document is
        // expected to pad it on the left to 01234567000100.
        executar("insert into kalvo_mat.fornecedor (codigo_fornecedor, razao_social, cgc, previdencia_sobre_receita_bru)\n"
                 "values (9001, 'Prestador', '1.234.567/0001-00', 1)");
        executar("insert into kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial)\n"
                 "values (900, 901, :d)", {{"d", data("2026-08-01")}});
        // Invoice numbers derive from the ids: 90001 becomes 501, 90002 becomes 502 and 90003
        // becomes 503.
        for (auto [nota, empresa] : {std::pair{90001, 901}, {90002, 902}, {90003, 901}})
            executar("insert into kalvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor,\n"
                     "  serie, nota_entrada, data_emissao) values (:s, :e, 9001, '1', :n, :d)",
                     {{"s", nota}, {"e", empresa}, {"n", nota - 89500}, {"d", data("2026-08-10")}});
        struct Item { int seq, nota; double valor, base, princ, sub; int contrib; const char* tipo;
                      double b15, a15, b20, a20; };
        // Invoice 90001 has four items worth 1000 + 100 + 500 + 200 = 1800, of which the last has
        // no base, leaving 1600. Its principal retention is 110 + 11 + 55 = 176, or 166 after the
        // 10 subcontracted.
        for (const Item& i : {Item{900011, 90001, 1000, 1000, 110, 10, 1, "100000001", 333.33, 2, 100, 3},
                              Item{900014, 90001, 100, 100, 11, 0, 1, "100000001", 333.33, 2, 0, 0},
                              Item{900012, 90001, 500, 500, 55, 0, 1, "100000002", 0, 0, 0, 0},
                              Item{900013, 90001, 200, 0, 0, 0, 0, "100000001", 0, 0, 0, 0},
                              Item{900021, 90002, 300, 300, 33, 0, 1, "100000001", 0, 0, 0, 0},
                              Item{900031, 90003, 400, 400, 44, 0, 1, "100000001", 0, 0, 0, 0}})
            executar("insert into kalvo_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada,\n"
                     "  valor_total, prev_base_calculo, prev_retencao_principal, prev_retencao_subcontratado,\n"
                     "  prev_possui_contribuicao, codigo_tipo_servico, prev_base_15_anos, prev_aliquota_15_anos,\n"
                     "  prev_base_20_anos, prev_aliquota_20_anos)\n"
                     "values (:s, :n, :v, :b, :p, :sub, :c, :t, :b15, :a15, :b20, :a20)",
                     {{"s", i.seq}, {"n", i.nota}, {"v", i.valor}, {"b", i.base}, {"p", i.princ}, {"sub", i.sub},
                      {"c", i.contrib}, {"t", db::Value(i.tipo)}, {"b15", i.b15}, {"a15", i.a15}, {"b20", i.b20},
                      {"a20", i.a20}});
        struct Proc { int seq, item; const char* tipo; double valor; int susp; };
        // Three process rows hang on item 900011, so a plain join of items and processes would
        // count its 1000 three times. The row of 99 belongs to an item linked to no event and must
        // not appear anywhere.
        for (const Proc& p : {Proc{99001, 900011, "P", 30, 1}, Proc{99002, 900011, "P", 20, 2},
                              Proc{99003, 900011, "A", 5, 3}, Proc{99004, 900031, "P", 99, 1}})
            executar("insert into kalvo_mat.item_entrada_processo (sequencial_item_entrada_processo,\n"
                     "  sequencial_item_entrada, tipo, valor, id_reinf_processo_suspensao) values (:s, :i, :t, :v, :p)",
                     {{"s", p.seq}, {"i", p.item}, {"t", db::Value(p.tipo)}, {"v", p.valor}, {"p", p.susp}});
        evento(9101, 900, "R2010", "NE");
        evento(9102, 900, "R2010", "NE");
        // Event 9101 receives all items of invoice 90001 and event 9102 the one of invoice 90002.
        // Item 900031 is left out on purpose, although its provider, company and month match those
        // of event 9101.
        for (auto [ev, item] : {std::pair{9101, 900011}, {9101, 900014}, {9101, 900012}, {9101, 900013},
                                {9102, 900021}})
            executar("insert into kalvo_fis.reinf_servicos_tomados (id_reinf_apuracao, id_reinf_evento,\n"
                     "  sequencial_item_entrada) values (900, :e, :i)", {{"e", ev}, {"i", item}});
    }
};

TEST_P(Evento2010RegrasTest, SumsEachItemOnceAndListsTypesAndProcessesOfTheLinkedItems) {
    TEvento2010 evento(900);
    // Both events share the provider and the apuração; the invoice company 901 is what selects
    // 9101 alone.
    evento.carregarDados(*eventos, 9001, 900, 901);
    ASSERT_EQ(eventos->ReinfEventos.R2010.Count(), 1u);
    auto& evt = eventos->ReinfEventos.R2010[0].evtServTom;
    EXPECT_EQ(evt.Sequencial, 9101);
    const auto& estab = evt.infoServTom.ideEstabObra;
    const auto& prest = estab.idePrestServ;
    EXPECT_EQ(estab.nrInscEstab, "11222333000181");
    EXPECT_EQ(prest.cnpjPrestador, "01234567000100");
    EXPECT_EQ(prest.indCPRB, reinf::TindCPRB::icContribuintePrevidenciaria);
    struct Caso { const char* nome; double obtido, esperado; };
    // The amounts not retained come from the process rows: 30 + 20 = 50 on the principal and 5 on
    // the additional. No item sets prev_retencao_adicional, so that total stays 0 even though the
    // service types show an additional figure.
    const Caso totais[] = {
        {"vlrTotalBruto", prest.vlrTotalBruto, 1800}, {"vlrTotalBaseRet", prest.vlrTotalBaseRet, 1600},
        {"vlrTotalRetPrinc", prest.vlrTotalRetPrinc, 166}, {"vlrTotalRetAdic", prest.vlrTotalRetAdic, 0},
        {"vlrTotalNRetPrinc", prest.vlrTotalNRetPrinc, 50}, {"vlrTotalNRetAdic", prest.vlrTotalNRetAdic, 5}};
    for (const auto& c : totais) EXPECT_NEAR(c.obtido, c.esperado, 0.001) << c.nome;

    ASSERT_EQ(prest.nfs.Count(), 1u);
    const auto& nf = prest.nfs[0];
    EXPECT_EQ(nf.numDocto, "501");
    EXPECT_NEAR(nf.vlrBruto, 1800, 0.001);  // the item without contribution counts in the invoice
    ASSERT_EQ(nf.infoTpServ.Count(), 2u);
    const auto& t1 = nf.infoTpServ[0];
    const auto& t2 = nf.infoTpServ[1];
    // A service type keeps the retention and the subcontracted share apart: 110 + 11 = 121 and 10
    // for the first type. Together with the 55 of the second, 121 + 55 - 10 gives the provider's
    // 166. The item without contribution has the first type's code but adds nothing to these
    // figures. The 15-year base is 333.33 twice, or 666.66.
    const Caso tipos[] = {
        {"001 vlrBaseRet", t1.vlrBaseRet, 1100}, {"001 vlrRetencao", t1.vlrRetencao, 121},
        {"001 vlrRetSub", t1.vlrRetSub, 10}, {"001 vlrNRetPrinc", t1.vlrNRetPrinc, 50},
        {"001 vlrNRetAdic", t1.vlrNRetAdic, 5}, {"001 vlrServicos15", t1.vlrServicos15, 666.66},
        {"001 vlrServicos20", t1.vlrServicos20, 100},
        // 6.67 + 3.00 + 6.67 per item, not round(6.6666 + 3 + 6.6666) = 16.33
        {"001 vlrAdicional", t1.vlrAdicional, 16.34},
        {"002 vlrBaseRet", t2.vlrBaseRet, 500}, {"002 vlrRetencao", t2.vlrRetencao, 55},
        {"002 vlrNRetPrinc", t2.vlrNRetPrinc, 0}, {"002 vlrAdicional", t2.vlrAdicional, 0}};
    // The types are expected in ascending code order, which the indexes above depend on.
    EXPECT_EQ(t1.tpServico, "100000001");
    EXPECT_EQ(t2.tpServico, "100000002");
    for (const auto& c : tipos) EXPECT_NEAR(c.obtido, c.esperado, 0.001) << c.nome;

    // Two suspensions of the judicial process on the principal retention; the unlinked invoice's 99 is out.
    ASSERT_EQ(prest.infoProcRetPr.Count(), 2u);
    // Each suspension has its own entry, even when the process and the item are the same, and the
    // entries follow the suspension code.
    EXPECT_EQ(prest.infoProcRetPr[0].tpProcRetPrinc, reinf::TtpProc::tpJudicial);
    EXPECT_EQ(prest.infoProcRetPr[0].codSuspPrinc, 1);
    EXPECT_NEAR(prest.infoProcRetPr[0].valorPrinc, 30, 0.001);
    EXPECT_EQ(prest.infoProcRetPr[1].codSuspPrinc, 2);
    EXPECT_NEAR(prest.infoProcRetPr[1].valorPrinc, 20, 0.001);
    ASSERT_EQ(prest.infoProcRetAd.Count(), 1u);
    EXPECT_EQ(prest.infoProcRetAd[0].tpProcRetAdic, reinf::TtpProc::tpAdministrativo);
    EXPECT_EQ(prest.infoProcRetAd[0].nrProcRetAdic, "10880123456202611");
    EXPECT_NEAR(prest.infoProcRetAd[0].valorAdic, 5, 0.001);

    const std::string xml = conferir(evt);
    // The same values are checked as text, since the XML uses a decimal comma and exactly two
    // places.
    for (const char* trecho : {"<cnpjPrestador>01234567000100</cnpjPrestador>", "<vlrTotalBruto>1800,00</vlrTotalBruto>",
                               "<vlrAdicional>16,34</vlrAdicional>", "<nrInscEstab>11222333000181</nrInscEstab>"})
        EXPECT_TRUE(contem(xml, trecho)) << trecho << "\n" << xml;
}

TEST_P(Evento2010RegrasTest, EachInvoiceOfAnEventListsItsOwnServiceTypes) {
    // A second linked invoice of the same provider and company, with one classification of its own.
    executar("insert into kalvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor,\n"
             "  serie, nota_entrada, data_emissao) values (90004, 901, 9001, '1', 504, :d)",
             {{"d", data("2026-08-12")}});
    // The new item repeats code 100000002, which invoice 501 also has. If types were grouped per
    // event instead of per invoice, both would show 500 + 700 = 1200.
    executar("insert into kalvo_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, valor_total,\n"
             "  prev_base_calculo, prev_retencao_principal, prev_possui_contribuicao, codigo_tipo_servico)\n"
             "values (900041, 90004, 700, 700, 77, 1, '100000002')");
    // Linking to 9101 keeps one event with two invoices; no new event is created.
    executar("insert into kalvo_fis.reinf_servicos_tomados (id_reinf_apuracao, id_reinf_evento, sequencial_item_entrada)\n"
             "values (900, 9101, 900041)");
    TEvento2010 evento(900);
    evento.carregarDados(*eventos, 9001, 900, 901);
    ASSERT_EQ(eventos->ReinfEventos.R2010.Count(), 1u);
    const auto& nfs = eventos->ReinfEventos.R2010[0].evtServTom.infoServTom.ideEstabObra.idePrestServ.nfs;
    ASSERT_EQ(nfs.Count(), 2u);
    EXPECT_EQ(nfs[0].numDocto, "501");
    ASSERT_EQ(nfs[0].infoTpServ.Count(), 2u);
    // The figures of invoice 501 stay as they were with a single invoice.
    EXPECT_NEAR(nfs[0].infoTpServ[0].vlrBaseRet, 1100, 0.001);
    EXPECT_NEAR(nfs[0].infoTpServ[0].vlrNRetPrinc, 50, 0.001);
    EXPECT_NEAR(nfs[0].infoTpServ[1].vlrBaseRet, 500, 0.001);
    EXPECT_EQ(nfs[1].numDocto, "504");
    ASSERT_EQ(nfs[1].infoTpServ.Count(), 1u);
    EXPECT_EQ(nfs[1].infoTpServ[0].tpServico, "100000002");
    EXPECT_NEAR(nfs[1].infoTpServ[0].vlrBaseRet, 700, 0.001);
    EXPECT_NEAR(nfs[1].infoTpServ[0].vlrRetencao, 77, 0.001);
    // The process rows belong to an item of invoice 501, so their 50 must not spill over to this
    // one.
    EXPECT_NEAR(nfs[1].infoTpServ[0].vlrNRetPrinc, 0, 0.001);
}

TEST_P(Evento2010RegrasTest, AProcessRowWhoseSuspensionIsGoneCountsInNoTotal) {
    // Suspension 77 does not exist (the ERP's process rows carry no foreign key to it): no process list names it,
    // so neither the provider's totals nor the service types may count its 40.
    executar("insert into kalvo_mat.item_entrada_processo (sequencial_item_entrada_processo,\n"
             "  sequencial_item_entrada, tipo, valor, id_reinf_processo_suspensao) values (99005, 900012, 'P', 40, 77)");
    TEvento2010 evento(900);
    evento.carregarDados(*eventos, 9001, 900, 901);
    ASSERT_EQ(eventos->ReinfEventos.R2010.Count(), 1u);
    const auto& prest = eventos->ReinfEventos.R2010[0].evtServTom.infoServTom.ideEstabObra.idePrestServ;
    double listados = 0;
    for (std::size_t i = 0; i < prest.infoProcRetPr.Count(); ++i) listados += prest.infoProcRetPr[i].valorPrinc;
    // Only the two existing suspensions are listed, 30 + 20; the provider's total must agree with
    // that list instead of reaching 90.
    EXPECT_NEAR(listados, 50, 0.001);
    EXPECT_NEAR(prest.vlrTotalNRetPrinc, listados, 0.001);
    ASSERT_EQ(prest.nfs.Count(), 1u);
    ASSERT_EQ(prest.nfs[0].infoTpServ.Count(), 2u);
    EXPECT_NEAR(prest.nfs[0].infoTpServ[1].vlrNRetPrinc, 0, 0.001);
}

TEST_P(Evento2010RegrasTest, OneProviderWithTwoInvoiceCompaniesGivesOneBatchEach) {
    TEvento2010 evento(900);
    // Same provider and apuração as the other tests, but company 902 leads to event 9102 and its
    // single item of 300.
    evento.carregarDados(*eventos, 9001, 900, 902);
    ASSERT_EQ(eventos->ReinfEventos.R2010.Count(), 1u);
    auto& evt = eventos->ReinfEventos.R2010[0].evtServTom;
    EXPECT_EQ(evt.Sequencial, 9102);
    EXPECT_EQ(evt.infoServTom.ideEstabObra.nrInscEstab, "11222333000262");
    EXPECT_EQ(evt.ideContri.nrInsc, "11222333000181");  // the taxpayer stays the apuração's company
    EXPECT_NEAR(evt.infoServTom.ideEstabObra.idePrestServ.vlrTotalBruto, 300, 0.001);
    EXPECT_EQ(evt.infoServTom.ideEstabObra.idePrestServ.infoProcRetPr.Count(), 0u);
    conferir(evt);

    // A company without linked items, or an event already authorised, gives no document.
    evento.carregarDados(*eventos, 9001, 900, 1);
    EXPECT_EQ(eventos->ReinfEventos.R2010.Count(), 0u);
    // Only the status changes; the item links stay. The event is therefore left out because it is
    // authorised, not because it has no items.
    executar("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = 9102");
    evento.carregarDados(*eventos, 9001, 900, 902);
    EXPECT_EQ(eventos->ReinfEventos.R2010.Count(), 0u);
}

TEST_P(Evento2010RegrasTest, AuthorisedEventIsReportedAndItsExclusionIsRequested) {
    TEvento2010 evento(900);
    EXPECT_FALSE(evento.EventoAutorizado());
    // 9102 remains unsent, so one authorised event of the apuração is enough for the answer to
    // change.
    executar("update kalvo_fis.reinf_evento set situacao_rfb = 'A', numero_recibo = '1-00-1234-1234-1234567'\n"
             " where id_reinf_evento = 9101");
    // The same object answered false before the update, so the answer must come from the database
    // on each call and not from a stored result.
    EXPECT_TRUE(evento.EventoAutorizado());
    evento.gerarEventoExclusao();
    // The request is an unsent R9000 row that points to the original through
    // id_reinf_evento_referencia; exactly one is expected for 9101.
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_evento where tipo_evento = 'R9000'\n"
                     "   and situacao_rfb = 'NE' and id_reinf_evento_referencia = 9101"),
              1);
    // An exclusion row references the authorised event: it no longer counts as authorised.
    EXPECT_FALSE(evento.EventoAutorizado());
}

// Each fixture class is a suite of its own and needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(Backends, Evento2010Test, allBackends(), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Evento2010RegrasTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
