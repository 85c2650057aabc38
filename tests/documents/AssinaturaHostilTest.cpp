// The signature verifier against hostile signed documents. Each one is signed for real with xmlsec and
// OpenSSL (or edited after signing, where the edit is the attack) and refused with its reason; the valid
// documents are accepted and their signer named.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <openssl/asn1.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "AssinaturaDeTeste.h"
#include "XmlsecCheck.h"
#include "reinf/documents/AcsConfiaveis.h"
#include "reinf/documents/AssinanteDocumento.h"
#include "reinf/documents/SignatureVerifier.h"
#include "tests/pki/PkiFixture.h"

namespace kalvo::reinf::test {
namespace {

using testpki::PkiFixture;

// Default id of r1000. The tests compare it with the id of the verified signature and with the
// text of the duplicate-Id refusal.
constexpr const char* kId = "ID1123456780000002024030514070900042";
constexpr const char* kNs = "http://www.reinf.esocial.gov.br/schemas/evtInfoContribuinte/v2_01_02";
// Written bare, as Cnpj::texto() returns it. Its first eight characters, 12ABC345, are the root
// used as nrInsc where this signer and the taxpayer should match.
constexpr const char* kCnpjAlfanumerico = "12ABC34501DE35";

// An R-1000 without signature; `idContri` gives ideContri an Id of its own.
std::string r1000(const std::string& tpInsc = "1", const std::string& nrInsc = "12345678", const std::string& id = kId,
                  const std::string& idContri = "") {
  // The arguments are pasted in unescaped, so they must already be valid XML text. No white space
  // separates the elements, which lets the tests find and replace exact fragments of the result.
  return std::string("<Reinf xmlns=\"") + kNs + "\"><evtInfoContri id=\"" + id +
         "\"><ideEvento><tpAmb>2</tpAmb><procEmi>1</procEmi><verProc>Kalvo 1.0</verProc></ideEvento>"
         "<ideContri" + (idContri.empty() ? "" : " Id=\"" + idContri + "\"") + "><tpInsc>" + tpInsc +
         "</tpInsc><nrInsc>" + nrInsc + "</nrInsc></ideContri>"
         "<infoContri><inclusao><idePeriodo><iniValid>2024-03</iniValid></idePeriodo>"
         "<infoCadastro><classTrib>99</classTrib><indEscrituracao>1</indEscrituracao>"
         "<indDesoneracao>0</indDesoneracao><indAcordoIsenMulta>0</indAcordoIsenMulta>"
         "</infoCadastro></inclusao></infoContri></evtInfoContri></Reinf>";
}

// A batch to send holding the signed events.
std::string lote(const std::vector<std::string>& eventos) {
  std::string xml =
      "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/envioLoteEventosAssincrono/v1_00_00\">"
      "<envioLoteEventos><ideContribuinte><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContribuinte><eventos>";
  // Each event goes in whole and unchanged, with its own Reinf root. Inclusive C14N also renders
  // namespaces inherited from ancestors, but the batch declares just the default one and each
  // Reinf redeclares it, so the digests made before the insertion still hold.
  for (const auto& e : eventos) xml += "<evento>" + e + "</evento>";
  return xml + "</eventos></envioLoteEventos></Reinf>";
}

// Replaces the first occurrence of `de` and leaves later ones alone.
std::string trocado(const std::string& xml, const std::string& de, const std::string& para) {
  const auto pos = xml.find(de);
  // Throwing keeps a case from running on a document that was never edited, where its result would
  // mean nothing.
  if (pos == std::string::npos) throw std::runtime_error("trecho ausente: " + de);
  return xml.substr(0, pos) + para + xml.substr(pos + de.size());
}

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string, not
// an exception; AcsConfiaveis::lerPem then refuses it as holding no certificate.
std::string lerArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The DER form, in base64, of the certificate in a PEM file.
std::string base64DoPem(const std::string& caminho) {
  // Reads the first certificate of the file. A failed open leaves `bio` null, which skips the read
  // and which BIO_free accepts, so both failures end in the one check of `cert`.
  BIO* bio = BIO_new_file(caminho.c_str(), "rb");
  X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  if (!cert) throw std::runtime_error("PEM ilegível: " + caminho);
  // Starting from null makes i2d_X509 allocate the buffer itself, hence the OPENSSL_free once the
  // text is encoded.
  unsigned char* der = nullptr;
  const int tamanho = i2d_X509(cert, &der);
  X509_free(cert);
  // Base64 takes four characters for every three bytes or part of three, and EVP_EncodeBlock also
  // writes a final NUL. For 1000 bytes that is 4 * 334 + 1 = 1337; the function returns 1336,
  // without the NUL, and resize trims to it.
  std::string out(static_cast<std::size_t>(4 * ((tamanho + 2) / 3)) + 1, '\0');
  out.resize(static_cast<std::size_t>(
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), der, tamanho)));
  OPENSSL_free(der);
  return out;
}

