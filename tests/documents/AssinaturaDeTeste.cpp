/*
 * Produces test certificates and signed XML documents. A credential pairs a private key with its
 * certificate and is either issued here, self-signed or under another credential, or loaded from a
 * PFX file. The signing function parses the document, appends a signature template under the root,
 * embeds the certificate, lets xmlsec compute the values and serializes the result. Failed steps
 * checked along the way become exceptions.
 */
#include "AssinaturaDeTeste.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <libxml/xmlsave.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include "reinf/documents/XmlInput.h"
#include "reinf/documents/XmlSecLibrary.h"

namespace kalvo::reinf::test {

namespace {

// Turns the C libraries' return codes into exceptions whose text names the step that failed.
void exigir(bool ok, const std::string& oque) {
  if (!ok) throw std::runtime_error("AssinaturaDeTeste: " + oque);
}

// The context supplies the issuer and subject certificates, which values such as "hash" are
// computed from. X509_add_ext stores a copy, so the local extension is freed here.
void extensao(X509* cert, X509* emissor, int nid, const std::string& valor) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, emissor, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor.c_str());
  exigir(ext != nullptr && X509_add_ext(cert, ext, -1) == 1, valor);
  X509_EXTENSION_free(ext);
}

struct DSigCtxDeleter {
  void operator()(xmlSecDSigCtx* ctx) const { xmlSecDSigCtxDestroy(ctx); }
};
struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct KeyDataDeleter {
  void operator()(xmlSecKeyData* d) const { xmlSecKeyDataDestroy(d); }
};
struct KeyDeleter {
  void operator()(xmlSecKey* k) const { xmlSecKeyDestroy(k); }
};
struct BufferDeleter {
  void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
};

// With der null, i2d_X509 allocates the buffer, which must be released with OPENSSL_free. Base64
// turns each started group of 3 bytes into 4 characters: 1000 bytes make 334 groups and 1336
// characters. The extra byte holds the terminating NUL that EVP_EncodeBlock writes, and the final
// resize drops it.
std::string base64Der(X509* cert) {
  unsigned char* der = nullptr;
  const int tamanho = i2d_X509(cert, &der);
  exigir(tamanho > 0, "i2d_X509");
  std::string out(static_cast<std::size_t>(4 * ((tamanho + 2) / 3)) + 1, '\0');
  const int escritos = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), der, tamanho);
  OPENSSL_free(der);
  out.resize(static_cast<std::size_t>(escritos));
  return out;
}

}  // namespace

