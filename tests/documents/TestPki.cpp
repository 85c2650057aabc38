/*
 * Creates a key, a self-signed certificate and a PKCS#12 file in a fresh temporary folder by
 * running openssl through the shell, and later runs xmlsec1 against that certificate. Both tools
 * go through one helper that merges their output, so a failure can be reported with the tool's own
 * words. The folder belongs to the object and goes away with it.
 */
#include "TestPki.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kalvo::reinf::test {

int executar(const std::string& comando, std::string& saida) {
  saida.clear();
  // The parentheses make the redirection cover a whole chain of commands; without them only the
  // last one would send its errors to the pipe.
  FILE* p = popen(("( " + comando + " ) 2>&1").c_str(), "r");
  if (!p) throw std::runtime_error("não foi possível executar: " + comando);
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) saida.append(buf, n);
  const int rc = pclose(p);
  // A process ended by a signal has no exit code and gives -1, which callers treat as failure.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

namespace {

void gravar(const std::string& caminho, const std::string& texto) {
  std::ofstream f(caminho, std::ios::binary);
  f << texto;
}

}  // namespace

TestPki::TestPki() {
  std::string modelo = (std::filesystem::temp_directory_path() / "kalvo-docs-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the folder's real name is known only after this
  // call.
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
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(pasta_, ec);
}

std::string TestPki::verificar(const std::string& xml, const std::string& elementoEvento) const {
  const std::string arquivo = pasta_ + "/verificar.xml";
  gravar(arquivo, xml);
  std::string saida;
  // xmlsec1 must be told which element carries the ID attribute, or a signature reference to that
  // id cannot be resolved.
  const int rc = executar("xmlsec1 --verify --trusted-pem '" + certPem() + "' --id-attr:id " + elementoEvento + " '" +
                              arquivo + "'",
                          saida);
  // A failure without output still returns text, because empty means success.
  return rc == 0 ? std::string() : (saida.empty() ? std::string("falhou") : saida);
}

}  // namespace kalvo::reinf::test
