#pragma once
// The material of hostile signed documents, made in the test with the xmlsec and OpenSSL APIs: keys and
// certificates issued on the spot, and enveloped signatures in any form, the forms the EFD-Reinf refuses
// included (SHA-1, MD5, XPath, a reference to anything).

#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/transforms.h>

namespace kalvo::reinf::test {

// A private key and its certificate.
class Credencial {
 public:
  // An RSA-2048 key and a certificate for it, subject "C=BR, O=ICP-Brasil Teste, CN=<nome>[:<cnpj>]" with the
  // CNPJ also in the ICP-Brasil otherName 2.16.76.1.3.3 when `cnpj` is not empty, valid from `deDias` to
  // `ateDias` days from now, issued by `emissor` (self-signed when null); `ac` makes it a CA.
  static Credencial emitir(const std::string& nome, const std::string& cnpj, const Credencial* emissor,
                           long deDias, long ateDias, bool ac);
  // The key and certificate of a PFX file.
  static Credencial doPfx(const std::string& pfx, const std::string& senha);

  EVP_PKEY* chave() const { return chave_.get(); }
  X509* certificado() const { return certificado_.get(); }
  // Writes the certificate in PEM to `caminho` and returns the path.
  std::string gravarPem(const std::string& caminho) const;

 private:
  std::shared_ptr<EVP_PKEY> chave_;
  std::shared_ptr<X509> certificado_;
};

// How a signature is made; the default is the form the EFD-Reinf prescribes.
struct FormaDaAssinatura {
  xmlSecTransformId canonicalizacao = xmlSecTransformInclC14NId;
  xmlSecTransformId metodo = xmlSecTransformRsaSha256Id;
  xmlSecTransformId resumo = xmlSecTransformSha256Id;
  std::vector<xmlSecTransformId> transformacoes{xmlSecTransformEnvelopedId, xmlSecTransformInclC14NId};
  std::string xpath;  // when not empty, an XPath transform with this expression follows the others
  std::string uri;    // the Reference's URI; empty: "#" + the event's id
};

// Adds to the root of the Reinf document `xml` (after what it already holds, earlier signatures included) a
// signature of its first element child, made by `quem` in `forma`, with `quem`'s certificate in KeyInfo.
// The id attributes (id, Id) of every element are usable as references. Throws std::runtime_error on failure.
std::string assinar(const std::string& xml, const Credencial& quem, const FormaDaAssinatura& forma = {});

}  // namespace kalvo::reinf::test
