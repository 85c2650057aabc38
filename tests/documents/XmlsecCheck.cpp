/*
 * Writes the document to a temporary file, has xmlsec1 verify it and turns the exit status into
 * text, empty only on success. The file exists just for the duration of the command.
 */
#include "XmlsecCheck.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kalvo::reinf::test {

std::string XmlsecCheck::verificar(const std::string& xml, const std::string& elementoEvento,
                                   const std::string& caPem) {
  std::string modelo = (std::filesystem::temp_directory_path() / "kalvo-docs-XXXXXX").string();
  const int fd = mkstemp(modelo.data());
  if (fd < 0) throw std::runtime_error("mkstemp falhou");
  // mkstemp has already created the file under a unique name; the descriptor is not needed because
  // the stream reopens it by name.
  close(fd);
  {
    // The inner block closes the stream, so the content is on file before xmlsec1 reads it.
    std::ofstream f(modelo, std::ios::binary);
    f << xml;
  }
  const std::string comando = "xmlsec1 --verify --trusted-pem '" + caPem + "' --id-attr:id " + elementoEvento +
                              " '" + modelo + "' 2>&1";
  std::string saida;
  FILE* p = popen(comando.c_str(), "r");
  if (!p) throw std::runtime_error("não foi possível executar xmlsec1");
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) saida.append(buf, n);
  const int rc = pclose(p);
  std::filesystem::remove(modelo);
  const bool ok = WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
  // A signal or a silent failure must not return empty text.
  return ok ? std::string() : (saida.empty() ? std::string("xmlsec1 falhou") : saida);
}

}  // namespace kalvo::reinf::test