// "dd/mm/aaaa" of a certificate time, read with OpenSSL alone.
std::string dataDe(const ASN1_TIME* t) {
  // tm counts months from 0 and years from 1900: tm_mday 5, tm_mon 2 and tm_year 124 print as
  // 05/03/2024.
  std::tm tm{};
  ASN1_TIME_to_tm(t, &tm);
  // Room for the longest output of the format: three ints of up to 11 characters, two slashes and
  // the NUL make 36.
  char texto[40];
  std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return texto;
}

// The signers of the tests: the shared test PKI's (issued by its CA, expired, self-signed) and a second CA
// with a signer of alphanumeric CNPJ.
struct Material {
  Credencial assinante, vencido, autoassinado, outraAc, daOutraAc;
  // Paths of the PEM files, not their contents; the verifier's messages quote them.
  std::string caPem, outraAcPem;
  std::shared_ptr<const AcsConfiaveis> acTeste, acOutra, ambas;

  // The order matters: outraAc must exist before it can issue daOutraAc, and its PEM file must be
  // written before it is read back as a set of CAs.
  Material() {
    const auto& pki = PkiFixture::shared();
    assinante = Credencial::doPfx(pki.signerPfx(), PkiFixture::password());
    vencido = Credencial::doPfx(pki.expiredPfx(), PkiFixture::password());
    // The authority's own certificate doubles as the self-signed signer.
    autoassinado = Credencial::doPfx(pki.authorityPfx(), PkiFixture::password());
    // The null issuer makes it self-signed, and a start one day back makes it valid already when
    // the tests run.
    outraAc = Credencial::emitir("AC ESTRANHA TESTE", "", nullptr, -1, 3650, true);
    daOutraAc = Credencial::emitir("EMPRESA ALFA LTDA", kCnpjAlfanumerico, &outraAc, -1, 365, false);
    caPem = pki.caPem();
    outraAcPem = outraAc.gravarPem(pki.folder() + "/outra-ac.pem");
    acTeste = AcsConfiaveis::lerPem(lerArquivo(caPem), caPem);
    acOutra = AcsConfiaveis::lerPem(lerArquivo(outraAcPem), outraAcPem);
    // Two PEM texts joined make one set of two CAs. The second argument is just the origin shown
    // in messages; no file of that name is written.
    ambas = AcsConfiaveis::lerPem(lerArquivo(caPem) + lerArquivo(outraAcPem), "ambas.pem");
  }
};

// Built on the first call and shared by the tests, so the keys are generated and the PFX files
// read once. It is const because a change made by one test would reach the others.
const Material& material() {
  static const Material m;
  return m;
}

// One row of the table: how to make the document, the exact refusal expected, and what two further
// checks, the verifier without CAs and xmlsec1, should say of the same text.
struct Hostil {
  const char* nome;
  // A function and not a string, so that the document is made inside the loop, under the trace
  // that names its case.
  std::function<std::string()> documento;
  bool comAc;            // verified against the test CA (as validar --ac ca.pem)
  std::string detalhe;   // the refusal
  // Set in the rows that also set comAc, since without CAs the chain is not judged.
  bool semAcAceito;      // only the chain is wrong: without CAs the signature is accepted
  // False makes no claim about xmlsec1: the check is then skipped.
  bool xmlsec1Aceita;    // xmlsec1 alone (test CA trusted) accepts it: the refusal is the verifier's own rule
};

