// Signed documents whose signer certificate carries a public key that does not decode (inputs found by fuzzing
// the verifier through validar, the simulator's batch check and the CA-checked path): refused with the reason,
// never a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "reinf/documents/SignatureVerifier.h"

using kalvo::reinf::SignatureStatus;
using kalvo::reinf::SignatureVerifier;

namespace {

std::string ler(const std::string& nome) {
  std::ifstream in(std::string(KALVO_TEST_ENTRADAS_DIR) + "/" + nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AssinaturaChaveIlegivel, CertificadoSemChaveLegivelERecusado) {
  for (const char* nome : {"assinatura-chave-ilegivel-validar.xml", "assinatura-chave-ilegivel-sim-lote.xml",
                           "assinatura-chave-ilegivel-ac.xml"}) {
    SCOPED_TRACE(nome);
    const std::string xml = ler(nome);
    ASSERT_FALSE(xml.empty());
    const auto check = SignatureVerifier().verify(xml);
    EXPECT_EQ(check.status, SignatureStatus::Invalid);
    EXPECT_NE(check.detail.find("chave pública do certificado do assinante não pôde ser lida"), std::string::npos)
        << check.detail;
  }
}

}  // namespace
