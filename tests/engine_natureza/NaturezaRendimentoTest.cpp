// The nature of income of R-4010 / R-4020 lines: the checks of a code, the amounts recomputed for it, clearing,
// the refusal of lines already sent, and the nature the computation fills in from the supplier.
#include "tests/server/ServerFixture.h"

#include "db/DatabaseError.h"
#include "reinf/server/NaturezaRendimento.h"

#include <gtest/gtest.h>

#include <string>

using kalvo::db::Value;
using kalvo::reinf::NaturezaRendimento;
using Evento = kalvo::reinf::NaturezaRendimento::Evento;
using Valores = kalvo::reinf::NaturezaRendimento::Valores;

namespace kalvo::reinf {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to be declared in the namespace
// that encloses NaturezaRendimento. A failed comparison then shows readable base/value pairs
// instead of raw bytes, also inside the std::pair that gravado returns.
void PrintTo(const NaturezaRendimento::Valores& v, std::ostream* os) {
    *os << "{rend " << v.rendimentoTributavel << ", ir " << v.baseIr << "/" << v.valorIr << ", agreg "
        << v.baseAgregado << "/" << v.valorAgregado << ", csll " << v.baseCsll << "/" << v.valorCsll << ", cofins "
        << v.baseCofins << "/" << v.valorCofins << ", pp " << v.basePisPasep << "/" << v.valorPisPasep << "}";
}
} // namespace kalvo::reinf

