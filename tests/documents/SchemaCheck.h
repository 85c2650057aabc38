#pragma once
// Validates a document against an XSD file with libxml2; compiled schemas are kept for the whole test run.

#include <string>
#include <vector>

namespace kalvo::reinf::test {

// The validator's error lines; empty when the document is valid. Throws when the schema does not compile.
std::vector<std::string> validarSchema(const std::string& xml, const std::string& xsd);

// Schema file of the shipped package for a schema name and version text.
std::string arquivoSchema(const std::string& nome, const std::string& versao = "2_01_02");

}  // namespace kalvo::reinf::test