// Runs each row through the same steps: make the document, verify it with the row's choice of CAs
// and compare the whole message, verify again without CAs, then ask xmlsec1 where the row says so.
// That last step shows that the cryptography holds and that the refusal comes from a rule of the
// EFD-Reinf form.
TEST(AssinaturaHostil, CadaDocumentoHostilERecusadoComSeuMotivo) {
  const Material& m = material();
  const std::string rsaSha256 = "o EFD-Reinf exige RSA-SHA256 (http://www.w3.org/2001/04/xmldsig-more#rsa-sha256)";
  const std::string sha256 = "o EFD-Reinf exige SHA-256 (http://www.w3.org/2001/04/xmlenc#sha256)";
  const std::string soC14n = "o EFD-Reinf admite só enveloped-signature e C14N";
  // Signs the default event with the signer of the test CA, so the form passed in is the one thing
  // that differs from a valid document.
  auto assinado = [&m](FormaDaAssinatura forma) { return assinar(r1000(), m.assinante, forma); };

  // The lambdas capture locals by reference, so the table must not outlive this test.
  const std::vector<Hostil> casos = {
      {"autoassinado", [&] { return assinar(r1000(), m.autoassinado); }, true,
       "Assinatura inválida: o certificado do assinante é autoassinado e não está entre as ACs de " + m.caPem, true,
       false},
      {"vencido", [&] { return assinar(r1000(), m.vencido); }, true,
       "Assinatura inválida: o certificado do assinante venceu em " +
           dataDe(X509_get0_notAfter(m.vencido.certificado())),
       true, false},
      {"de outra AC", [&] { return assinar(r1000(), m.daOutraAc); }, true,
       "Assinatura inválida: o certificado do assinante foi emitido por uma AC que não está entre as ACs de " +
           m.caPem + " (emissor: CN=AC ESTRANHA TESTE,O=ICP-Brasil Teste,C=BR)",
       true, false},
      {"assinatura SHA-1",
       [&] {
         // The digest stays SHA-256; SignatureMethod alone departs from the prescribed form.
         FormaDaAssinatura f;
         f.metodo = xmlSecTransformRsaSha1Id;
         return assinado(f);
       },
       false,
       "Assinatura inválida: algoritmo de assinatura não aceito (http://www.w3.org/2000/09/xmldsig#rsa-sha1): " +
           rsaSha256,
       false, true},
      {"resumo SHA-1",
       [&] {
         // The reverse of the case before: RSA-SHA256 signs a SignedInfo whose digest is SHA-1, so
         // both algorithms have to be looked at.
         FormaDaAssinatura f;
         f.resumo = xmlSecTransformSha1Id;
         return assinado(f);
       },
       false,
       "Assinatura inválida: algoritmo de resumo (DigestMethod) não aceito (http://www.w3.org/2000/09/xmldsig#sha1): " +
           sha256,
       false, true},
      {"resumo MD5",
       [&] {
         FormaDaAssinatura f;
         f.resumo = xmlSecTransformMd5Id;
         return assinado(f);
       },
       false,
       "Assinatura inválida: algoritmo de resumo (DigestMethod) não aceito "
       "(http://www.w3.org/2001/04/xmldsig-more#md5): " + sha256,
       false, true},
      // The XPath leaves infoContri out of the digest, so its content is changed after signing.
      {"transformação XPath",
       [&] {
         FormaDaAssinatura f;
         // Drops infoContri and everything below it from the digest input. Changing classTrib from
         // 99 to 01 therefore leaves the digest intact, and a matching digest says nothing about
         // that part of the event.
         f.xpath = "not(ancestor-or-self::*[local-name()='infoContri'])";
         return trocado(assinado(f), "<classTrib>99</classTrib>", "<classTrib>01</classTrib>");
       },
       false,
       "Assinatura inválida: transformação não aceita (http://www.w3.org/TR/1999/REC-xpath-19991116): " + soC14n,
       false, true},
      {"C14N com comentários",
       [&] {
         FormaDaAssinatura f;
         // The event has no comments, so both C14N variants yield the same bytes. The refusal
         // rests on the identifier alone, which differs just by its #WithComments ending and so
         // must be compared whole.
         f.transformacoes = {xmlSecTransformEnvelopedId, xmlSecTransformInclC14NWithCommentsId};
         return assinado(f);
       },
       false,
       "Assinatura inválida: transformação não aceita "
       "(http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments): " + soC14n,
       false, true},
      {"sem a transformação C14N",
       [&] {
         FormaDaAssinatura f;
         // XML Signature applies C14N by default when the transforms end in a node set, so the
         // digest is the same as with C14N listed. No transform here is unacceptable in itself;
         // the message is about the missing one.
         f.transformacoes = {xmlSecTransformEnvelopedId};
         return assinado(f);
       },
       false,
       "Assinatura inválida: a referência deve aplicar as transformações enveloped-signature e C14N, nessa ordem, "
       "e nenhuma outra",
       false, true},
      {"canonicalização exclusiva",
       [&] {
         FormaDaAssinatura f;
         // This one applies to SignedInfo, not to the event: the Reference keeps its prescribed
         // transforms.
         f.canonicalizacao = xmlSecTransformExclC14NId;
         return assinado(f);
       },
       false,
       "Assinatura inválida: canonicalização não aceita (http://www.w3.org/2001/10/xml-exc-c14n#): o EFD-Reinf exige "
       "C14N (http://www.w3.org/TR/2001/REC-xml-c14n-20010315)",
       false, true},
      {"duas assinaturas", [&] { return assinar(assinado({}), m.assinante); }, false,
       "Assinatura 1 de 2 inválida: o documento assinado contém mais de uma assinatura (Signature); o EFD-Reinf "
       "admite uma só",
       false, true},
      // A copy of the signature hidden in the event, beside the one that signs it.
      {"assinatura dentro do evento",
       [&] {
         const std::string doc = assinado({});
         // The search stops at Signature itself, which opens before SignedInfo and SignatureValue.
         const auto inicio = doc.find("<Signature");
         // 12 is the length of the closing Signature tag, so the copy includes it and stays well
         // formed.
         const std::string assinatura = doc.substr(inicio, doc.find("</Signature>") + 12 - inicio);
         // The enveloped transform removes just the signature being checked, so the copy enters
         // the digest and breaks it. The copy comes first in the text, yet the expected message
         // names signature 2, the one at the root.
         return trocado(doc, "</ideEvento>", "</ideEvento>" + assinatura);
       },
       false,
       "Assinatura 2 de 2 inválida: o documento assinado contém mais de uma assinatura (Signature); o EFD-Reinf "
       "admite uma só",
       false, false},
      // Wrapping: another event takes the signed one's place (its Id spelled "Id", which a verifier that
      // registers only "id" misses) and the signed one hides inside it, where the reference still finds it.
      {"Id envelopado",
       [&] {
         const std::string doc = assinado({});
         const auto inicio = doc.find("<evtInfoContri");
         const auto fim = doc.find("</evtInfoContri>");
         // 16 is the length of the closing evtInfoContri tag, so the cut takes the whole event.
         const std::string original = doc.substr(inicio, fim + 16 - inicio);
         // Edited before the signed event is put inside it, so the replacements can touch just the
         // outer copy: the same id value under the name Id, and taxpayer 87654321.
         const std::string falso =
             trocado(trocado(original, " id=", " Id="), "<nrInsc>12345678</nrInsc>", "<nrInsc>87654321</nrInsc>");
         // The outer event now shows 87654321 while the untouched inner one, still 12345678,
         // satisfies the digest. What tells this document apart is one id value on two elements.
         return trocado(doc, original, trocado(falso, "</infoContri>", "</infoContri>" + original));
       },
       false,
       "Assinatura inválida: o Id " + std::string(kId) +
           " do evento assinado aparece em mais de um elemento do documento (ataque de substituição do conteúdo "
           "assinado)",
       false, true},
      {"referência a outro Id",
       [&] {
         FormaDaAssinatura f;
         // Used as given, so it needs its own #. It points to the Id that r1000 puts on ideContri,
         // which leaves the rest of the event outside the signature.
         f.uri = "#parte";
         return assinar(r1000("1", "12345678", kId, "parte"), m.assinante, f);
       },
       false, "Assinatura inválida: a assinatura não se refere ao evento do documento (URI #parte)", false, false},
      {"cadeia em KeyInfo",
       [&] {
         const std::string doc = assinado({});
         // KeyInfo lies outside SignedInfo, and the enveloped transform removes it from the digest
         // along with the signature, so a second certificate can be added after signing without
         // breaking either value.
         return trocado(doc, "</X509Data>", "<X509Certificate>" + base64DoPem(m.caPem) + "</X509Certificate></X509Data>");
       },
       false,
       "Assinatura inválida: a assinatura deve trazer em KeyInfo só X509Data com um único X509Certificate, o do "
       "assinante",
       false, true},
      {"Object na assinatura",
       [&] { return trocado(assinado({}), "</Signature>", "<Object>qualquer coisa</Object></Signature>"); }, false,
       "Assinatura inválida: a assinatura contém o elemento Object, que o EFD-Reinf não prevê", false, true},
  };

  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Made once, so the checks below all judge the same text.
    const std::string xml = c.documento();
    const SignatureCheck check = c.comAc ? SignatureVerifier(m.acTeste).verify(xml) : SignatureVerifier().verify(xml);
    EXPECT_EQ(check.status, SignatureStatus::Invalid);
    EXPECT_EQ(check.detail, c.detalhe);
    // A refused document must report no signer, not even one whose certificate could be read.
    EXPECT_TRUE(check.verified.empty());

    const SignatureCheck semAc = SignatureVerifier().verify(xml);
    // Separates the two kinds of refusal: a chain fault disappears without CAs, while a fault of
    // form or content remains.
    EXPECT_EQ(semAc.status, c.semAcAceito ? SignatureStatus::Valid : SignatureStatus::Invalid) << semAc.detail;
    if (c.semAcAceito) {
      // ASSERT, because the next lines index the vector; a failure here ends the whole test,
      // remaining rows included.
      ASSERT_EQ(semAc.verified.size(), 1u);
      EXPECT_FALSE(semAc.verified[0].signer.cadeiaVerificada());
      EXPECT_EQ(semAc.verified[0].signer.cadeia(), "não avaliada");
    }
    if (c.xmlsec1Aceita) {
      // An empty result means that xmlsec1 accepted the signature.
      EXPECT_EQ(XmlsecCheck::verificar(xml, "evtInfoContri", m.caPem), "");
    }
  }
}

