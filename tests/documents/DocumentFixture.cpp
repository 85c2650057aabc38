/*
 * Gives the document tests a configuration with the test schemas and signer, and the steps to
 * check an event. The certificate is loaded once and shared; SetUp puts it in each test's cfg.
 * conferir takes an event through generation, signing, schema validation and xmlsec1, in that
 * order, while gerar stops at generation.
 */
#include "DocumentFixture.h"

#include "XmlsecCheck.h"
#include "tests/pki/PkiFixture.h"

namespace kalvo::reinf::test {

std::shared_ptr<const Certificate> DocumentFixture::certificado_;

void DocumentFixture::SetUpTestSuite() {
  if (!certificado_) {
    const auto& pki = kalvo::testpki::PkiFixture::shared();
    certificado_ = Certificate::fromPfxFile(pki.signerPfx(), kalvo::testpki::PkiFixture::password());
  }
}

void DocumentFixture::TearDownTestSuite() {}

void DocumentFixture::SetUp() {
  cfg.PathSchemas = KALVO_TEST_SCHEMA_DIR;
  cfg.Certificado = certificado_;
}

std::string DocumentFixture::verificar(const std::string& xml, std::string_view elemento) {
  return XmlsecCheck::verificar(xml, std::string(elemento), kalvo::testpki::PkiFixture::shared().caPem());
}

void DocumentFixture::contribuinte(TReinfEvento& e, const std::string& cnpj) {
  e.ideContri.tpInsc = TtpInsc::tiCNPJ;
  e.ideContri.nrInsc = cnpj;
}

std::string DocumentFixture::gerar(TReinfEvento& e) {
  EXPECT_TRUE(e.GerarXML(cfg));
  return e.XML;
}

std::string DocumentFixture::conferir(TReinfEvento& e) {
  EXPECT_TRUE(e.GerarXML(cfg));
  // Copied before Assinar works on e.XML: callers get the unsigned text, which also accompanies a
  // validation failure.
  const std::string gerado = e.XML;
  for (const auto& a : e.Alertas) ADD_FAILURE() << e.TipoEvento() << " alerta: " << a;
  e.Assinar(cfg);
  EXPECT_EQ(e.XML.find("<?xml"), std::string::npos) << "documento assinado mantém a declaração";
  try {
    e.Validar(cfg);
  } catch (const std::exception& ex) {
    ADD_FAILURE() << ex.what() << "\n" << gerado;
  }
  EXPECT_EQ(verificar(e.XML, e.Elemento()), "") << e.TipoEvento();
  return gerado;
}

}  // namespace kalvo::reinf::test
