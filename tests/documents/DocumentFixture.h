#pragma once
// Fixture for document tests: a configuration pointing at the shipped schemas and the test PKI's signer.
// conferir() generates an event, signs it, validates it against the official schema and verifies the
// signature with the xmlsec1 command line; it returns the unsigned document for content checks.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/TReinfConfiguracao.h"
#include "reinf/documents/TReinfEvento.h"

namespace kalvo::reinf::test {

class DocumentFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  std::string conferir(TReinfEvento& e);
  // Generates only (no signing); returns the document.
  std::string gerar(TReinfEvento& e);

  static void contribuinte(TReinfEvento& e, const std::string& cnpj = "12.345.678/0001-95");

  // xmlsec1's verdict on the document's signatures (empty when valid), trusting the test CA only.
  static std::string verificar(const std::string& xml, std::string_view elemento);

  TReinfConfiguracao cfg;
  static std::shared_ptr<const Certificate> certificado_;
};

// True when the document holds the text.
inline bool contem(const std::string& xml, const std::string& trecho) { return xml.find(trecho) != std::string::npos; }

}  // namespace kalvo::reinf::test
