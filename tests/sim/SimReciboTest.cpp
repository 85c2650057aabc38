// The receipt query of reinf-sim (GET /consulta/reciboevento/...): the accepted events of a key with their
// receipts, protocols and situations, in answers valid under the authority's schema.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <utility>

#include "reinf/documents/SchemaValidator.h"
#include "tests/sim/SimTestSupport.h"

using namespace kalvo::reinf;
using namespace kalvo::reinf::simtest;

namespace {

// Starts one simulator, sends four signed events for a single registration and then runs a table
// of queries against that fixed state. The enviados map keeps what each send returned under its
// event id, so the receipts and protocols listed by a query are compared with those handed out at
// reception. The sending order matters: the exclusion quotes the receipt of idP2, which must
// already be in the map, and the table presumes that all four were accepted.
TEST(SimRecibos, QueryAnswersTheAcceptedEventsOfTheKeyOrNamesTheWrongParameter)
{
    SimuladorProcesso sim({"--atraso-processamento-ms", "0"});
    const std::string nr = "69000001", per = "2025-07", prestador2 = "11444777000161";
    const std::string id1000 = novoId(nr), idP1 = novoId(nr), idP2 = novoId(nr), id9000 = novoId(nr);
    std::map<std::string, Retorno> enviados;
    enviados[id1000] = enviar(sim.porta(), assinar(r1000(id1000, nr), "evtInfoContri"));
    enviados[idP1] = enviar(sim.porta(), assinar(r2010(idP1, nr, per), "evtServTom"));
    enviados[idP2] = enviar(sim.porta(), assinar(r2010(idP2, nr, per, prestador2), "evtServTom"));
    enviados[id9000] = enviar(sim.porta(), assinar(r9000(id9000, nr, "R-2010", enviados[idP2].recibo, per), "evtExclusao"));
    for (const auto& [id, r] : enviados)
        ASSERT_EQ(r.cdRetorno, "0") << id << " " << r.codResp;
    // Refused (unsigned): never listed.
    ASSERT_EQ(enviar(sim.porta(), r2010(novoId(nr), nr, per, "11222333000262")).codResp, "MS0017");

    using Lista = std::vector<std::pair<std::string, std::string>>;  // id, situacaoEvento
    // A non-empty localErro marks a case expected to be refused, with cdRetorno 3 and that
    // parameter named. Code 1 goes with a filled list and code 0 with an empty one.
    struct Caso {
        const char* nome;
        std::string parametros;
        const char* cdRetorno;
        Lista eventos;
        const char* localErro;
    };
    // Expands to R2010/1/69000001/2025-07. The filtered case appends the establishment and the
    // provider to it, which leaves idP2 alone.
    const std::string chave = "R2010/1/" + nr + "/" + per;
    const Caso casos[] = {
        {"evento de tabela", "R1000/1/" + nr, "1", {{id1000, "1"}}, ""},
        {"em ordem de recepção, o excluído com situação 3", chave, "1", {{idP1, "1"}, {idP2, "3"}}, ""},
        {"filtrado pelas chaves", chave + "/1/" + matriz(nr) + "/" + prestador2, "1", {{idP2, "3"}}, ""},
        {"a exclusão", "R9000/1/" + nr + "/" + per, "1", {{id9000, "1"}}, ""},
        {"outro período", "R2010/1/" + nr + "/2025-08", "0", {}, ""},
        {"outro contribuinte", "R2010/1/69000002/" + per, "0", {}, ""},
        {"evento desconhecido", "R2011/1/" + nr + "/" + per, "3", {}, "evento"},
        {"tipo de inscrição", "R2010/3/" + nr + "/" + per, "3", {}, "tpInsc"},
        {"inscrição curta", "R2010/1/690000/" + per, "3", {}, "nrInsc"},
        {"sem período", "R2010/1/" + nr, "3", {}, "perApur"},
        {"período inválido", "R2010/1/" + nr + "/2025-13", "3", {}, "perApur"},
    };
    const std::string xsd = schemaFile("v1_05_01/retornoRecibosChaveEvento-v1_05_01.xsd");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const ConsultaRecibos r = consultarRecibos(sim.porta(), c.parametros);
        EXPECT_EQ(r.status, 200);
        const auto erros = SchemaValidator::validate(r.xml, xsd);
        EXPECT_TRUE(erros.empty()) << (erros.empty() ? "" : erros.front()) << "\n" << r.xml;
        EXPECT_EQ(r.cdRetorno, c.cdRetorno);
        EXPECT_EQ(r.localErro, c.localErro);
        // Compares two emptiness tests: a description must be there exactly when an error is
        // expected.
        EXPECT_EQ(r.dscErro.empty(), std::string(c.localErro).empty());
        Lista lidos;
        for (const auto& e : r.eventos) {
            lidos.emplace_back(e.id, e.situacaoEvento);
            // An id that was never sent makes operator[] insert a default Retorno instead of
            // throwing; the list comparison after the loop still reports that id.
            EXPECT_EQ(e.nrRecibo, enviados[e.id].recibo);
            EXPECT_EQ(e.nrProtocolo, enviados[e.id].protocolo);
            // Fourteen digits with the month limited to 01-12: 20250731143000 matches,
            // 20251331143000 does not.
            EXPECT_TRUE(std::regex_match(e.dtHoraRecebimento, std::regex(R"(20\d{2}(0[1-9]|1[0-2])\d{8})")))
                << e.dtHoraRecebimento;
        }
        // Vector equality also checks order and count, so a swapped, repeated or extra event
        // fails.
        EXPECT_EQ(lidos, c.eventos);
    }
}

}  // namespace