namespace kalvo::test {
namespace {

// Invoice 1: an individual (supplier 20) with two income taxes, IRRF 800/120 and IRRF on rents 900/135.
// Invoice 2: a legal entity (supplier 30) with IRRF 10000/150, the combined CSLL/Cofins/PIS 10000/465 and CSLL
// alone 10000/100.
class NaturezaRendimentoTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // A skip or a fatal failure in the base SetUp ends just that call, not this one, so both
        // are tested here before db() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        empresa(1, "11111111000191");
        fornecedor(20, "123.456.789-09", "F");
        fornecedor(30, "30.000.000/0001-30", "J");
        tipoImposto(1, "IRRF");
        tipoImposto(2, "CSRF - CSLL/COFINS/PIS");
        tipoImposto(3, "CSLL");
        tipoImposto(6, "IRRF Aluguéis");
        // The links decide where the computation can choose a nature by itself. Type 1 has one
        // active nature for individuals (10002), while type 6 has two (10002, 13001). For legal
        // entities type 1 has 15001 and 17001, type 2 has 17001 and 18001, type 3 has 17001 and
        // 17003. One more active nature or link here changes what
        // ComputationFillsTheSuppliersUsualNature expects.
        naturezaCom("10002", "PF", "IR", {1, 6});
        naturezaCom("13001", "PF", "IR", {6});
        naturezaCom("10099", "PF", "IR", {1}, 0);
        // 12052 has no linked tax type and no tax list, yet the cases below accept it for type 1;
        // it is the exception to the rule that a nature must be linked to the tax of the line.
        naturezaCom("12052", "A", "", {});
        naturezaCom("15001", "PJ", "IR", {1});
        naturezaCom("17001", "PJ", "IR, CSLL, COFINS, PP", {1, 2, 3});
        naturezaCom("18001", "PJ", "Agreg", {2});
        naturezaCom("17003", "PJ", "CSLL", {3});
        apuracao(1, 1, "2026-09-01");
        // The amounts differ so that a mix-up shows. Both income taxes of invoice 1 count as IR,
        // and adding them up would give 1700/255 instead of 800/120 or 900/135. On invoice 2 the
        // bases are equal, and the values 150, 465 and 100 tell the lines apart.
        nota(1, 1, 20, "2026-09-02", 1000);
        tributo(1, 1, 800, 120);
        tributo(1, 6, 900, 135);
        nota(2, 1, 30, "2026-09-03", 10000);
        tributo(2, 1, 10000, 150);
        tributo(2, 2, 10000, 465);
        tributo(2, 3, 10000, 100);
    }
    // Writes one nature and one link row per entry of tipos. An empty tributo is stored as null,
    // which stands for a nature without a tax list.
    void naturezaCom(const std::string& codigo, const std::string& declarante, const std::string& tributo,
                     std::initializer_list<int> tipos, int ativa = 1) {
        db().execute("insert into kalvo_fis.natureza_rendimentos\n"
                     "  (codigo_natureza_rendimento, descricao, tributo, declarante, ativa) values (:c, :d, :t, :decl, :a)",
                     {{"c", Value(codigo)}, {"d", Value("Natureza " + codigo)},
                      {"t", tributo.empty() ? Value::null() : Value(tributo)}, {"decl", Value(declarante)}, {"a", ativa}});
        for (int t : tipos)
            db().execute("insert into kalvo_fis.natureza_rendimentos_impostos (codigo_natureza_rendimento,\n"
                         "  codigo_tipo_imposto) values (:c, :t)", {{"c", Value(codigo)}, {"t", t}});
    }
    // SetUp stores just invoices and their taxes; the R-4010 and R-4020 lines come into being
    // here. Call it before linha or gravado, which read those lines.
    void apurarLinhas() {
        executar("APURARCREDITOPESSOAFISICA", 1);
        executar("APURARCREDITOPESSOAJURIDICA", 1);
    }
    // The tax type alone identifies a line because no type occurs twice in the same table: type 1
    // is on both invoices, but one feeds R-4010 and the other R-4020. A second invoice of the same
    // kind with the same type would make the lookup ambiguous.
    double linha(Evento e, int tipoImposto) {
        return numero(std::string("select ") + (e == Evento::R4010 ? "id_reinf_4010" : "id_reinf_4020") + " from " +
                          NaturezaRendimento::tabela(e) + " where codigo_tipo_imposto = :t",
                      {{"t", tipoImposto}});
    }
    // The line's nature ("" when none) and its computed amounts as stored.
    std::pair<std::string, Valores> gravado(Evento e, double id) {
        // Fields that the chosen table does not supply keep their defaults, as they do in r4010()
        // and r4020(), so that whole structures can be compared.
        Valores v;
        if (e == Evento::R4010) {
            // The coalesce turns a null nature into "", so a test cannot tell null from an empty
            // text. A missing row makes rows.at(0) throw and ends the test.
            auto r = db().execute("select coalesce(codigo_natureza_rendimento, ''), rendimento_tributavel, valor_ir\n"
                                  "  from kalvo_fis.reinf_4010 where id_reinf_4010 = :id", {{"id", id}}).rows.at(0);
            v.rendimentoTributavel = r[1].asDouble();
            v.valorIr = r[2].asDouble();
            return {r[0].asString(), v};
        }
        auto r = db().execute("select coalesce(codigo_natureza_rendimento, ''), base_ir, valor_ir, base_agregado,\n"
                              "       valor_agregado, base_csll, valor_csll, base_cofins, valor_cofins,\n"
                              "       base_pis_pasep, valor_pis_pasep\n"
                              "  from kalvo_fis.reinf_4020 where id_reinf_4020 = :id", {{"id", id}}).rows.at(0);
        // The order of these pointers must follow the column order of the select. Column 0 is the
        // nature, hence the shift by one: i = 0 reads base_ir from r[1] and i = 9 reads
        // valor_pis_pasep from r[10].
        double* campos[] = {&v.baseIr, &v.valorIr, &v.baseAgregado, &v.valorAgregado, &v.baseCsll, &v.valorCsll,
                            &v.baseCofins, &v.valorCofins, &v.basePisPasep, &v.valorPisPasep};
        for (int i = 0; i < 10; ++i) *campos[i] = r[i + 1].asDouble();
        return {r[0].asString(), v};
    }
    static Valores r4010(double rend, double ir) {
        Valores v;
        v.rendimentoTributavel = rend;
        v.valorIr = ir;
        return v;
    }
    // Cofins and PIS/Pasep are not parameters and stay at their defaults, so comparing with this
    // result also checks that a nature put nothing there. The combined 10000/465 is expected in
    // the aggregate pair, not split over the three contributions.
    static Valores r4020(double baseIr, double ir, double baseAgreg, double agreg, double baseCsll, double csll) {
        Valores v;
        v.baseIr = baseIr;
        v.valorIr = ir;
        v.baseAgregado = baseAgreg;
        v.valorAgregado = agreg;
        v.baseCsll = baseCsll;
        v.valorCsll = csll;
        return v;
    }
};