TEST(AssinaturaHostil, DocumentoValidoNomeiaOAssinanteEACadeia) {
  const Material& m = material();
  const std::string doTeste = assinar(r1000(), m.assinante);

  // Without CAs the signature can be valid while its chain is reported as not evaluated; a caller
  // must look at both.
  const SignatureCheck semAc = SignatureVerifier().verify(doTeste);
  ASSERT_EQ(semAc.status, SignatureStatus::Valid) << semAc.detail;
  EXPECT_EQ(semAc.detail, "assinatura válida");
  ASSERT_EQ(semAc.verified.size(), 1u);
  const VerifiedSignature& v = semAc.verified[0];
  EXPECT_EQ(v.element, "evtInfoContri");
  EXPECT_EQ(v.ns, kNs);
  EXPECT_EQ(v.id, kId);
  EXPECT_EQ(v.taxpayerType, "1");
  EXPECT_EQ(v.taxpayer, "12345678");
  EXPECT_EQ(v.signer.titular(), "CN=EMPRESA TESTE LTDA:12345678000190,O=ICP-Brasil Teste,C=BR");
  // The test PKI's CNPJ fails its check digits: shown as written, not taken as a CNPJ.
  EXPECT_EQ(v.signer.cnpjDoCertificado(), PkiFixture::signerCnpj);
  // The accessors differ on a CNPJ with wrong check digits: cnpjDoCertificado() gives the raw
  // text, cnpj() is empty, and cnpjLegivel() shows the text marked as invalid.
  EXPECT_FALSE(v.signer.cnpj().has_value());
  EXPECT_EQ(v.signer.cnpjLegivel(), "12345678000190 (CNPJ inválido)");
  EXPECT_EQ(AssinanteDocumento::data(v.signer.validoDesde()), dataDe(X509_get0_notBefore(m.assinante.certificado())));
  EXPECT_EQ(AssinanteDocumento::data(v.signer.validoAte()), dataDe(X509_get0_notAfter(m.assinante.certificado())));
  EXPECT_EQ(v.signer.cadeia(), "não avaliada");

  const SignatureCheck comAc = SignatureVerifier(m.acTeste).verify(doTeste);
  ASSERT_EQ(comAc.status, SignatureStatus::Valid) << comAc.detail;
  EXPECT_EQ(comAc.verified[0].signer.cadeia(), "verificada contra " + m.caPem);

  // A signer of another CA, alphanumeric CNPJ, against its CA and against a bundle of both CAs.
  const std::string alfa = assinar(r1000("1", "12ABC345"), m.daOutraAc);
  // The origin is the PEM path for the first set and the label ambas.pem for the second.
  for (const auto& acs : {m.acOutra, m.ambas}) {
    SCOPED_TRACE(acs->origem());
    const SignatureCheck c = SignatureVerifier(acs).verify(alfa);
    ASSERT_EQ(c.status, SignatureStatus::Valid) << c.detail;
    const AssinanteDocumento& s = c.verified[0].signer;
    // The name reads from CN to C, the reverse of the order in which Credencial::emitir describes
    // the subject.
    EXPECT_EQ(s.titular(), "CN=EMPRESA ALFA LTDA:12ABC34501DE35,O=ICP-Brasil Teste,C=BR");
    ASSERT_TRUE(s.cnpj().has_value());
    EXPECT_EQ(s.cnpj()->texto(), kCnpjAlfanumerico);
    EXPECT_EQ(s.cnpjLegivel(), "12.ABC.345/01DE-35");
    EXPECT_EQ(s.cadeia(), "verificada contra " + acs->origem());
  }
  EXPECT_EQ(m.ambas->quantidade(), 2u);
  // With the loop above, this shows that both CAs of the bundle count, whichever comes first.
  EXPECT_EQ(SignatureVerifier(m.ambas).verify(doTeste).status, SignatureStatus::Valid);
}

