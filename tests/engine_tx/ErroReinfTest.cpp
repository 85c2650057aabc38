// What a failure means to the user: each kind of failure of the documents layer, however deeply nested, says
// its own kind, and whether what was sent may have reached the authority.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <exception>
#include <functional>

#include "db/DatabaseError.h"
#include "reinf/documents/HttpTransport.h"
#include "reinf/engine/ErroReinf.h"

namespace {

using kalvo::reinf::ErroReinf;
using kalvo::reinf::HttpTransportError;
using C = ErroReinf::Codigo;

// The way the web-service layer wraps what failed under it.
ErroReinf lido(const std::function<void()>& falha)
{
    // The inner handler's own throw leaves the inner try, so a second, outer try is needed to
    // catch it. std::throw_with_nested attaches the exception being handled, so ErroReinf::de
    // receives a generic runtime_error with the real failure nested in it.
    try {
        try {
            falha();
        } catch (const std::exception& e) {
            // The wrapper repeats the inner text after its own generic sentence, so the message
            // alone mixes the two. The checks below tell them apart by the word "Inoperante",
            // which only the wrapper adds.
            std::throw_with_nested(std::runtime_error("WebService: https://x/recepcao/lotes\r\n- Inativo ou "
                                                      "Inoperante tente novamente.\r\n" +
                                                      std::string(e.what())));
        }
    } catch (const std::exception& e) {
        return ErroReinf::de(e, "Erro ao Tentar Transmitir. ");
    }
    // Reached only when falha returned without throwing. The empty text then fails the prefix
    // check of the test instead of passing unnoticed.
    return ErroReinf(C::Geral, "");
}

HttpTransportError transporte(int codigo) { return HttpTransportError(codigo, 0, "https://x", "descrição", ""); }

TEST(ErroReinf, EachFailureSaysItsOwnKind)
{
    struct Caso {
        const char* nome;
        std::function<void()> falha;
        C codigo;
        bool podeTerChegado;
        const char* trecho;
    };
    // Failures to connect, resolve the name or complete the TLS handshake come before any request
    // is sent, so they expect podeTerChegado false. A timeout, a receive error, an empty reply or
    // an unreadable reply leave the outcome open and expect true. The certificate and database
    // rows throw other exception types and expect false.
    const Caso casos[] = {
        {"recusada", [] { throw transporte(CURLE_COULDNT_CONNECT); }, C::ConexaoRecusada, false, "conectar"},
        {"sem nome", [] { throw transporte(CURLE_COULDNT_RESOLVE_HOST); }, C::ConexaoRecusada, false, "conectar"},
        {"não confiável", [] { throw transporte(CURLE_PEER_FAILED_VERIFICATION); }, C::ServidorNaoConfiavel, false,
         "não é confiável"},
        {"tls", [] { throw transporte(CURLE_SSL_CONNECT_ERROR); }, C::FalhaTls, false, "conexão segura"},
        {"tempo", [] { throw transporte(CURLE_OPERATION_TIMEDOUT); }, C::TempoEsgotado, true, "tempo limite"},
        {"caiu", [] { throw transporte(CURLE_RECV_ERROR); }, C::ConexaoInterrompida, true, "caiu"},
        {"vazia", [] { throw transporte(CURLE_GOT_NOTHING); }, C::ConexaoInterrompida, true, "caiu"},
        {"ilegível", [] { throw HttpTransportError(0, 500, "https://x", "sem elemento Reinf", "oops"); },
         C::RespostaIlegivel, true, "não pôde ser lida"},
        {"senha", [] { throw std::runtime_error("Senha incorreta para o certificado: a.pfx"); }, C::SenhaCertificado,
         false, "Senha incorreta"},
        {"vencido", [] { throw std::runtime_error("Data de Validade do Certificado já expirou: 01/01/2021"); },
         C::CertificadoVencido, false, "expirou"},
        {"não é pfx", [] { throw std::runtime_error("O arquivo não é um certificado PFX (PKCS#12) válido: a"); },
         C::Certificado, false, "PFX"},
        {"banco", [] { throw kalvo::db::DatabaseError("tabela bloqueada"); }, C::BancoDeDados, false, "bloqueada"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const ErroReinf e = lido(c.falha);
        EXPECT_EQ(e.codigo(), c.codigo);
        EXPECT_EQ(e.podeTerChegado(), c.podeTerChegado);
        const std::string texto = e.what();
        // rfind with position 0 can only match at the start, so this checks that the context given
        // to de() opens the text.
        EXPECT_EQ(texto.rfind("Erro ao Tentar Transmitir. ", 0), 0u) << texto;
        EXPECT_NE(texto.find(c.trecho), std::string::npos) << texto;
        EXPECT_EQ(texto.find("Inoperante"), std::string::npos) << "the kind is said, not the generic text: " << texto;
    }
}

TEST(ErroReinf, AnErrorOfTheModulePassesWithItsKindAndCause)
{
    // An ErroReinf handed straight to de() keeps its code and its third argument, read back
    // through causa(). Only the text changes, by gaining the context in front.
    const ErroReinf original(C::EmUsoPorOutraSessao, "A apuração 1 está sendo enviada.", "pg");
    const ErroReinf e = ErroReinf::de(original, "Contexto. ");
    EXPECT_EQ(e.codigo(), C::EmUsoPorOutraSessao);
    EXPECT_STREQ(e.what(), "Contexto. A apuração 1 está sendo enviada.");
    EXPECT_EQ(e.causa(), "pg");
}

}  // namespace
