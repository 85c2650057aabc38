/*
 * Parses a document with libxml2 and validates it against a schema taken from a cache, turning
 * each validator message into one string of the result. An empty result means valid, so every
 * failing path has to leave at least one line in it. The cache is shared by all callers and
 * guarded by a mutex.
 */
#include "SchemaCheck.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace kalvo::reinf::test {

namespace {

// Receives the list through libxml2's untyped context pointer; a message is cut at 2047
// characters.
void coletar(void* ctx, const char* msg, ...) {
  va_list ap;
  va_start(ap, msg);
  char buf[2048];
  vsnprintf(buf, sizeof buf, msg, ap);
  va_end(ap);
  static_cast<std::vector<std::string>*>(ctx)->emplace_back(buf);
}

xmlSchemaPtr compilado(const std::string& xsd) {
  static std::mutex m;
  static std::map<std::string, xmlSchemaPtr> cache;
  // The lock also covers the parse, so two threads asking for the same schema compile it once.
  std::lock_guard<std::mutex> lock(m);
  auto it = cache.find(xsd);
  if (it != cache.end()) return it->second;
  std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> pc(xmlSchemaNewParserCtxt(xsd.c_str()),
                                                                              xmlSchemaFreeParserCtxt);
  xmlSchemaPtr s = pc ? xmlSchemaParse(pc.get()) : nullptr;
  if (!s) throw std::runtime_error("schema não compila: " + xsd);
  // Stored only after a successful parse. The cache keeps ownership, so callers must not free the
  // pointer.
  cache[xsd] = s;
  return s;
}

}  // namespace

std::vector<std::string> validarSchema(const std::string& xml, const std::string& xsd) {
  std::vector<std::string> erros;
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "doc.xml", nullptr, XML_PARSE_NONET), xmlFreeDoc);
  if (!doc) return {"documento não é XML bem formado"};
  std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> vc(xmlSchemaNewValidCtxt(compilado(xsd)),
                                                                            xmlSchemaFreeValidCtxt);
  xmlSchemaSetValidErrors(vc.get(), coletar, coletar, &erros);
  // A nonzero result without any message would otherwise look like a valid document.
  if (xmlSchemaValidateDoc(vc.get(), doc.get()) != 0 && erros.empty()) erros.emplace_back("inválido");
  return erros;
}

std::string arquivoSchema(const std::string& nome, const std::string& versao) {
  return std::string(KALVO_TEST_SCHEMA_DIR) + "/v" + versao + "/" + nome + "-v" + versao + ".xsd";
}

}  // namespace kalvo::reinf::test