TEST_P(NaturezaRendimentoTest, ChecksAndRecomputesEachNatureOnItsLine) {
    apurarLinhas();
    const std::string invalida = " inválido ou não cadastrado.";
    // The same text answers two different refusals: 15001 is linked to IRRF but belongs to legal
    // entities, and 13001 belongs to individuals but is linked to type 6 alone.
    const std::string irrf = "Natureza não permitida para o Imposto IRRF!";
    // valores is read just for accepted cases, so refused ones leave it empty. The kind of
    // beneficiary is not treated alike for 12052: R-4010 accepts it when declared PJ, while R-4020
    // refuses it when declared PF.
    struct Caso {
        const char* nome;
        Evento evento;
        int tipoImposto;
        const char* codigo;
        const char* ajuste;    // a change of the nature table for this case, or ""
        std::string recusa;    // "" = accepted
        Valores valores;
    } casos[] = {
        {"R-4010 nature naming IR: the line's own tax", Evento::R4010, 1, "10002", "", "", r4010(800, 120)},
        {"R-4010 second IR tax of the invoice keeps its own values", Evento::R4010, 6, "10002", "", "",
         r4010(900, 135)},
        {"R-4010 12052 declared PJ, not linked, no IR in its list: accepted, nothing matches", Evento::R4010, 1,
         "12052", "update kalvo_fis.natureza_rendimentos set declarante = 'PJ' where codigo_natureza_rendimento = '12052'",
         "", r4010(0, 0)},
        {"R-4010 12052 not linked but naming IR: the invoice's IRRF", Evento::R4010, 1, "12052",
         "update kalvo_fis.natureza_rendimentos set tributo = 'IR' where codigo_natureza_rendimento = '12052'", "",
         r4010(800, 120)},
        {"R-4010 nature of legal entities", Evento::R4010, 1, "15001", "", irrf, {}},
        {"R-4010 nature not admitted for the tax", Evento::R4010, 1, "13001", "", irrf, {}},
        {"R-4010 inactive nature", Evento::R4010, 1, "10099", "", "Código Natureza Rendimento 10099" + invalida, {}},
        {"R-4010 unknown nature", Evento::R4010, 1, "99999", "", "Código Natureza Rendimento 99999" + invalida, {}},
        {"R-4020 income tax", Evento::R4020, 1, "15001", "", "", r4020(10000, 150, 0, 0, 0, 0)},
        {"R-4020 combined type, nature of the aggregate withholding", Evento::R4020, 2, "18001", "", "",
         r4020(0, 0, 10000, 465, 0, 0)},
        {"R-4020 combined type, nature without the aggregate withholding", Evento::R4020, 2, "17001", "", "", {}},
        {"R-4020 CSLL alone", Evento::R4020, 3, "17003", "", "", r4020(0, 0, 0, 0, 10000, 100)},
        {"R-4020 12052 not linked: accepted, no tax of its types", Evento::R4020, 1, "12052", "", "", {}},
        {"R-4020 12052 declared PF", Evento::R4020, 1, "12052",
         "update kalvo_fis.natureza_rendimentos set declarante = 'PF' where codigo_natureza_rendimento = '12052'",
         irrf, {}},
        {"R-4020 nature not admitted for the tax", Evento::R4020, 1, "17003", "", irrf, {}},
        {"R-4020 nature of individuals", Evento::R4020, 1, "10002", "", irrf, {}},
        {"R-4020 inactive nature", Evento::R4020, 1, "10099", "", "Código Natureza Rendimento 10099" + invalida, {}},
    };
    // One object serves the whole table while SQL changes the natures between cases, so definir
    // has to read the current rows. A remembered 12052 would show: it yields 0/0 without a tax
    // list and 800/120 in the next case, where its list is IR.
    NaturezaRendimento natureza(db());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // An ajuste stays in the database after its case, so 12052 is put back to its initial
        // state before the next one is applied.
        db().execute("update kalvo_fis.natureza_rendimentos set declarante = 'A', tributo = null\n"
                     " where codigo_natureza_rendimento = '12052'");
        if (*c.ajuste) db().execute(c.ajuste);
        const double id = linha(c.evento, c.tipoImposto);
        // The computation may already have filled the line, as it does with 10002 on the R-4010
        // IRRF line. Clearing first makes sure that the nature and amounts read later come from
        // this case.
        natureza.definir(c.evento, id, "");
        if (c.recusa.empty()) {
            natureza.definir(c.evento, id, c.codigo);
            EXPECT_EQ(gravado(c.evento, id), std::make_pair(std::string(c.codigo), c.valores));
            // Clearing empties the nature and zeroes every computed amount.
            natureza.definir(c.evento, id, " ");
            EXPECT_EQ(gravado(c.evento, id), std::make_pair(std::string(), Valores{}));
        } else {
            // A refusal is tried on a line that holds a nature and non-zero amounts, otherwise a
            // wrongful clearing would go unnoticed. Both natures admit type 1, the type of the
            // refused cases in the table; a refused case on another type needs a different
            // starting nature.
            natureza.definir(c.evento, id, c.evento == Evento::R4010 ? "10002" : "15001");
            const auto antes = gravado(c.evento, id);
            try {
                natureza.definir(c.evento, id, c.codigo);
                ADD_FAILURE() << "aceitou " << c.codigo;
            } catch (const db::DatabaseError& e) {
                EXPECT_EQ(e.what(), c.recusa);
            }
            EXPECT_EQ(gravado(c.evento, id), antes) << "a refused nature changes nothing";
            // recusa returns as text what definir throws, without needing a line, and the two must
            // give the same answer.
            EXPECT_EQ(natureza.recusa(c.evento, c.codigo, c.tipoImposto), c.recusa);
        }
    }
}

