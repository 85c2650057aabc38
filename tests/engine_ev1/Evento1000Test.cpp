/*
 * Checks how the R-1000 event picks its operation and validity periods from what is already
 * authorised for the same CNPJ root, and that the demonstration data gives a complete document.
 * Rows are written to the database, the event object loads them into the shared eventos container,
 * and the tests compare both the loaded fields and the XML made from them. The rule cases reuse
 * the same two apuração ids, so each case first removes the rows of the one before. Every test
 * runs once per database backend.
 */
#include "tests/engine_ev1/EventoFixture.h"

#include "reinf/engine/TEvento1000.h"

#include <gtest/gtest.h>

namespace kalvo::test {
namespace {

using reinf::TModoLancamento;

// One case of the validity rules: what an earlier apuração (940) of some company has on file, what the current
// apuração (950, company 3: same CNPJ root as companies 1 and 2, another root than company 4) declares, and the
// operation and periods its R-1000 must carry.
struct CasoValidade {
    const char* nome;
    int empresaAnterior;          // 0: no earlier apuração
    bool anteriorAutorizada;      // the earlier apuração has an authorised R-1000
    const char* autorizadaInicio; // validity recorded on the earlier apuração ("" = none)
    const char* autorizadaFim;
    const char* declaradaInicio;
    const char* declaradaFim;
    TModoLancamento modo;
    const char* iniValid;
    const char* fimValid;
    const char* novaIni;  // "" = no novaValidade
    const char* novaFim;
};

// With nothing authorised in the root, the operation is an inclusion with the declared period.
// Otherwise it is an alteration: idePeriodo repeats the authorised period and novaValidade carries
// the declared one, but only when they differ. For example, authorised from 2026-07 and declared
// from 2026-09 gives iniValid 2026-07 and a new start of 2026-09. An authorised event without a
// recorded validity leaves nothing to repeat, so idePeriodo takes the declared period.
const CasoValidade kCasos[] = {
    {"primeiro da raiz", 0, false, "", "", "2026-09-01", "", TModoLancamento::mlInclusao, "2026-09", "", "", ""},
    {"outra raiz não conta", 4, true, "2026-07-01", "", "2026-09-01", "", TModoLancamento::mlInclusao, "2026-09",
     "", "", ""},
    {"irmã autorizada sem validade gravada", 2, true, "", "", "2026-09-01", "", TModoLancamento::mlAlteracao,
     "2026-09", "", "", ""},
    {"mesma validade", 2, true, "2026-07-01", "", "2026-07-01", "", TModoLancamento::mlAlteracao, "2026-07", "", "",
     ""},
    {"início mudou", 2, true, "2026-07-01", "", "2026-09-01", "", TModoLancamento::mlAlteracao, "2026-07", "",
     "2026-09", ""},
    {"fim acrescentado", 2, true, "2026-07-01", "", "2026-07-01", "2026-12-01", TModoLancamento::mlAlteracao,
     "2026-07", "", "2026-07", "2026-12"},
    {"fim retirado", 1, true, "2026-07-01", "2026-12-01", "2026-07-01", "", TModoLancamento::mlAlteracao, "2026-07",
     "2026-12", "2026-07", ""},
    {"anterior não autorizada é ignorada", 2, false, "2026-07-01", "", "2026-09-01", "",
     TModoLancamento::mlInclusao, "2026-09", "", "", ""},
};

class Evento1000Test : public EventoFixture {
protected:
    // Only the id, company, month and declared validity vary; the remaining taxpayer data is the
    // same in every case, so it cannot explain a different result.
    void apuracao(int id, int empresa, const char* mes, const char* ini, const char* fim) {
        executar("insert into kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, ambiente,\n"
                 "  classificacao_tributaria, indicativo_escrituracao_ecd, indicativo_desoneracao_folha,\n"
                 "  possui_acordo_isencao_multa, situacao_pessoa_juridica, contato_nome, contato_cpf,\n"
                 "  contato_tel_fixo, contato_email, validade_inicial_contribuinte, validade_final_contribuinte)\n"
                 "values (:id, :e, :m, 1, '99', 1, 0, 0, 0, 'Carlos Eduardo Lima', '61937485200', '1932145500',\n"
                 "  'carlos@exemplo.example', :ini, :fim)",
                 {{"id", id}, {"e", empresa}, {"m", data(mes)}, {"ini", dataOuNulo(ini)}, {"fim", dataOuNulo(fim)}});
    }
    // An empty text in the case table becomes SQL null, meaning no date.
    static db::Value dataOuNulo(const char* iso) { return *iso ? data(iso) : db::Value(); }
};

TEST_P(Evento1000Test, ChoosesOperationAndPeriodsFromTheLastAuthorisedValidityOfTheCnpjRoot) {
    for (const auto& c : kCasos) {
        SCOPED_TRACE(c.nome);
        // Events carry the id of their apuração, so they are deleted before it.
        executar("delete from kalvo_fis.reinf_evento where id_reinf_apuracao in (940, 950)");
        executar("delete from kalvo_fis.reinf_apuracao where id_reinf_apuracao in (940, 950)");
        if (c.empresaAnterior) {
            // The earlier apuração always declares 2026-07 with no end. The case without a
            // recorded validity still expects 2026-09, which shows that the authorised columns are
            // what counts, not this declaration.
            apuracao(940, c.empresaAnterior, "2026-07-01", "2026-07-01", "");
            executar("update kalvo_fis.reinf_apuracao set validade_inicial_autorizada = :i,\n"
                     "  validade_final_autorizada = :f where id_reinf_apuracao = 940",
                     {{"i", dataOuNulo(c.autorizadaInicio)}, {"f", dataOuNulo(c.autorizadaFim)}});
            // The validity columns are filled even when the event stays unsent, so the
            // unauthorised case proves that the event's status decides.
            evento(9400, 940, "R1000", c.anteriorAutorizada ? "A" : "NE");
        }
        apuracao(950, 3, "2026-09-01", c.declaradaInicio, c.declaradaFim);
        evento(9500, 950, "R1000", "NE");

        reinf::TEvento1000(950).carregarDados(*eventos, 9500);
        // Guards the index below; a failure here ends the test, and the remaining cases do not
        // run.
        ASSERT_EQ(eventos->ReinfEventos.R1000.Count(), 1u);
        auto& evt = eventos->ReinfEventos.R1000[0].evtInfoContri;
        EXPECT_EQ(evt.Sequencial, 9500);
        EXPECT_EQ(evt.ModoLancamento, c.modo);
        EXPECT_EQ(evt.infoContri.idePeriodo.iniValid, c.iniValid);
        EXPECT_EQ(evt.infoContri.idePeriodo.fimValid, c.fimValid);
        EXPECT_EQ(evt.infoContri.novaValidade.iniValid, c.novaIni);
        EXPECT_EQ(evt.infoContri.novaValidade.fimValid, c.novaFim);
        const std::string xml = conferir(evt);
        EXPECT_TRUE(contem(xml, c.modo == TModoLancamento::mlInclusao ? "<inclusao>" : "<alteracao>"));
        // The element must be absent, not empty, when the validity is unchanged.
        EXPECT_EQ(contem(xml, "<novaValidade>"), *c.novaIni != '\0');
        // Either period may bring an end date. In the case where the end is withdrawn, only
        // idePeriodo has one, and the missing end in novaValidade is what removes it.
        EXPECT_EQ(contem(xml, "<fimValid>"), *c.fimValid || *c.novaFim);
    }
}

// The demonstration's head office: computed through the package, loaded with the apuração's taxpayer data and
// the software house of the settings.
TEST_P(Evento1000Test, DemoApuracaoGivesAValidDocumentWithTaxpayerAndSoftwareHouse) {
    // apurarEvento creates the event row, and its id is not known beforehand, so the query looks
    // up the single unsent R1000 row before carregarDados can load it.
    reinf::TEvento1000 evento(1);
    evento.apurarEvento();
    const auto linhas = db().execute("select id_reinf_evento from kalvo_fis.reinf_evento\n"
                                     " where id_reinf_apuracao = 1 and tipo_evento = 'R1000' and situacao_rfb = 'NE'");
    ASSERT_EQ(linhas.rows.size(), 1u);
    evento.carregarDados(*eventos, linhas.rows[0][0].asDouble());
    auto& evt = eventos->ReinfEventos.R1000[0].evtInfoContri;
    const auto& cad = evt.infoContri.infoCadastro;
    EXPECT_EQ(evt.ideContri.nrInsc, "41872596000105");
    EXPECT_EQ(evt.ModoLancamento, TModoLancamento::mlInclusao);
    EXPECT_EQ(evt.infoContri.idePeriodo.iniValid, "2026-08");
    EXPECT_EQ(reinf::codigo(cad.classTrib), "06");
    EXPECT_EQ(cad.indEscrituracao, reinf::TindEscrituracao::ieObrigada);
    EXPECT_EQ(cad.indDesoneracao, reinf::TindDesoneracao::idAplicavel);
    EXPECT_EQ(cad.contato.cpfCtt, "61937485200");
    // The software house list must hold an entry before its first element is read.
    ASSERT_EQ(cad.softHouse.Count(), 1u);
    EXPECT_EQ(cad.softHouse[0].cnpjSoftHouse, "38406271000114");
    EXPECT_EQ(cad.softHouse[0].nmRazao, "Melvanto Software Ltda");
    const std::string xml = conferir(evt);
    EXPECT_TRUE(contem(xml, "<classTrib>06</classTrib>"));
    EXPECT_TRUE(contem(xml, "<cnpjSoftHouse>38406271000114</cnpjSoftHouse>"));
}

// Parameterised tests run only through an instantiation; this one repeats them for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, Evento1000Test, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