// The same rules on each signed document of a batch; every signer reported in order.
TEST(AssinaturaHostil, AsRegrasValemEmCadaDocumentoDeUmLote) {
  const Material& m = material();
  // Differs from kId in its last digit. The ids must be distinct, since an id found on more than
  // one element is itself a reason for refusal.
  const std::string id2 = "ID1123456780000002024030514070900043";
  const std::string primeiro = assinar(r1000(), m.assinante);
  const std::string segundo = assinar(r1000("1", "12ABC345", id2), m.daOutraAc);

  const SignatureCheck bom = SignatureVerifier(m.ambas).verify(lote({primeiro, segundo}));
  ASSERT_EQ(bom.status, SignatureStatus::Valid) << bom.detail;
  // The plural form with a count; a document with one signature gives "assinatura válida".
  EXPECT_EQ(bom.detail, "2 assinaturas válidas");
  ASSERT_EQ(bom.verified.size(), 2u);
  EXPECT_EQ(bom.verified[0].id, kId);
  EXPECT_EQ(bom.verified[1].id, id2);
  EXPECT_EQ(bom.verified[1].signer.cnpj()->texto(), kCnpjAlfanumerico);

  FormaDaAssinatura md5;
  md5.resumo = xmlSecTransformMd5Id;
  const SignatureCheck ruim =
      SignatureVerifier().verify(lote({primeiro, assinar(r1000("1", "12345678", id2), m.assinante, md5)}));
  EXPECT_EQ(ruim.status, SignatureStatus::Invalid);
  // rfind from position 0 tests for a prefix. The position in the batch is what matters here; the
  // full message is checked in the table of hostile documents.
  EXPECT_EQ(ruim.detail.rfind("Assinatura 2 de 2 inválida: algoritmo de resumo (DigestMethod) não aceito", 0), 0u)
      << ruim.detail;

  // A document signed as a whole may carry signed Reinf documents (the tax authority signs its 1.x batch
  // answers so): each signature is judged on its own.
  const std::string loteAssinado =
      assinar(trocado(lote({primeiro}), "<envioLoteEventos>", "<envioLoteEventos id=\"lote\">"), m.assinante);
  // The id was added to envioLoteEventos because the default reference is # plus the id of the
  // signed element.
  const SignatureCheck sobreOLote = SignatureVerifier().verify(loteAssinado);
  ASSERT_EQ(sobreOLote.status, SignatureStatus::Valid) << sobreOLote.detail;
  ASSERT_EQ(sobreOLote.verified.size(), 2u);
  // The event's signature comes first in the text, as assinar puts the batch's after everything
  // the root already holds.
  EXPECT_EQ(sobreOLote.verified[0].id, kId);
  EXPECT_EQ(sobreOLote.verified[1].element, "envioLoteEventos");
}

