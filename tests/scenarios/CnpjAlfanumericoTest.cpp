// A company with an alphanumeric CNPJ (R7.XK4.M2P/0001-09) taking services from suppliers with alphanumeric
// CNPJs: its month goes from "AB" to "EV" with every event carrying its exact CNPJs, on both backends.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "db/Database.h"
#include "db/Value.h"
#include "reinf/documents/SchemaCatalog.h"
#include "reinf/documents/SchemaValidator.h"
#include "reinf/documents/SignatureVerifier.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

using kalvo::db::Value;

// Keys are read back as double; going through Value gives the text form that the command-line
// arguments below need.
std::string id(double v) { return Value(v).asString(); }

class CnpjAlfanumericoTest : public kalvo::test::ScenarioFixture {};

// Every value of the elements named `tag` in the document.
std::set<std::string> valores(const std::string& xml, const std::string& tag)
{
    std::set<std::string> out;
    // The closing bracket right after the tag keeps "nrInsc" from matching "nrInscEstab". Only
    // elements without attributes and with plain text inside are found, and the tag enters the
    // pattern unescaped.
    const std::regex re("<" + tag + ">([^<]*)</" + tag + ">");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), re); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1].str());
    // Repeated values collapse in the set, so comparing it with a one-value set proves that no
    // other value occurs and that the element is present at least once.
    return out;
}

TEST_P(CnpjAlfanumericoTest, MonthOfAnAlphanumericCnpjIsAuthorisedWithEveryInscriptionExact)
{
    iniciar({"--atraso-processamento-ms", "0"});
    cliOk({"apuracao", "criar", "--empresa", "5", "--competencia", "2026-08"});
    // at(0) throws if the creation left no row, which ends the test here instead of going on with
    // a meaningless key.
    const double apuracao =
        db().execute("SELECT id_reinf_apuracao FROM kalvo_fis.reinf_apuracao WHERE codigo_empresa = 5").rows.at(0)[0]
            .asDouble();
    cliOk({"apuracao", "alterar", id(apuracao), "--contato-nome", "Helena Martins", "--contato-cpf",
           "357.148.926-82"});
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    esperarTudoAutorizado(apuracao);
    for (const char* tipo : {"R1000", "R2010", "R4020", "R2099", "R4099"})
        EXPECT_GE(contarEventos(apuracao, tipo, "A"), 1) << tipo;

    // The documents sent: valid under the official schemas and signed, the taxpayer's root in ideContri and in
    // the Id, its whole CNPJ as the establishment, the suppliers' CNPJs as they are.
    const auto linhas = db().execute("SELECT id_reinf_evento, tipo_evento FROM kalvo_fis.reinf_evento "
                                     "WHERE id_reinf_apuracao = :a ORDER BY id_reinf_evento",
                                     {{"a", Value(apuracao)}})
                            .rows;
    const kalvo::reinf::SchemaCatalog esquemas(KALVO_TEST_SCHEMA_DIR);
    std::set<std::string> estabelecimentos, prestadores, beneficiarios;
    for (const auto& l : linhas) {
        SCOPED_TRACE(l[1].asString());
        const std::string xml = cliOk({"xml", id(l[0].asDouble())});
        std::smatch ns;
        ASSERT_TRUE(std::regex_search(xml, ns, std::regex("<Reinf xmlns=\"([^\"]+)\"")));
        // The schema is looked up by the namespace the document itself declares. The ASSERT must
        // stay before the validation, which dereferences the optional.
        const auto xsd = esquemas.fileForNamespace(ns[1].str());
        ASSERT_TRUE(xsd.has_value()) << ns[1].str();
        const auto erros = kalvo::reinf::SchemaValidator::validate(xml, *xsd);
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(erros.empty()) << erros.front();
        EXPECT_EQ(kalvo::reinf::SignatureVerifier().verify(xml).status, kalvo::reinf::SignatureStatus::Valid);
        EXPECT_EQ(valores(xml, "nrInsc"), std::set<std::string>{"R7XK4M2P"});
        // The Id is "ID", the digit 1, the eight-character root padded with six zeros to 14, then
        // 19 digits: 2 + 1 + 14 + 19 = 36 characters.
        EXPECT_TRUE(std::regex_search(xml, std::regex("id=\"ID1R7XK4M2P000000[0-9]{19}\""))) << xml.substr(0, 300);
        // These three sets grow over all the documents, because an event type need not carry each
        // element; they are compared once, after the loop.
        for (const auto& v : valores(xml, "nrInscEstab"))
            estabelecimentos.insert(v);
        for (const auto& v : valores(xml, "cnpjPrestador"))
            prestadores.insert(v);
        for (const auto& v : valores(xml, "cnpjBenef"))
            beneficiarios.insert(v);
    }
    EXPECT_EQ(estabelecimentos, std::set<std::string>{"R7XK4M2P000109"});
    EXPECT_EQ(prestadores, std::set<std::string>{"9TQW3E5R000117"});
    EXPECT_EQ(beneficiarios, (std::set<std::string>{"9TQW3E5R000117", "B4CD8F2G000102"}));

    // What the authority holds: every event under the taxpayer's exact root.
    std::set<std::string> contribuintes;
    // Takes the second field: in "R2010|R7XK4M2P|..." the bars are at 5 and 14, so 14 - 5 - 1 = 8
    // characters are cut from position 6.
    for (const auto& e : eventosNoSimulador())
        contribuintes.insert(e.substr(e.find('|') + 1, e.find('|', e.find('|') + 1) - e.find('|') - 1));
    EXPECT_EQ(contribuintes, std::set<std::string>{"R7XK4M2P"});
}

TEST_P(CnpjAlfanumericoTest, ACompanyWithAWrongCnpjGetsNoApuracao)
{
    iniciar({"--atraso-processamento-ms", "0"});
    // Only the last two digits change, 09 to 90, so the format and the root stay good and the
    // check digits alone cause the refusal.
    db().execute("UPDATE kalvo_fis.empresa SET cgc = 'R7.XK4.M2P/0001-90' WHERE codigo_empresa = 5");
    const auto r = cli({"apuracao", "criar", "--empresa", "5", "--competencia", "2026-08"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("A empresa 5 tem o CNPJ cadastrado inválido."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("dígitos verificadores"), std::string::npos) << r.err;
    EXPECT_TRUE(db().execute("SELECT 1 FROM kalvo_fis.reinf_apuracao WHERE codigo_empresa = 5").rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, CnpjAlfanumericoTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
