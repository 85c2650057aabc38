// "kalvo-reinf xml ID" for unsent rows of the events loaded by business keys (R-2010 ... R-4080): the document
// printed before the send must be valid, signed, and the very document the send then transmits for that row.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "db/Query.h"
#include "db/Value.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

using kalvo::db::Value;

struct Familia {
    const char* tipo;      // reinf_evento.tipo_evento
    const char* elemento;  // the event element of the document
    const char* esquema;   // its schema in the layout's folder
};

// The order matters to the test below, which takes the second entry, R2050, by its index.
const Familia kFamilias[] = {
    {"R2010", "evtServTom", "evtTomadorServicos"},
    {"R2050", "evtComProd", "evtInfoProdRural"},
    {"R2055", "evtAqProd", "evt2055AquisicaoProdRural"},
    {"R2060", "evtCPRB", "evtInfoCPRB"},
    {"R4010", "evtRetPF", "evt4010PagtoBeneficiarioPF"},
    {"R4020", "evtRetPJ", "evt4020PagtoBeneficiarioPJ"},
    {"R4040", "evtBenefNId", "evt4040PagtoBenefNaoIdentificado"},
    {"R4080", "evtRetRec", "evt4080RetencaoRecebimento"},
};

// Command-line arguments are text, so ids go through Value to be written the way the database
// layer writes numbers.
std::string id(double v) { return Value(v).asString(); }

// Runs a command line on a temporary file holding `conteudo`; status and output (stdout and stderr).
std::pair<int, std::string> executarSobre(const std::string& conteudo, const std::string& antes,
                                          const std::string& depois = "")
{
    // mkstemp replaces the XXXXXX in place, so it needs the string's own writable buffer, and
    // arquivo holds the real name afterwards.
    std::string arquivo = (std::filesystem::temp_directory_path() / "kalvo-xml-XXXXXX").string();
    const int fd = mkstemp(arquivo.data());
    if (fd < 0) throw std::runtime_error("mkstemp falhou");
    close(fd);
    // The stream is a temporary that closes at the end of this statement, so the content is on
    // disk before the command starts.
    std::ofstream(arquivo, std::ios::binary) << conteudo;
    FILE* p = popen((antes + " '" + arquivo + "' " + depois + " 2>&1").c_str(), "r");
    std::string saida;
    char buf[4096];
    // A failed popen leaves p null and skips the loop. fread returns 0 at the end of the output,
    // which ends it.
    for (std::size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;)
        saida.append(buf, n);
    const int rc = p ? pclose(p) : -1;
    std::filesystem::remove(arquivo);
    // A command that was killed by a signal, or never started, gives -1, so it cannot be mistaken
    // for an exit status of 0.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, saida};
}

// Every <elemento ...>...</elemento> of `xml` with its id attribute (which carries the moment of generation)
// blanked: what the row's figures and keys decide.
std::vector<std::string> eventosSemId(const std::string& xml, const std::string& elemento)
{
    std::vector<std::string> r;
    // The opening text has no closing bracket because the element carries attributes after its
    // name.
    const std::string abre = "<" + elemento, fecha = "</" + elemento + ">";
    for (std::size_t i = xml.find(abre); i != std::string::npos; i = xml.find(abre, i + 1)) {
        const std::size_t f = xml.find(fecha, i);
        if (f == std::string::npos) break;
        std::string e = xml.substr(i, f + fecha.size() - i);
        const std::size_t fimTag = e.find('>');
        // The match includes the leading space and the opening quote, five characters, so a + 5 is
        // where the value starts. In <evtServTom id="ID1"> the match is at 11, the value at 16 and
        // its closing quote at 19, so three characters go and id="" remains. The comparison with
        // fimTag confines this to the element's own start tag.
        const std::size_t a = e.find(" id=\"");
        if (a != std::string::npos && a < fimTag)
            e.erase(a + 5, e.find('"', a + 5) - (a + 5));
        r.push_back(e);
    }
    return r;
}

