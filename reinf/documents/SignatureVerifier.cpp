#include "reinf/documents/SignatureVerifier.h"

#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <strings.h>

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include "reinf/documents/ReinfNamespaces.h"
#include "reinf/documents/XmlInput.h"
#include "reinf/documents/XmlSecLibrary.h"

namespace kalvo::reinf {

namespace {

// The algorithms the EFD-Reinf manual prescribes for an event's signature.
constexpr const char* c14nAlgorithm = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr const char* rsaSha256Algorithm = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
constexpr const char* sha256Algorithm = "http://www.w3.org/2001/04/xmlenc#sha256";
constexpr const char* envelopedAlgorithm = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

struct DSigCtxDeleter {
    void operator()(xmlSecDSigCtx* ctx) const { xmlSecDSigCtxDestroy(ctx); }
};
struct KeyDeleter {
    void operator()(xmlSecKey* key) const { xmlSecKeyDestroy(key); }
};
struct KeyDataDeleter {
    void operator()(xmlSecKeyData* data) const { xmlSecKeyDataDestroy(data); }
};
struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Deleter {
    void operator()(X509* c) const { X509_free(c); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

const char* text(const xmlChar* s)
{
    return reinterpret_cast<const char*>(s);
}

bool isElement(const xmlNode* node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

bool isDsig(const xmlNode* node, const char* name)
{
    return isElement(node) && std::strcmp(text(node->name), name) == 0 && node->ns && node->ns->href &&
           std::strcmp(text(node->ns->href), ReinfNamespaces::xmlDsig) == 0;
}

std::vector<xmlNode*> elementChildren(const xmlNode* parent)
{
    std::vector<xmlNode*> out;
    for (xmlNode* n = parent->children; n; n = n->next)
        if (isElement(n))
            out.push_back(n);
    return out;
}

xmlNode* firstChild(const xmlNode* parent, const char* name)
{
    for (xmlNode* n = parent ? parent->children : nullptr; n; n = n->next)
        if (isElement(n) && std::strcmp(text(n->name), name) == 0)
            return n;
    return nullptr;
}

std::string attribute(const xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetNoNsProp(node, BAD_CAST name);
    std::string out = value ? text(value) : "";
    xmlFree(value);
    return out;
}

std::string content(const xmlNode* node)
{
    xmlChar* value = node ? xmlNodeGetContent(node) : nullptr;
    std::string out = value ? text(value) : "";
    xmlFree(value);
    return out;
}

// Every ds:Signature at or below `node` and its following siblings, in document order (also those
// hidden inside another signature).
void findSignatures(xmlNode* node, std::vector<xmlNode*>& out)
{
    for (; node; node = node->next) {
        if (!isElement(node))
            continue;
        if (isDsig(node, "Signature"))
            out.push_back(node);
        findSignatures(node->children, out);
    }
}

bool isInside(const xmlNode* node, const xmlNode* ancestor)
{
    for (const xmlNode* n = node->parent; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

// Whether the document signed by `signature` (its parent's content) holds a second signature: beside it,
// inside it, or anywhere in the event other than as the signature of a Reinf document carried inside it
// (the returns inside an answer the tax authority signs as a whole).
bool holdsAnotherSignature(const xmlNode* signature)
{
    std::vector<xmlNode*> all;
    findSignatures(signature->parent->children, all);
    for (const xmlNode* other : all) {
        if (other == signature)
            continue;
        const xmlNode* holder = other->parent;
        const bool nestedDocument = holder != signature->parent && isElement(holder) &&
                                    std::strcmp(text(holder->name), "Reinf") == 0 && !isInside(other, signature);
        if (!nestedDocument)
            return true;
    }
    return false;
}

// An attribute that names an element's identity: id, Id, ID (xml:id included), or one typed as ID.
bool isIdAttribute(const xmlAttr* attr)
{
    return attr->atype == XML_ATTRIBUTE_ID || strcasecmp(text(attr->name), "id") == 0;
}

// How many elements at or below `node` carry `id` in an identity attribute.
int elementsCarrying(const xmlNode* node, const std::string& id)
{
    int count = 0;
    for (const xmlNode* n = node; n; n = n->next) {
        if (!isElement(n))
            continue;
        for (const xmlAttr* a = n->properties; a; a = a->next) {
            if (!isIdAttribute(a))
                continue;
            xmlChar* value = xmlNodeListGetString(n->doc, a->children, 1);
            const bool same = value && id == text(value);
            xmlFree(value);
            if (same) {
                ++count;
                break;
            }
        }
        count += elementsCarrying(n->children, id);
    }
    return count;
}

// The event's identity attribute (id, else Id, else ID); null when it has none.
xmlAttr* eventIdAttribute(xmlNode* event)
{
    for (const char* name : {"id", "Id", "ID"})
        if (xmlAttr* a = xmlHasNsProp(event, BAD_CAST name, nullptr))
            return a;
    return nullptr;
}

std::string algorithmOf(const xmlNode* node)
{
    return attribute(node, "Algorithm");
}

std::string shortened(const std::string& detail)
{
    return detail.size() > 600 ? detail.substr(0, 600) + "..." : detail;
}

// Whether `nodes` are the ds elements `names`, in that order.
bool isSequence(const std::vector<xmlNode*>& nodes, const std::vector<const char*>& names)
{
    if (nodes.size() != names.size())
        return false;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (!isDsig(nodes[i], names[i]))
            return false;
    return true;
}

// The rules on the ds:SignedInfo of a signature of `eventId`: "" when it is in the prescribed form.
std::string signedInfoProblem(const xmlNode* signedInfo, const std::string& eventId)
{
    const std::vector<xmlNode*> parts = elementChildren(signedInfo);
    std::size_t references = 0;
    for (const xmlNode* n : parts)
        references += isDsig(n, "Reference");
    if (references != 1)
        return "a assinatura deve ter exatamente uma referência (Reference), ao evento; tem " +
               std::to_string(references);
    if (!isSequence(parts, {"CanonicalizationMethod", "SignatureMethod", "Reference"}))
        return "SignedInfo deve ter só CanonicalizationMethod, SignatureMethod e Reference, nessa ordem";
    const std::string c14n = algorithmOf(parts[0]);
    if (c14n != c14nAlgorithm)
        return "canonicalização não aceita (" + c14n + "): o EFD-Reinf exige C14N (" + c14nAlgorithm + ")";
    const std::string method = algorithmOf(parts[1]);
    if (method != rsaSha256Algorithm)
        return "algoritmo de assinatura não aceito (" + method + "): o EFD-Reinf exige RSA-SHA256 (" +
               rsaSha256Algorithm + ")";

    const xmlNode* reference = parts[2];
    if (!xmlHasNsProp(reference, BAD_CAST "URI", nullptr))
        return "a referência da assinatura não indica o que foi assinado";
    const std::string uri = attribute(reference, "URI");
    if (uri != "#" + eventId)
        return "a assinatura não se refere ao evento do documento (URI " + uri + ")";
    const std::vector<xmlNode*> referenceParts = elementChildren(reference);
    if (!isSequence(referenceParts, {"Transforms", "DigestMethod", "DigestValue"}))
        return "a referência deve ter só Transforms, DigestMethod e DigestValue, nessa ordem";
    std::vector<std::string> transforms;
    for (const xmlNode* t : elementChildren(referenceParts[0])) {
        const std::string algorithm = algorithmOf(t);
        if (!isDsig(t, "Transform") || (algorithm != envelopedAlgorithm && algorithm != c14nAlgorithm))
            return "transformação não aceita (" + algorithm + "): o EFD-Reinf admite só enveloped-signature e C14N";
        transforms.push_back(algorithm);
    }
    // The manual's schema admits these two in either order, but C14N first leaves octets on which the
    // enveloped-signature transform cannot work: only this order can verify, and it is required by name.
    if (transforms != std::vector<std::string>{envelopedAlgorithm, c14nAlgorithm})
        return "a referência deve aplicar as transformações enveloped-signature e C14N, nessa ordem, e nenhuma outra";
    const std::string digest = algorithmOf(referenceParts[1]);
    if (digest != sha256Algorithm)
        return "algoritmo de resumo (DigestMethod) não aceito (" + digest + "): o EFD-Reinf exige SHA-256 (" +
               sha256Algorithm + ")";
    return {};
}

// The signer's certificate: KeyInfo holds one X509Data with one X509Certificate, and nothing else.
struct SignerCertificate {
    X509Ptr certificate;
    std::string problem;
};

SignerCertificate readCertificate(const xmlNode* keyInfo)
{
    SignerCertificate out;
    const std::vector<xmlNode*> data = elementChildren(keyInfo);
    const std::vector<xmlNode*> certificates =
        data.size() == 1 && isDsig(data[0], "X509Data") ? elementChildren(data[0]) : std::vector<xmlNode*>{};
    if (certificates.size() != 1 || !isDsig(certificates[0], "X509Certificate")) {
        out.problem = "a assinatura deve trazer em KeyInfo só X509Data com um único X509Certificate, o do assinante";
        return out;
    }
    const std::string base64 = content(certificates[0]);
    std::vector<xmlSecByte> der(base64.size() + 1);
    xmlSecSize written = 0;
    if (xmlSecBase64Decode_ex(BAD_CAST base64.c_str(), der.data(), der.size(), &written) < 0) {
        out.problem = "o certificado da assinatura não está em base64 válido";
        return out;
    }
    const unsigned char* p = der.data();
    out.certificate.reset(d2i_X509(nullptr, &p, static_cast<long>(written)));
    if (!out.certificate)
        out.problem = "o certificado da assinatura não pôde ser lido (X509Certificate)";
    return out;
}

// An xmlsec key holding the public key of `certificate`.
std::unique_ptr<xmlSecKey, KeyDeleter> publicKeyOf(X509* certificate)
{
    std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey(X509_get_pubkey(certificate));
    if (!pkey)
        return nullptr;
    std::unique_ptr<xmlSecKeyData, KeyDataDeleter> value(xmlSecOpenSSLEvpKeyAdopt(pkey.get()));
    if (!value)
        return nullptr;
    pkey.release();  // owned by value now
    std::unique_ptr<xmlSecKey, KeyDeleter> key(xmlSecKeyCreate());
    if (!key || xmlSecKeySetValue(key.get(), value.get()) < 0)
        return nullptr;
    value.release();  // owned by key now
    return key;
}

// The cryptographic check of `signature` with the key of `signer`, xmlsec restricted to the prescribed
// algorithms: "" when it holds, else the reason.
std::string cryptographicProblem(xmlNode* signature, X509* signer)
{
    // A certificate whose public key does not decode has no key at all (X509_get0_pubkey gives null).
    const EVP_PKEY* chavePublica = X509_get0_pubkey(signer);
    if (!chavePublica)
        return "a chave pública do certificado do assinante não pôde ser lida";
    if (EVP_PKEY_get_base_id(chavePublica) != EVP_PKEY_RSA)
        return "o certificado do assinante não tem chave RSA";
    std::unique_ptr<xmlSecDSigCtx, DSigCtxDeleter> ctx(xmlSecDSigCtxCreate(nullptr));
    std::unique_ptr<xmlSecKey, KeyDeleter> key = publicKeyOf(signer);
    if (!ctx || !key)
        return "não foi possível preparar a verificação";
    // With the key set, xmlsec does not read KeyInfo at all.
    ctx->signKey = key.release();
    ctx->flags |= XMLSEC_DSIG_FLAGS_IGNORE_MANIFESTS;
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    if (xmlSecDSigCtxEnableSignatureTransform(ctx.get(), xmlSecTransformInclC14NId) < 0 ||
        xmlSecDSigCtxEnableSignatureTransform(ctx.get(), xmlSecTransformRsaSha256Id) < 0 ||
        xmlSecDSigCtxEnableReferenceTransform(ctx.get(), xmlSecTransformEnvelopedId) < 0 ||
        xmlSecDSigCtxEnableReferenceTransform(ctx.get(), xmlSecTransformInclC14NId) < 0 ||
        xmlSecDSigCtxEnableReferenceTransform(ctx.get(), xmlSecTransformSha256Id) < 0)
        return "não foi possível preparar a verificação";
    XmlSecLibrary::clearErrors();
    if (xmlSecDSigCtxVerify(ctx.get(), signature) < 0) {
        const std::string detail = XmlSecLibrary::errors();
        return "a assinatura não pôde ser verificada" + (detail.empty() ? std::string() : ": " + shortened(detail));
    }
    if (ctx->status != xmlSecDSigStatusSucceeded)
        return "o resumo (digest) ou o valor da assinatura não confere com o conteúdo assinado";
    return {};
}

struct Outcome {
    std::string problem;
    std::optional<VerifiedSignature> verified;

    static Outcome refused(std::string why) { return {std::move(why), std::nullopt}; }
};

// One signature, its references resolving in `doc` (the signed document alone).
Outcome verifyInPlace(xmlDoc* doc, xmlNode* signature, const AcsConfiaveis* trusted)
{
    // Enveloped: beside the one event it signs.
    xmlNode* event = nullptr;
    for (xmlNode* n : elementChildren(signature->parent)) {
        if (n == signature)
            continue;
        if (event)
            return Outcome::refused("a assinatura deve estar no documento Reinf ao lado de um único evento");
        event = n;
    }
    if (!event)
        return Outcome::refused("a assinatura não está ao lado de um evento assinado");
    xmlAttr* idAttr = eventIdAttribute(event);
    if (!idAttr)
        return Outcome::refused(std::string("o evento assinado (") + text(event->name) + ") não tem o atributo id");
    const std::string id = content(reinterpret_cast<xmlNode*>(idAttr));
    if (elementsCarrying(xmlDocGetRootElement(doc), id) != 1)
        return Outcome::refused("o Id " + id +
                                " do evento assinado aparece em mais de um elemento do documento (ataque de "
                                "substituição do conteúdo assinado)");

    const std::vector<xmlNode*> parts = elementChildren(signature);
    if (!isSequence(parts, {"SignedInfo", "SignatureValue", "KeyInfo"})) {
        for (xmlNode* n : parts)
            if (!isDsig(n, "SignedInfo") && !isDsig(n, "SignatureValue") && !isDsig(n, "KeyInfo"))
                return Outcome::refused(std::string("a assinatura contém o elemento ") + text(n->name) +
                                        ", que o EFD-Reinf não prevê");
        return Outcome::refused(
            "a assinatura deve ter SignedInfo, SignatureValue e KeyInfo com o certificado do assinante, nessa ordem");
    }
    if (std::string problem = signedInfoProblem(parts[0], id); !problem.empty())
        return Outcome::refused(problem);
    const SignerCertificate signer = readCertificate(parts[2]);
    if (!signer.problem.empty())
        return Outcome::refused(signer.problem);

    // The reference "#id" resolves to the event's own attribute.
    if (xmlAttr* registered = xmlGetID(doc, BAD_CAST id.c_str())) {
        if (registered != idAttr)
            return Outcome::refused("o Id " + id + " do evento assinado está registrado em outro elemento");
    } else if (!xmlAddID(nullptr, doc, BAD_CAST id.c_str(), idAttr)) {
        return Outcome::refused("não foi possível registrar o Id " + id + " do evento assinado");
    }

    if (std::string problem = cryptographicProblem(signature, signer.certificate.get()); !problem.empty())
        return Outcome::refused(problem);
    if (trusted) {
        if (std::string problem = trusted->problemaDaCadeia(signer.certificate.get()); !problem.empty())
            return Outcome::refused(problem);
    }

    const xmlNode* taxpayer = firstChild(event, "ideContri");
    return {{},
            VerifiedSignature{text(event->name),
                              event->ns && event->ns->href ? text(event->ns->href) : "",
                              id,
                              content(firstChild(taxpayer, "tpInsc")),
                              content(firstChild(taxpayer, "nrInsc")),
                              AssinanteDocumento(signer.certificate.get(), trusted ? trusted->origem() : "")}};
}

// A signed document carried inside another one (an event inside a batch, a return inside a batch
// answer) was signed on its own: it is verified as a copy of its element alone, so that its
// reference resolves inside it even when the outer document repeats the id (a batch's evento Id
// is the event's own id) and no outer namespace declaration enters its canonical form.
Outcome verifyEmbedded(xmlNode* signature, const AcsConfiaveis* trusted)
{
    xmlNode* signedElement = signature->parent;
    std::size_t position = 0;
    for (xmlNode* n = signedElement->children; n && n != signature; n = n->next)
        ++position;
    XmlDocPtr copy = XmlInput::copyElement(signedElement);
    xmlNode* copied = xmlDocGetRootElement(copy.get())->children;
    for (std::size_t i = 0; copied && i < position; ++i)
        copied = copied->next;
    if (!copied)
        return Outcome::refused("não foi possível isolar o documento assinado");
    return verifyInPlace(copy.get(), copied, trusted);
}

}  // namespace

SignatureVerifier::SignatureVerifier(std::shared_ptr<const AcsConfiaveis> trusted) : trusted_(std::move(trusted))
{
    if (!trusted_)
        throw std::invalid_argument("ACs confiáveis não informadas para a verificação de assinaturas");
}

SignatureCheck SignatureVerifier::verify(const std::string& xml) const
{
    XmlDocPtr doc = XmlInput::parse(xml);
    return verify(doc.get());
}

SignatureCheck SignatureVerifier::verify(xmlDoc* doc) const
{
    XmlSecLibrary::ensureInitialized();
    SignatureCheck check;
    xmlNode* root = xmlDocGetRootElement(doc);
    std::vector<xmlNode*> signatures;
    findSignatures(root, signatures);
    check.signatures = static_cast<int>(signatures.size());
    if (signatures.empty()) {
        check.detail = "documento sem assinatura";
        return check;
    }
    auto refuse = [&](std::size_t i, const std::string& problem) {
        check.status = SignatureStatus::Invalid;
        check.detail = signatures.size() == 1 ? "Assinatura inválida: " + problem
                                              : "Assinatura " + std::to_string(i + 1) + " de " +
                                                    std::to_string(signatures.size()) + " inválida: " + problem;
        check.verified.clear();
        return check;
    };
    if (signatures.front() == root)
        return refuse(0, "a assinatura não está ao lado de um evento assinado");
    // A signed document holds one signature: a second one anywhere in it is refused before any is trusted.
    for (std::size_t i = 0; i < signatures.size(); ++i)
        if (holdsAnotherSignature(signatures[i]))
            return refuse(i, "o documento assinado contém mais de uma assinatura (Signature); o EFD-Reinf admite uma só");
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        Outcome outcome = signatures[i]->parent == root ? verifyInPlace(doc, signatures[i], trusted_.get())
                                                        : verifyEmbedded(signatures[i], trusted_.get());
        if (!outcome.verified)
            return refuse(i, outcome.problem);
        check.verified.push_back(std::move(*outcome.verified));
    }
    check.status = SignatureStatus::Valid;
    check.detail = signatures.size() == 1 ? "assinatura válida"
                                          : std::to_string(signatures.size()) + " assinaturas válidas";
    return check;
}

}  // namespace kalvo::reinf
