#include "DocumentFixture.h"

namespace kalvo::reinf::test {

std::unique_ptr<TestPki> DocumentFixture::pki_;
std::shared_ptr<const Certificate> DocumentFixture::certificado_;

void DocumentFixture::SetUpTestSuite() {
  if (!pki_) {
    pki_ = std::make_unique<TestPki>();
    certificado_ = Certificate::fromPfxFile(pki_->pfx(), TestPki::senha());
  }
}

void DocumentFixture::TearDownTestSuite() {}

void DocumentFixture::SetUp() {
  cfg.PathSchemas = KALVO_TEST_SCHEMA_DIR;
  cfg.Certificado = certificado_;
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
  const std::string gerado = e.XML;
  for (const auto& a : e.Alertas) ADD_FAILURE() << e.TipoEvento() << " alerta: " << a;
  e.Assinar(cfg);
  EXPECT_EQ(e.XML.find("<?xml"), std::string::npos) << "documento assinado mantém a declaração";
  try {
    e.Validar(cfg);
  } catch (const std::exception& ex) {
    ADD_FAILURE() << ex.what() << "\n" << gerado;
  }
  EXPECT_EQ(pki_->verificar(e.XML, std::string(e.Elemento())), "") << e.TipoEvento();
  return gerado;
}

}  // namespace kalvo::reinf::test
