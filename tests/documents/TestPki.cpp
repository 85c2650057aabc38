#include "TestPki.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kalvo::reinf::test {

int executar(const std::string& comando, std::string& saida) {
  saida.clear();
  FILE* p = popen(("( " + comando + " ) 2>&1").c_str(), "r");
  if (!p) throw std::runtime_error("não foi possível executar: " + comando);
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) saida.append(buf, n);
  const int rc = pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

namespace {

void gravar(const std::string& caminho, const std::string& texto) {
  std::ofstream f(caminho, std::ios::binary);
  f << texto;
}

std::string ler(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

TestPki::TestPki() {
  std::string modelo = (std::filesystem::temp_directory_path() / "kalvo-docs-XXXXXX").string();
  if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp falhou");
  pasta_ = modelo;
  std::string saida;
  const std::string cmd = "cd '" + pasta_ +
                          "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout empresa.key -out empresa.crt "
                          "-days 30 -subj '/CN=EMPRESA TESTE LTDA:12345678000195' && "
                          "openssl pkcs12 -export -inkey empresa.key -in empresa.crt -out empresa.pfx -passout pass:'" +
                          senha() + "'";
  if (executar(cmd, saida) != 0) throw std::runtime_error("openssl falhou: " + saida);
}

TestPki::~TestPki() {
  std::error_code ec;
  std::filesystem::remove_all(pasta_, ec);
}

std::string TestPki::verificar(const std::string& xml, const std::string& elementoEvento) const {
  const std::string arquivo = pasta_ + "/verificar.xml";
  gravar(arquivo, xml);
  std::string saida;
  const int rc = executar("xmlsec1 --verify --trusted-pem '" + certPem() + "' --id-attr:id " + elementoEvento + " '" +
                              arquivo + "'",
                          saida);
  return rc == 0 ? std::string() : (saida.empty() ? std::string("falhou") : saida);
}

std::string TestPki::assinar(const std::string& xml, const std::string& elementoEvento) const {
  const auto id0 = xml.find(" id=\"");
  const auto id1 = xml.find('"', id0 + 5);
  const std::string id = xml.substr(id0 + 5, id1 - id0 - 5);
  const std::string modelo =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod "
      "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod "
      "Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/><Reference URI=\"#" +
      id +
      "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/><Transform "
      "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms><DigestMethod "
      "Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><DigestValue/></Reference></SignedInfo>"
      "<SignatureValue/><KeyInfo><X509Data><X509Certificate/></X509Data></KeyInfo></Signature>";
  std::string doc = xml;
  doc.insert(doc.rfind("</Reinf>"), modelo);
  const std::string entrada = pasta_ + "/modelo.xml", saidaArq = pasta_ + "/assinado.xml";
  gravar(entrada, doc);
  std::string saida;
  if (executar("xmlsec1 --sign --pkcs12 '" + pfx() + "' --pwd '" + senha() + "' --id-attr:id " + elementoEvento +
                   " --output '" + saidaArq + "' '" + entrada + "'",
               saida) != 0)
    throw std::runtime_error("xmlsec1 --sign falhou: " + saida);
  return ler(saidaArq);
}

}  // namespace kalvo::reinf::test
