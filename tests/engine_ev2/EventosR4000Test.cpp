// R-4010, R-4020, R-4040 and R-4080 computed on the demonstration month, loaded per event, signed and
// validated against the official schema; the model's figures are checked against the lines of each event.
#include "tests/engine_ev2/EventosFixture.h"

#include "reinf/engine/TEvento4010.h"
#include "reinf/engine/TEvento4020.h"
#include "reinf/engine/TEvento4040.h"
#include "reinf/engine/TEvento4080.h"
#include "reinf/server/NaturezaRendimento.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace kalvo::test {
namespace {

using namespace kalvo::reinf;

// Checks the four R-4000 engines against the database rows they produce. ApurarEvento computes the
// demonstration month, pendentes lists the resulting unsent events with their keys, carregarDados
// loads one event into the shared eventos model, and gerarAssinarValidar signs and validates what
// was loaded. Expected figures are mostly SQL counts and sums over the same event's lines, so they
// follow the demonstration data instead of repeating it. The model is reused across loop passes,
// so an event has to be checked and signed before the next Clear.
class EventosR4000Test : public EventosFixture {
protected:
    // (event, key) of the apuração's unsent events of a family: the key is the supplier, company or source.
    std::vector<std::pair<double, double>> pendentes(const std::string& tabela, const std::string& chave,
                                                     const std::string& tipo) {
        // Table and column names cannot be bound as parameters, so they are concatenated and
        // callers pass literals; only the event type is bound. The grouping folds an event's lines
        // into one pair: three lines of one supplier under event 7 give a single (7, supplier).
        // The inner join leaves out events that have no line in the table.
        auto rs = db().execute("select e.id_reinf_evento, s." + chave + " from kalvo_fis.reinf_evento e join kalvo_fis." +
                                   tabela + " s on s.id_reinf_evento = e.id_reinf_evento where e.tipo_evento = :t"
                                   " and e.situacao_rfb = 'NE' and e.id_reinf_apuracao = 1"
                                   " group by e.id_reinf_evento, s." + chave + " order by e.id_reinf_evento",
                               {{"t", tipo}});
        // The pairs keep the query's order by event id, so lista.front() is the pending event with
        // the lowest id.
        std::vector<std::pair<double, double>> r;
        for (const auto& row : rs.rows) r.emplace_back(row[0].asDouble(), row[1].asDouble());
        return r;
    }
    // The nature of income the user picks on the R-4000 tab for every R-4010 line (recomputing its amounts).
    void naturezaNasLinhasR4010(const std::string& natureza) {
        // This touches the whole table, not one event, so a case that needs a line with another
        // nature must set it after this call.
        NaturezaRendimento n(db());
        for (const auto& r : db().execute("select id_reinf_4010 from kalvo_fis.reinf_4010").rows)
            n.definir(NaturezaRendimento::Evento::R4010, r[0].asDouble(), natureza);
    }
    // Every line of the table got a nature from the computation (the demonstration suppliers' usual natures).
    void todasComNatureza(const std::string& tabela) {
        EXPECT_EQ(numero("select count(*) from kalvo_fis." + tabela + " where codigo_natureza_rendimento is null"), 0);
        // The null count above would also be zero on an empty table; this makes sure there were
        // lines to look at.
        EXPECT_GT(numero("select count(*) from kalvo_fis." + tabela), 0);
    }
    // Days since 1970-01-01, so that dates compare as plain numbers: 2026-08-20 gives 20685. The
    // year and month must be valid, otherwise the conversion to sys_days has no specified result.
    static double ymdSerial(const std::chrono::year_month_day& d) {
        return double(std::chrono::sys_days(d).time_since_epoch().count());
    }
};

// Walks the document's two levels, nature groups and the payments inside them, adding up amounts
// on the way, then compares the totals with the event's lines in reinf_4010.
TEST_P(EventosR4000Test, R4010OneDocumentPerEventWithItsNaturesAndPayments) {
    TEvento4010 evento(kApuracaoDemo);
    evento.ApurarEvento();
    todasComNatureza("reinf_4010");
    const auto lista = pendentes("reinf_4010", "codigo_fornecedor", "R4010");
    // With no pending event the loop below would check nothing and still pass.
    ASSERT_FALSE(lista.empty());
    for (const auto& [id, fornecedor] : lista) {
        // Adds the event id to any failure message raised in this pass.
        SCOPED_TRACE(id);
        // Each pass starts from an empty model, so the count of one and the signed document belong
        // to this event alone.
        eventos->Clear();
        evento.carregarDados(*eventos, kApuracaoDemo, fornecedor, id);
        // A fatal assertion, because the next line indexes element 0.
        ASSERT_EQ(eventos->ReinfEventos.R4010.Count(), 1u);
        auto& doc = eventos->ReinfEventos.R4010[0].evtRetPF;
        const db::Params p{{"id", id}};
        EXPECT_EQ(doc.Sequencial, int(id));
        EXPECT_EQ(doc.ideEvento.perApur, "2026-08");
        EXPECT_EQ(doc.ideEvento.procEmi, TprocEmi::peAplicEmpregador);
        EXPECT_EQ(doc.ideContri.nrInsc, texto("select so_cnpj(cgc) from kalvo_fis.empresa where codigo_empresa = 1"));
        // The contributor above is read from company 1, while the establishment is read from the
        // company on the event's own lines, so the two may be different registrations.
        EXPECT_EQ(doc.ideEstab.nrInscEstab,
                  texto("select so_cnpj(em.cgc) from kalvo_fis.reinf_4010 r join kalvo_fis.empresa em on"
                        " em.codigo_empresa = r.codigo_empresa where r.id_reinf_evento = :id", p));
        // The supplier row holds no document number here; it leads to the entity, whose cpf_cnpj
        // is reduced by the same function used for the company numbers.
        EXPECT_EQ(doc.ideEstab.ideBenef.cpfBenef,
                  texto("select so_cnpj(ent.cpf_cnpj) from kalvo_fis.reinf_4010 r join kalvo_mat.fornecedor f on"
                        " f.codigo_fornecedor = r.codigo_fornecedor join kalvo_ven.entidade ent on"
                        " ent.id_entidade = f.id_entidade where r.id_reinf_evento = :id", p));
        EXPECT_TRUE(doc.ideEstab.ideBenef.nmBenef.empty());
        // Lines are grouped by nature: natures A, A and B give two idePgto entries holding two and
        // one payments. A distinct count ignores nulls, so the figure is only complete because
        // todasComNatureza has already ruled them out.
        EXPECT_EQ(doc.ideEstab.ideBenef.idePgto.Count(),
                  numero("select count(distinct codigo_natureza_rendimento) from kalvo_fis.reinf_4010"
                         " where id_reinf_evento = :id", p));
        double ir = 0, trib = 0, pagamentos = 0;
        for (auto& pgto : doc.ideEstab.ideBenef.idePgto) {
            // The running date restarts with each nature, so order is required within a group and
            // not between groups. Two payments on the same day are accepted.
            double anterior = 0;
            for (auto& info : pgto.infoPgto) {
                ir += info.vlrIR;
                trib += info.vlrRendTrib;
                ++pagamentos;
                EXPECT_GE(ymdSerial(info.dtFG), anterior) << "pagamentos fora da ordem de data";
                anterior = ymdSerial(info.dtFG);
            }
        }
        // Grouping must not merge or drop payments: the entries of all groups together equal the
        // event's lines.
        EXPECT_EQ(pagamentos, numero("select count(*) from kalvo_fis.reinf_4010 where id_reinf_evento = :id", p));
        // Half a cent absorbs the rounding of summed doubles, while a real difference of 0.01
        // still fails.
        EXPECT_NEAR(ir, numero("select sum(valor_ir) from kalvo_fis.reinf_4010 where id_reinf_evento = :id", p), 0.005);
        EXPECT_NEAR(trib, numero("select sum(rendimento_tributavel) from kalvo_fis.reinf_4010 where id_reinf_evento = :id", p),
                    0.005);
        // Signing happens inside the loop because the next pass clears the model.
        gerarAssinarValidar();
    }
}

// Prepares one event that mixes two natures, loads it once, and checks that the optional payment
// fields appear under the nature that calls for them and stay unset under the other.
TEST_P(EventosR4000Test, R4010PaymentFieldsFollowTheNatureAndTheBeneficiary) {
    // A beneficiary abroad; one line of nature 12052 with its closing date, the others thirteenth salary.
    db().execute("update kalvo_fis.pais set codigo_siscomex = '249' where id_pais = (select min(id_pais) from kalvo_fis.pais)");
    TEvento4010 evento(kApuracaoDemo);
    evento.ApurarEvento();
    const auto lista = pendentes("reinf_4010", "codigo_fornecedor", "R4010");
    ASSERT_FALSE(lista.empty());
    const auto [id, fornecedor] = lista.front();
    const db::Params p{{"id", id}};
    // The beneficiary moves abroad after the computation and before the load, so the 249 expected
    // below has to come from the entity and country rows as they stand after ApurarEvento.
    db().execute("update kalvo_ven.entidade set uf = 'EX', id_pais = (select min(id_pais) from kalvo_fis.pais)"
                 " where id_entidade = (select f.id_entidade from kalvo_mat.fornecedor f where f.codigo_fornecedor = :f)",
                 {{"f", fornecedor}});
    db().execute("update kalvo_fis.natureza_rendimentos set observacao = 'obs 12052' where codigo_natureza_rendimento = '12052'");
    naturezaNasLinhasR4010("10003");  // thirteenth salary: compFP and indDecTerc
    // The lowest line id of the chosen event becomes the one exception; the event's remaining
    // lines keep 10003.
    const double linha = numero("select min(id_reinf_4010) from kalvo_fis.reinf_4010 where id_reinf_evento = :id", p);
    // This has to follow naturezaNasLinhasR4010, which would put 10003 back on the line. The
    // direct update changes the nature and closing date only and leaves the line's amounts as they
    // are.
    db().execute("update kalvo_fis.reinf_4010 set codigo_natureza_rendimento = '12052', data_encerramento = :d"
                 " where id_reinf_4010 = :l", {{"d", db::DateTime::fromString("2026-08-20")}, {"l", linha}});

    eventos->Clear();
    evento.carregarDados(*eventos, kApuracaoDemo, fornecedor, id);
    ASSERT_EQ(eventos->ReinfEventos.R4010.Count(), 1u);
    auto& benef = eventos->ReinfEventos.R4010[0].evtRetPF.ideEstab.ideBenef;
    // Counts the payments visited, so the check after the loops can tell that the field checks ran
    // for all the event's lines.
    int vistos = 0;
    for (auto& pgto : benef.idePgto) {
        const bool n12052 = pgto.natRend == "12052";
        if (n12052) {
            EXPECT_EQ(pgto.observ, "obs 12052");
        }
        for (auto& info : pgto.infoPgto) {
            ++vistos;
            EXPECT_EQ(info.paisResidExt, "249");
            // The indicator is empty for 12052 and S for the thirteenth salary lines.
            EXPECT_EQ(info.indDecTerc, n12052 ? "" : "S");
            // Both sides are booleans, which covers the two natures in one check: compFP is empty
            // exactly for 12052. The next line works the other way round, since a default date
            // means not set and only 12052 carries a closing date.
            EXPECT_EQ(info.compFP.empty(), n12052);
            EXPECT_EQ(info.dtEscrCont == std::chrono::year_month_day{}, !n12052);
            if (n12052) {
                EXPECT_EQ(info.dtEscrCont, std::chrono::year_month_day{std::chrono::year{2026} / 8 / 20});
            }
        }
    }
    // Without this count, an empty payment list would let the loop pass with nothing checked.
    EXPECT_EQ(vistos, numero("select count(*) from kalvo_fis.reinf_4010 where id_reinf_evento = :id", p));
    // vlrRendBruto is the whole invoice's total.
    const double totalNota = numero("select ne.valor_total from kalvo_fis.reinf_4010 r join kalvo_mat.nota_entrada ne"
                                    " on ne.sequencial_nota_entrada = r.sequencial_nota_entrada where r.id_reinf_4010 = :l",
                                    {{"l", linha}});
    // Looks for the amount in any payment of the 12052 group instead of relying on its position in
    // the model.
    bool achou = false;
    for (auto& pgto : benef.idePgto)
        if (pgto.natRend == "12052")
            for (auto& info : pgto.infoPgto) achou = achou || std::abs(info.vlrRendBruto - totalNota) < 0.005;
    EXPECT_TRUE(achou);
    gerarAssinarValidar();
    // Read after gerarAssinarValidar, since the text searched below is that of the generated
    // document.
    const std::string& xml = eventos->ReinfEventos.R4010[0].evtRetPF.XML;
    // Right values in the model do not prove that they are written out, so the elements themselves
    // are searched for. The closing date must appear in year-month-day form.
    EXPECT_NE(xml.find("<paisResidExt>249</paisResidExt>"), std::string::npos);
    EXPECT_NE(xml.find("<dtEscrCont>2026-08-20</dtEscrCont>"), std::string::npos);
}

// Adds up six amounts over all natures and payments of a document and compares each total with its
// column in reinf_4020.
TEST_P(EventosR4000Test, R4020CarriesEveryWithholdingAndTheFixedIndicators) {
    TEvento4020 evento(kApuracaoDemo);
    evento.ApurarEvento();
    todasComNatureza("reinf_4020");
    const auto lista = pendentes("reinf_4020", "codigo_fornecedor", "R4020");
    ASSERT_FALSE(lista.empty());
    for (const auto& [id, fornecedor] : lista) {
        SCOPED_TRACE(id);
        eventos->Clear();
        evento.carregarDados(*eventos, kApuracaoDemo, fornecedor, id);
        ASSERT_EQ(eventos->ReinfEventos.R4020.Count(), 1u);
        auto& doc = eventos->ReinfEventos.R4020[0].evtRetPJ;
        const db::Params p{{"id", id}};
        EXPECT_EQ(doc.ideEstab.ideBenef.cnpjBenef,
                  texto("select so_cnpj(ent.cpf_cnpj) from kalvo_fis.reinf_4020 r join kalvo_mat.fornecedor f on"
                        " f.codigo_fornecedor = r.codigo_fornecedor join kalvo_ven.entidade ent on"
                        " ent.id_entidade = f.id_entidade where r.id_reinf_evento = :id", p));
        // Ties a column name to its running total, which starts at zero through the member's
        // default value.
        struct Soma { const char* coluna; double total = 0; };
        // The order matters: the loop below addresses these entries by position, so position 3
        // must stay valor_pis_pasep to match vlrPP. A new column needs its own index there as
        // well.
        Soma somas[] = {{"valor_ir"}, {"valor_csll"}, {"valor_cofins"}, {"valor_pis_pasep"}, {"valor_agregado"}, {"base_ir"}};
        double pagamentos = 0;
        for (auto& pgto : doc.ideEstab.ideBenef.idePgto)
            for (auto& info : pgto.infoPgto) {
                ++pagamentos;
                // The indicator is the same on each payment, whatever its nature or taxes.
                EXPECT_EQ(info.indJud, "N");
                somas[0].total += info.retencoes.vlrIR;
                somas[1].total += info.retencoes.vlrCSLL;
                somas[2].total += info.retencoes.vlrCofins;
                somas[3].total += info.retencoes.vlrPP;
                somas[4].total += info.retencoes.vlrAgreg;
                somas[5].total += info.retencoes.vlrBaseIR;
            }
        EXPECT_EQ(pagamentos, numero("select count(*) from kalvo_fis.reinf_4020 where id_reinf_evento = :id", p));
        // The column name builds the query and is also printed on failure, so the message says
        // which withholding differs.
        for (const auto& s : somas)
            EXPECT_NEAR(s.total, numero(std::string("select sum(") + s.coluna +
                                        ") from kalvo_fis.reinf_4020 where id_reinf_evento = :id", p), 0.005)
                << s.coluna;
        gerarAssinarValidar();
    }
}

// Unlike R-4010, payments are not gathered under a shared nature: each line becomes its own nature
// entry, even when two lines have the same one.
TEST_P(EventosR4000Test, R4040OneNatureEntryPerPaymentInDateOrder) {
    TEvento4040 evento(kApuracaoDemo);
    evento.ApurarEvento();
    const auto lista = pendentes("reinf_4040", "codigo_empresa", "R4040");
    ASSERT_FALSE(lista.empty());
    for (const auto& [id, empresa] : lista) {
        SCOPED_TRACE(id);
        eventos->Clear();
        // This loader receives the company and no event id, so it has to find the pending event
        // itself. The Sequencial check below confirms that it found the one listed.
        evento.carregarDados(*eventos, kApuracaoDemo, empresa);
        ASSERT_EQ(eventos->ReinfEventos.R4040.Count(), 1u);
        auto& doc = eventos->ReinfEventos.R4040[0].evtBenefNId;
        const db::Params p{{"id", id}};
        EXPECT_EQ(doc.Sequencial, int(id));
        // The additional event identifier is the company code written as text, converted here
        // through db::Value.
        EXPECT_EQ(doc.ideEstab.ideEvtAdic, db::Value(empresa).asString());
        EXPECT_EQ(doc.ideEstab.ideNat.Count(),
                  numero("select count(*) from kalvo_fis.reinf_4040 where id_reinf_evento = :id", p));
        // The running date spans the whole document here, whereas the R-4010 case restarts it for
        // each nature.
        double liq = 0, ir = 0, anterior = 0;
        for (auto& nat : doc.ideEstab.ideNat) {
            // Each nature entry must hold exactly one payment, and the assertion is fatal because
            // element 0 is read next.
            ASSERT_EQ(nat.infoPgto.Count(), 1u);
            liq += nat.infoPgto[0].vlrLiq;
            ir += nat.infoPgto[0].vlrIR;
            EXPECT_GE(ymdSerial(nat.infoPgto[0].dtFG), anterior);
            anterior = ymdSerial(nat.infoPgto[0].dtFG);
        }
        EXPECT_NEAR(liq, numero("select sum(valor_liquido) from kalvo_fis.reinf_4040 where id_reinf_evento = :id", p), 0.005);
        EXPECT_NEAR(ir, numero("select sum(valor_ir) from kalvo_fis.reinf_4040 where id_reinf_evento = :id", p), 0.005);
        gerarAssinarValidar();
    }
}

// The key is the entity that paid the income, and the loader finds the pending event from that key
// without being given its id.
TEST_P(EventosR4000Test, R4080OneDocumentPerPayingSource) {
    TEvento4080 evento(kApuracaoDemo);
    evento.ApurarEvento();
    const auto lista = pendentes("reinf_4080", "id_entidade_fonte_pagadora", "R4080");
    ASSERT_FALSE(lista.empty());
    std::set<double> fontes;
    for (const auto& [id, fonte] : lista) {
        SCOPED_TRACE(id);
        fontes.insert(fonte);
        eventos->Clear();
        evento.carregarDados(*eventos, kApuracaoDemo, fonte);
        ASSERT_EQ(eventos->ReinfEventos.R4080.Count(), 1u);
        auto& doc = eventos->ReinfEventos.R4080[0].evtRetRec;
        const db::Params p{{"id", id}};
        // The paying source is itself an entity, so its number is read directly, with no supplier
        // in between.
        EXPECT_EQ(doc.ideEstab.ideFont.cnpjFont,
                  texto("select so_cnpj(cpf_cnpj) from kalvo_ven.entidade where id_entidade = :f", {{"f", fonte}}));
        // One income entry per line, each with a single infoRec as asserted below.
        EXPECT_EQ(doc.ideEstab.ideFont.ideRend.Count(),
                  numero("select count(*) from kalvo_fis.reinf_4080 where id_reinf_evento = :id", p));
        double bruto = 0, ir = 0;
        for (auto& rend : doc.ideEstab.ideFont.ideRend) {
            ASSERT_EQ(rend.infoRec.Count(), 1u);
            bruto += rend.infoRec[0].vlrBruto;
            ir += rend.infoRec[0].vlrIR;
        }
        EXPECT_NEAR(bruto, numero("select sum(valor_bruto) from kalvo_fis.reinf_4080 where id_reinf_evento = :id", p), 0.005);
        EXPECT_NEAR(ir, numero("select sum(valor_ir) from kalvo_fis.reinf_4080 where id_reinf_evento = :id", p), 0.005);
        gerarAssinarValidar();
    }
    // A source with two pending events would appear once in the set and twice in the list: sources
    // 10, 20 and 20 give 2 against 3.
    EXPECT_EQ(fontes.size(), lista.size()) << "one event per paying source";
}

// Takes an event that would normally load, marks it authorised, and asks for it again by its own
// supplier and id.
TEST_P(EventosR4000Test, LoadersIgnoreEventsNoLongerPending) {
    TEvento4010 e4010(kApuracaoDemo);
    e4010.ApurarEvento();
    const auto lista = pendentes("reinf_4010", "codigo_fornecedor", "R4010");
    ASSERT_FALSE(lista.empty());
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :id",
                 {{"id", lista.front().first}});
    eventos->ReinfEventos.R4010.New();  // a leftover document is cleared, not sent again
    // Clear is deliberately not called here, so an empty collection shows that the loader discards
    // old documents itself, even when it finds nothing to load.
    e4010.carregarDados(*eventos, kApuracaoDemo, lista.front().second, lista.front().first);
    EXPECT_EQ(eventos->ReinfEventos.R4010.Count(), 0u);
}

// A TEST_P body does not run until its suite is instantiated; this runs the cases above once for
// each backend in the list.
INSTANTIATE_TEST_SUITE_P(Backends, EventosR4000Test, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