// Without an emissor the certificate is self-signed. The two day counts are offsets from now, so
// negative values give a certificate that has already expired or, for the start alone, one that is
// already valid.
Credencial Credencial::emitir(const std::string& nome, const std::string& cnpj, const Credencial* emissor,
                              long deDias, long ateDias, bool ac) {
  Credencial c;
  c.chave_.reset(EVP_RSA_gen(2048), EVP_PKEY_free);
  exigir(c.chave_ != nullptr, "EVP_RSA_gen");
  c.certificado_.reset(X509_new(), X509_free);
  X509* cert = c.certificado_.get();
  // Shared by all calls, so certificates issued in one process get different serial numbers,
  // starting at 101.
  static long serie = 100;
  // The field is zero-based: 2 means X.509 version 3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), ++serie);
  X509_time_adj_ex(X509_getm_notBefore(cert), static_cast<int>(deDias), 0, nullptr);
  X509_time_adj_ex(X509_getm_notAfter(cert), static_cast<int>(ateDias), 0, nullptr);
  X509_set_pubkey(cert, c.chave_.get());
  X509_NAME* sujeito = X509_get_subject_name(cert);
  const std::string cn = cnpj.empty() ? nome : nome + ":" + cnpj;
  X509_NAME_add_entry_by_txt(sujeito, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(sujeito, "O", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("ICP-Brasil Teste"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1,
                             -1, 0);
  // When self-signed, the issuer name is copied from this certificate's own subject, so the
  // subject must be complete by now.
  X509* assinante = emissor ? emissor->certificado() : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(assinante));
  extensao(cert, assinante, NID_basic_constraints, ac ? "critical,CA:TRUE" : "critical,CA:FALSE");
  extensao(cert, assinante, NID_key_usage,
           ac ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,nonRepudiation");
  // "hash" is computed from the public key, so X509_set_pubkey has to come earlier.
  extensao(cert, assinante, NID_subject_key_identifier, "hash");
  if (!cnpj.empty())
    extensao(cert, assinante, NID_subject_alt_name, "otherName:2.16.76.1.3.3;PRINTABLESTRING:" + cnpj);
  // Signing comes last because the signature covers the names, dates, key and extensions set
  // above. X509_sign returns the signature length, hence the test for > 0 rather than == 1.
  exigir(X509_sign(cert, emissor ? emissor->chave() : c.chave_.get(), EVP_sha256()) > 0, "X509_sign");
  return c;
}

Credencial Credencial::doPfx(const std::string& pfx, const std::string& senha) {
  std::ifstream in(pfx, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The memory BIO reads from bytes without copying, so bytes must outlive the parsing.
  BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  PKCS12* p12 = bio ? d2i_PKCS12_bio(bio, nullptr) : nullptr;
  BIO_free(bio);
  exigir(p12 != nullptr, "PFX ilegível: " + pfx);
  EVP_PKEY* chave = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* outros = nullptr;
  const int ok = PKCS12_parse(p12, senha.c_str(), &chave, &cert, &outros);
  PKCS12_free(p12);
  sk_X509_pop_free(outros, X509_free);
  Credencial c;
  c.chave_.reset(chave, EVP_PKEY_free);
  c.certificado_.reset(cert, X509_free);
  // Checked after c has taken both pointers, so that a file with only a key or only a certificate
  // still has that part freed when this throws.
  exigir(ok == 1 && chave && cert, "PFX sem chave e certificado: " + pfx);
  return c;
}

// Writes the certificate without the private key, replacing an existing file, and returns the path
// so that the call can be used as an argument.
std::string Credencial::gravarPem(const std::string& caminho) const {
  BIO* bio = BIO_new_file(caminho.c_str(), "wb");
  const bool ok = bio && PEM_write_bio_X509(bio, certificado_.get()) == 1;
  BIO_free(bio);
  exigir(ok, "não gravou " + caminho);
  return caminho;
}

std::string assinar(const std::string& xml, const Credencial& quem, const FormaDaAssinatura& forma) {
  XmlSecLibrary::ensureInitialized();
  XmlDocPtr doc = XmlInput::parse(xml);
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  xmlNode* evento = xmlFirstElementChild(raiz);
  exigir(evento != nullptr, "documento sem evento");
  const xmlChar* ids[] = {BAD_CAST "id", BAD_CAST "Id", nullptr};
  // Registers id attributes as XML IDs. Without this, a "#..." reference could not be resolved,
  // because libxml2 does not treat a plain id attribute as an ID by itself.
  xmlSecAddIDs(doc.get(), raiz, ids);
  std::string uri = forma.uri;
  // An empty uri means "refer to the first child element of the root by its id": id="ID1" gives
  // "#ID1".
  if (uri.empty()) {
    xmlChar* id = xmlGetProp(evento, BAD_CAST "id");
    exigir(id != nullptr, "evento sem id");
    uri = std::string("#") + reinterpret_cast<const char*>(id);
    xmlFree(id);
  }

  xmlNode* assinatura = xmlSecTmplSignatureCreate(doc.get(), forma.canonicalizacao, forma.metodo, nullptr);
  exigir(assinatura != nullptr, "modelo da assinatura");
  xmlAddChild(raiz, assinatura);
  xmlNode* reference =
      xmlSecTmplSignatureAddReference(assinatura, forma.resumo, nullptr, BAD_CAST uri.c_str(), nullptr);
  exigir(reference != nullptr, "referência");
  // Transforms run in the order they are added, so the list order changes the digest; the optional
  // XPath filter comes after them.
  for (xmlSecTransformId t : forma.transformacoes)
    exigir(xmlSecTmplReferenceAddTransform(reference, t) != nullptr, "transformação");
  if (!forma.xpath.empty()) {
    xmlNode* t = xmlSecTmplReferenceAddTransform(reference, xmlSecTransformXPathId);
    exigir(t && xmlSecTmplTransformAddXPath(t, BAD_CAST forma.xpath.c_str(), nullptr) == 0, "XPath");
  }
  xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(assinatura, nullptr);
  xmlNode* x509Data = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
  xmlNode* x509Cert = x509Data ? xmlSecTmplX509DataAddCertificate(x509Data) : nullptr;
  exigir(x509Cert != nullptr, "KeyInfo");
  xmlNodeSetContent(x509Cert, BAD_CAST base64Der(quem.certificado()).c_str());

  // xmlSecOpenSSLEvpKeyAdopt takes over a reference. The extra one lets the credential keep its
  // key after the signing context is destroyed. Each release() below follows a successful
  // hand-over, so a failure before it still frees the object.
  exigir(EVP_PKEY_up_ref(quem.chave()) == 1, "EVP_PKEY_up_ref");
  std::unique_ptr<EVP_PKEY, PkeyDeleter> referencia(quem.chave());
  std::unique_ptr<xmlSecKeyData, KeyDataDeleter> valor(xmlSecOpenSSLEvpKeyAdopt(referencia.get()));
  exigir(valor != nullptr, "xmlSecOpenSSLEvpKeyAdopt");
  referencia.release();  // owned by valor now
  std::unique_ptr<xmlSecKey, KeyDeleter> chave(xmlSecKeyCreate());
  exigir(chave && xmlSecKeySetValue(chave.get(), valor.get()) == 0, "chave");
  valor.release();  // owned by chave now
  std::unique_ptr<xmlSecDSigCtx, DSigCtxDeleter> ctx(xmlSecDSigCtxCreate(nullptr));
  exigir(ctx != nullptr, "xmlSecDSigCtxCreate");
  ctx->signKey = chave.release();  // destroyed with the context
  XmlSecLibrary::clearErrors();
  // Fills the template in place with the digest and signature values, so the certificate and
  // transforms must already be in it.
  exigir(xmlSecDSigCtxSign(ctx.get(), assinatura) == 0, "xmlSecDSigCtxSign: " + XmlSecLibrary::errors());

  std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
  // No formatting option is set: indentation added after signing could change the signed content
  // and invalidate the digest.
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL);
  exigir(save != nullptr, "xmlSaveToBuffer");
  xmlSaveDoc(save, doc.get());
  // Closing flushes the pending output, so the buffer is complete only after this call.
  exigir(xmlSaveClose(save) >= 0, "xmlSaveClose");
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace kalvo::reinf::test