// Lines of events already sent, of an apuração no longer open, or with a closing date after the month are
// refused and stay as they were; an unknown line is named.
TEST_P(NaturezaRendimentoTest, RefusesWhatMustNotChange) {
    apurarLinhas();
    NaturezaRendimento natureza(db());
    // The CSLL line starts with 17003 and 10000/100, so both attempts below would visibly alter
    // it. 17001 is also linked to type 3 and meant for legal entities, which leaves the state of
    // the event, apuração or date as the sole ground for refusal.
    const double id = linha(Evento::R4020, 3);
    natureza.definir(Evento::R4020, id, "17003");
    const auto antes = gravado(Evento::R4020, id);
    const double evento = numero("select id_reinf_evento from kalvo_fis.reinf_4020 where id_reinf_4020 = :id",
                                 {{"id", id}});
    // The id is held as a double; without the cast std::to_string would append six decimals to the
    // number in the message.
    const std::string enviado = "A linha " + std::to_string(static_cast<long long>(id)) +
                                " do R-4020 pertence a um evento já enviado à Receita (autorizado ou em "
                                "processamento): a natureza de rendimento não pode ser alterada.";
    // prepara brings about one obstacle and desfaz removes it, so that the next case meets its own
    // message and not the previous one. The loop binds :e for every statement, which is why the
    // apuração updates, selected by a fixed id, still mention it.
    struct Caso {
        const char* nome;
        const char* prepara;
        const char* desfaz;
        std::string mensagem;
    } casos[] = {
        {"authorised", "update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :e",
         "update kalvo_fis.reinf_evento set situacao_rfb = 'NE' where id_reinf_evento = :e", enviado},
        {"in processing", "update kalvo_fis.reinf_evento set situacao_rfb = 'P' where id_reinf_evento = :e",
         "update kalvo_fis.reinf_evento set situacao_rfb = 'NE' where id_reinf_evento = :e", enviado},
        {"closed apuração", "update kalvo_fis.reinf_apuracao set situacao = 'FE' where id_reinf_apuracao = 1 and :e > 0",
         "update kalvo_fis.reinf_apuracao set situacao = 'AB' where id_reinf_apuracao = 1 and :e > 0",
         "A apuração da linha " + std::to_string(static_cast<long long>(id)) +
             " do R-4020 não está aberta: reabra-a para alterar a natureza de rendimento."},
        {"closing date after the month",
         "update kalvo_fis.reinf_4020 set data_encerramento = '2026-10-01 00:00:00' where id_reinf_evento = :e",
         "update kalvo_fis.reinf_4020 set data_encerramento = null where id_reinf_evento = :e",
         "Atenção! O Campo Data Escrituração Contábil deverá ser uma data igual ou anterior ao Período da "
         "Apuração!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db().execute(c.prepara, {{"e", evento}});
        // Clearing and replacing are both changes, and both have to be refused with the same
        // message.
        for (const char* codigo : {"", "17001"}) {
            try {
                natureza.definir(Evento::R4020, id, codigo);
                ADD_FAILURE() << "alterou a linha";
            } catch (const db::DatabaseError& e) {
                EXPECT_EQ(e.what(), c.mensagem);
            }
        }
        db().execute(c.desfaz, {{"e", evento}});
        EXPECT_EQ(gravado(Evento::R4020, id), antes);
    }
    // The last day of the month is still inside it.
    db().execute("update kalvo_fis.reinf_4020 set data_encerramento = '2026-09-30 00:00:00' where id_reinf_4020 = :id",
                 {{"id", id}});
    natureza.definir(Evento::R4020, id, "");
    EXPECT_EQ(gravado(Evento::R4020, id).first, "");
    try {
        // 10002 is active and meant for individuals, so the missing line is what gets refused.
        natureza.definir(Evento::R4010, 999999, "10002");
        ADD_FAILURE() << "linha inexistente aceita";
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "A linha 999999 do R-4010 não existe.");
    }
}