class DocumentoEventoTest : public kalvo::test::ScenarioFixture {
protected:
    // MIN over no rows still yields one row, holding NULL, which becomes 0. The caller takes an id
    // above 0 as proof that a pending row exists.
    double primeiroPendente(double apuracao, const std::string& tipo)
    {
        kalvo::db::Query q(db());
        q.setSql("SELECT MIN(id_reinf_evento) AS id FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :a "
                 "AND tipo_evento = :t AND situacao_rfb = 'NE'");
        q.param("a") = apuracao;
        q.param("t") = tipo;
        q.open();
        return q.field("id").isNull() ? 0 : q.field("id").asDouble();
    }
    std::string loteEnviado(double idEvento)
    {
        kalvo::db::Query q(db());
        q.setSql("SELECT xml_envio FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id");
        q.param("id") = idEvento;
        q.open();
        return q.eof() ? "" : q.field("xml_envio").asString();
    }
};

TEST_P(DocumentoEventoTest, UnsentRowPrintsTheSignedDocumentItsSendTransmits)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    // The steps depend on each other: apurar must leave pending rows for each family to be
    // printed, and enviar comes only after the printing, since a sent row shows its stored batch
    // instead.
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    const auto& pki = kalvo::reinf::simtest::pki();

    struct Impresso {
        const Familia* familia;
        double evento;
        std::string documento;
    };
    // Keeps what was printed, ids blanked, until after the send, when the same rows are compared
    // with their stored batches.
    std::vector<Impresso> impressos;
    for (const Familia& f : kFamilias) {
        SCOPED_TRACE(f.tipo);
        const double evento = primeiroPendente(apuracao, f.tipo);
        ASSERT_GT(evento, 0) << "a demonstração apurada não tem " << f.tipo << " pendente";
        const auto r = cli({"xml", id(evento)});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto documento = eventosSemId(r.out, f.elemento);
        ASSERT_EQ(documento.size(), 1u) << r.out;

        // The schema's file name is built from the family and the layout, for example
        // evtTomadorServicos-v2_01_02.xsd for R2010. xmllint's output is kept as the failure
        // message.
        const auto esquema = executarSobre(r.out, "xmllint --noout --schema '" KALVO_TEST_SCHEMA_DIR "/v2_01_02/" +
                                                      std::string(f.esquema) + "-v2_01_02.xsd'");
        EXPECT_EQ(esquema.first, 0) << esquema.second;
        // xmlsec1 has to be told that the attribute named id on this element is an XML ID,
        // otherwise the signature's reference to it cannot be resolved. The signer's chain is
        // checked against the fixture's own authority.
        const auto assinatura = executarSobre(r.out, "xmlsec1 --verify --trusted-pem '" + pki.arquivo("ca.pem") +
                                                         "' --id-attr:id " + f.elemento);
        EXPECT_EQ(assinatura.first, 0) << assinatura.second;
        impressos.push_back({&f, evento, documento.front()});
    }

    // A row no longer pending and not sent either (another session holds it) has no document to show.
    const double r2050 = impressos[1].evento;
    // Sets 'P' directly in the table to imitate a row held elsewhere, with no batch stored for it.
    db().execute("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'P' WHERE id_reinf_evento = :id",
                 {{"id", Value(r2050)}});
    const auto retido = cli({"xml", id(r2050)});
    EXPECT_NE(retido.status, 0);
    EXPECT_NE(retido.err.find("não está pendente de envio"), std::string::npos) << retido.err << retido.out;
    // The row goes back to 'NE' so that the send below includes it. Otherwise the final loop would
    // find no stored batch for R2050.
    db().execute("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'NE' WHERE id_reinf_evento = :id",
                 {{"id", Value(r2050)}});

    cliOk({"enviar", id(apuracao)});
    // Once sent, the row shows the stored batch.
    EXPECT_EQ(cliOk({"xml", id(impressos[0].evento)}), loteEnviado(impressos[0].evento) + "\n");
    for (const Impresso& i : impressos) {
        SCOPED_TRACE(i.familia->tipo);
        const auto enviados = eventosSemId(loteEnviado(i.evento), i.familia->elemento);
        ASSERT_FALSE(enviados.empty()) << "o envio não gravou o lote do evento " << id(i.evento);
        // A batch may carry several events of the same kind, so the printed document only has to
        // be one of them. The id attributes are blank on both sides, so any other difference in
        // the element fails the test.
        EXPECT_TRUE(std::set<std::string>(enviados.begin(), enviados.end()).count(i.documento))
            << "impresso:\n" << i.documento << "\nenviado:\n" << enviados.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DocumentoEventoTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