TEST(AssinaturaHostil, AvisoQuandoOAssinanteNaoEOContribuinte) {
  const Material& m = material();
  const AssinanteDocumento alfa(m.daOutraAc.certificado(), "");
  const AssinanteDocumento semCnpj(m.autoassinado.certificado(), "");
  const AssinanteDocumento cnpjInvalido(m.assinante.certificado(), "");
  struct Caso {
    // A reference to one of the three signers above, which must outlive the table.
    const AssinanteDocumento& assinante;
    std::string tpInsc, nrInsc, aviso;
  } casos[] = {
      {alfa, "1", "12ABC345", ""},
      {alfa, "1", "12abc345", ""},
      {alfa, "1", "12ABC34599990A", ""},  // a whole CNPJ: its root counts
      {alfa, "1", "12345678",
       "a raiz do CNPJ do assinante (12ABC345) não é a do contribuinte do evento (12345678); confira se quem "
       "assinou é procurador do contribuinte"},
      {alfa, "2", "12345678909", ""},  // a CPF taxpayer is not compared
      {semCnpj, "1", "12345678",
       "o certificado do assinante não traz CNPJ; o contribuinte do evento é a raiz 12345678"},
      {cnpjInvalido, "1", "12345678",
       "o CNPJ do certificado do assinante (12345678000190) é inválido; o contribuinte do evento é a raiz 12345678"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.assinante.titular() + " / " + c.nrInsc);
    // An empty warning means no divergence. Roots match regardless of case, and a 14-character
    // nrInsc is cut to its first eight: 12ABC34599990A counts as 12ABC345.
    EXPECT_EQ(c.assinante.divergenciaDoContribuinte(c.tpInsc, c.nrInsc), c.aviso);
  }
}

TEST(AssinaturaHostil, ArquivoDeAcsSemCertificadoOuDanificadoERecusado) {
  // A good PEM for the last row to spoil: its first line break follows the BEGIN line, so the
  // garbage lands in the base64 body while the header stays readable. That separates a damaged
  // certificate from an absent one.
  const std::string pem = lerArquivo(material().caPem);
  struct Caso {
    std::string texto, mensagem;
  } casos[] = {
      {"", "O arquivo de ACs acs.pem não contém nenhum certificado PEM"},
      {"não é PEM", "O arquivo de ACs acs.pem não contém nenhum certificado PEM"},
      {trocado(pem, "\n", "\n!!!!"), "O arquivo de ACs acs.pem tem um certificado PEM danificado"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    try {
      AcsConfiaveis::lerPem(c.texto, "acs.pem");
      // Reached if lerPem returns instead of throwing.
      ADD_FAILURE() << "aceito";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.mensagem);
    }
  }
}

}  // namespace
}  // namespace kalvo::reinf::test
