// What reinf-sim checks of who sends and of the inscriptions sent, as the authority does: the client certificate's
// holder must have the taxpayer's CNPJ root or a power of attorney from it (MS0015, the batch refused whole), and
// every CNPJ (numeric or alphanumeric) and CPF of an event must carry its right check digits (MS1008).
#include <gtest/gtest.h>

#include "reinf/documents/TWebServices.h"
#include "tests/sim/SimTestSupport.h"

using namespace kalvo::reinf;
using namespace kalvo::reinf::simtest;

namespace {

TEST(SimTitular, BatchOfAnotherRootIsRefusedUnlessTheHolderIsItsAttorney)
{
    // The holder of client.pfx is 41.872.596/0001-05; client-procurador.pfx is M3.N8P.2Q6/0001-02, attorney of
    // the alphanumeric taxpayer R7.XK4.M2P only.
    SimuladorProcesso sim({"--atraso-processamento-ms", "0", "--procuracao", "R7.XK4.M2P/0001-09:M3N8P2Q6000102"});
    struct Caso {
        const char* certificado;
        const char* contribuinte;  // the batch's taxpayer (its CNPJ)
        int cdResposta;            // 1 received, 7 refused
    };
    const Caso casos[] = {
        {"client.pfx", "41872596000105", 1},             // its own root
        {"client.pfx", "41872596000288", 1},             // a branch of its root
        {"client.pfx", "27615043000138", 7},             // another taxpayer, no power of attorney
        {"client.pfx", "R7XK4M2P000109", 7},             // the attorney's client is not the holder's
        {"client-procurador.pfx", "R7XK4M2P000109", 1},  // an attorney
        {"client-procurador.pfx", "41872596000105", 7},  // not its client
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.certificado) + " -> " + c.contribuinte);
        TReinfConexao cx = conexao(sim.porta(), 6, c.certificado);
        cx.idContribuinte = c.contribuinte;
        TWebServices ws(cx);
        const std::string raiz = std::string(c.contribuinte).substr(0, 8);
        const std::string id = novoId(raiz);
        ws.EnvioLote.Enviar({assinar(r1000(id, raiz), "evtInfoContri", c.certificado)});
        const auto& status = ws.EnvioLote.RetEnvioLote.Status;
        EXPECT_EQ(status.cdStatus, c.cdResposta) << status.descRetorno;
        if (c.cdResposta == 7) {
            ASSERT_FALSE(status.Ocorrencias.empty());
            EXPECT_EQ(status.Ocorrencias[0].Codigo, "MS0015");
            EXPECT_NE(status.Ocorrencias[0].Descricao.find(raiz), std::string::npos) << status.Ocorrencias[0].Descricao;
            EXPECT_TRUE(ws.EnvioLote.RetEnvioLote.dadosRecepcaoLote.protocoloEnvio.empty());
        }
    }
}

TEST(SimTitular, EveryInscriptionNeedsItsCheckDigits)
{
    SimuladorProcesso sim({"--atraso-processamento-ms", "0"});
    struct Caso {
        const char* prestador;
        const char* codResp;  // "" accepted
    };
    const Caso casos[] = {
        {"11222333000181", ""},              // numeric, right digits
        {"9TQW3E5R000117", ""},              // alphanumeric, right digits
        {"11222333000182", "MS1008"},        // numeric, wrong digits
        {"9TQW3E5R000171", "MS1008"},        // alphanumeric, wrong digits
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.prestador);
        const std::string nr = "41872596", id = novoId(nr);
        const Retorno r = enviar(sim.porta(), assinar(r2010(id, nr, "2025-07", c.prestador), "evtServTom"));
        EXPECT_EQ(r.codResp, c.codResp) << r.dscResp;
        if (*c.codResp) {
            EXPECT_EQ(r.cdRetorno, "1");
            EXPECT_NE(r.dscResp.find(c.prestador), std::string::npos) << r.dscResp;
            EXPECT_NE(r.dscResp.find("cnpjPrestador"), std::string::npos) << r.dscResp;
        }
    }
}

}  // namespace
