#pragma once
// Signature check of a document with the xmlsec1 command line, independent of the signing code under test.

#include <string>

namespace kalvo::reinf::test {

class XmlsecCheck {
 public:
  // Verifies every signature of `xml` with `xmlsec1 --verify`, trusting only the CA in `caPem`; the id
  // attribute is `id` of `elementoEvento`. Returns xmlsec1's output on failure, empty on success.
  static std::string verificar(const std::string& xml, const std::string& elementoEvento, const std::string& caPem);
};

}  // namespace kalvo::reinf::test
