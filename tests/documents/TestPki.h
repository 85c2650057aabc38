#pragma once
// A throw-away RSA-2048 certificate and PKCS#12 file made with the openssl command line in a private temporary
// folder, removed on destruction; plus the xmlsec1 command line to check signatures against it.
// Test code only: the certificate lives no longer than the test run.

#include <string>

namespace kalvo::reinf::test {

class TestPki {
 public:
  TestPki();
  ~TestPki();
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  const std::string& pasta() const { return pasta_; }
  std::string pfx() const { return pasta_ + "/empresa.pfx"; }
  std::string certPem() const { return pasta_ + "/empresa.crt"; }
  static std::string senha() { return "Senha#Teste1"; }

  // Verifies every signature of the document with `xmlsec1 --verify`, trusting only this certificate.
  // Returns xmlsec1's output on failure, empty on success.
  std::string verificar(const std::string& xml, const std::string& elementoEvento) const;

 private:
  std::string pasta_;
};

// Runs a shell command, returns its exit code and fills saida with stdout+stderr.
int executar(const std::string& comando, std::string& saida);

}  // namespace kalvo::reinf::test