// The computation fills in the supplier's usual nature where the line's tax and kind of beneficiary admit it,
// else the only active nature of the tax type (IRRF for individuals: 10002, 10099 being inactive), else nothing;
// a line with a nature carries the amounts of that nature.
TEST_P(NaturezaRendimentoTest, ComputationFillsTheSuppliersUsualNature) {
    // In the last case 13001 is linked to type 6 alone: the rents line takes it, while the IRRF
    // line falls back to 10002. 18001 is linked to type 2 alone, so the combined line takes it and
    // the other two R-4020 lines stay empty, because their types have two active natures to choose
    // from.
    struct Caso {
        const char* nome;
        const char* usualPF;  // supplier 20
        const char* usualPJ;  // supplier 30
        // expected natures: R-4010 IRRF, R-4010 rents, R-4020 IRRF, R-4020 combined, R-4020 CSLL
        const char* esperadas[5];
    } casos[] = {
        {"no usual nature: only where the tax admits one", nullptr, nullptr, {"10002", "", "", "", ""}},
        {"usual natures admitted", "10002", "17001", {"10002", "10002", "17001", "17001", "17001"}},
        {"usual natures of the other kind or not admitted", "15001", "13001", {"10002", "", "", "", ""}},
        {"inactive or unknown usual natures", "10099", "99999", {"10002", "", "", "", ""}},
        {"usual nature admitted for one tax only", "13001", "18001", {"10002", "13001", "", "18001", ""}},
    };
    NaturezaRendimento natureza(db());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db().execute("update kalvo_mat.fornecedor set codigo_natureza_rendimento = :n where codigo_fornecedor = 20",
                     {{"n", Value(c.usualPF)}});
        db().execute("update kalvo_mat.fornecedor set codigo_natureza_rendimento = :n where codigo_fornecedor = 30",
                     {{"n", Value(c.usualPJ)}});
        // The lines of the previous case are removed, so the natures read below come from a
        // computation that ran with the suppliers' current usual natures.
        db().execute("delete from kalvo_fis.reinf_4010");
        db().execute("delete from kalvo_fis.reinf_4020");
        apurarLinhas();
        // The order must match esperadas, since both are read with the same index.
        const std::pair<Evento, int> linhas[] = {
            {Evento::R4010, 1}, {Evento::R4010, 6}, {Evento::R4020, 1}, {Evento::R4020, 2}, {Evento::R4020, 3}};
        for (int i = 0; i < 5; ++i) {
            const auto [evento, tipo] = linhas[i];
            SCOPED_TRACE(std::string(evento == Evento::R4010 ? "R-4010 tipo " : "R-4020 tipo ") + std::to_string(tipo));
            const double nota = evento == Evento::R4010 ? 1 : 2;
            const auto [codigo, valores] = gravado(evento, linha(evento, tipo));
            EXPECT_EQ(codigo, c.esperadas[i]);
            // The amounts are compared with calcular, so this proves agreement between the
            // computation and the class; the fixed figures are checked in the first test. With
            // 17001 on the combined line both sides are zero, as that nature has no aggregate
            // withholding.
            if (!codigo.empty()) {
                EXPECT_EQ(valores, natureza.calcular(evento, codigo, nota, tipo));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, NaturezaRendimentoTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
