/*
 * Signs a document tree in memory and writes it back as text. sign() parses the text, passes the
 * tree to signTree() and returns what serialize() writes, while a caller that already holds a tree
 * can use the last two directly. signTree() depends on its order: earlier signatures leave, the
 * new template is linked into the tree, the event is digested, the digest is stored in SignedInfo,
 * and only then is SignedInfo signed. xmlsec supplies the signature's nodes, and OpenSSL does the
 * hashing and signing on bytes that canonicalInto() streams from libxml2. The certificate is the
 * only member state and is not modified.
 */
#include "reinf/documents/XmlSigner.h"

#include <cstring>
#include <stdexcept>

#include <libxml/c14n.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <openssl/evp.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>

#include "reinf/documents/ReinfNamespaces.h"
#include "reinf/documents/XmlInput.h"
#include "reinf/documents/XmlSecLibrary.h"

namespace kalvo::reinf {

namespace {

struct BufferDeleter {
    void operator()(xmlBuffer* buf) const { xmlBufferFree(buf); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

// A null `ns` accepts the element in whatever namespace it has, as for Reinf and the event
// element; the signature's own nodes are matched with their namespace.
bool isElement(const xmlNode* node, const char* name, const char* ns = nullptr)
{
    if (!node || node->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(node->name), name) != 0)
        return false;
    if (!ns)
        return true;
    return node->ns && node->ns->href && std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0;
}

std::string withDetail(const std::string& message)
{
    // signTree() clears this thread's errors at its start, so the detail appended belongs to the
    // current signature.
    std::string detail = XmlSecLibrary::errors();
    return detail.empty() ? message : message + "\n" + detail;
}

xmlNode* child(xmlNode* parent, const char* name)
{
    // Looks at direct children only. A null parent gives null, so callers can check the results of
    // several lookups together.
    for (xmlNode* n = parent ? parent->children : nullptr; n; n = n->next) {
        if (isElement(n, name, ReinfNamespaces::xmlDsig))
            return n;
    }
    return nullptr;
}

// The node set of a same-document reference: the element, its attributes, namespace nodes and
// everything below it (comments are left out by the canonical form itself).
int insideSubtree(void* subtreeRoot, xmlNode* node, xmlNode* parent)
{
    // libxml2 passes a namespace declaration as an xmlNs cast to xmlNode, which has no parent
    // field; the walk must start from the element that carries it.
    const xmlNode* n = node && node->type == XML_NAMESPACE_DECL ? parent : node;
    for (; n; n = n->parent) {
        if (n == subtreeRoot)
            return 1;
    }
    return 0;
}

// Canonical XML 1.0 (without comments) of `element` and its subtree, in document context (inherited
// namespaces rendered on it), written into `ctx` with `update` (EVP_DigestUpdate or EVP_DigestSignUpdate).
void canonicalInto(xmlDoc* doc, xmlNode* element, EVP_MD_CTX* ctx, int (*update)(EVP_MD_CTX*, const void*, size_t),
                   const std::string& what)
{
    struct Sink {
        EVP_MD_CTX* ctx;
        int (*update)(EVP_MD_CTX*, const void*, size_t);
        bool failed = false;
    } sink{ctx, update};
    // `sink` sits on this stack frame and is used by the callback until the buffer is closed.
    // Returning -1 tells libxml2 that the write failed, and `failed` keeps that fact for the check
    // below.
    xmlOutputBuffer* out = xmlOutputBufferCreateIO(
        [](void* context, const char* buffer, int len) -> int {
            auto* s = static_cast<Sink*>(context);
            if (len > 0 && s->update(s->ctx, buffer, static_cast<size_t>(len)) != 1) {
                s->failed = true;
                return -1;
            }
            return len;
        },
        nullptr, &sink, nullptr);
    if (!out)
        throw std::runtime_error("Memória insuficiente para assinar " + what);
    const int written = xmlC14NExecute(doc, insideSubtree, element, XML_C14N_1_0, nullptr, 0, out);
    // Closing flushes the bytes still buffered into the hash, so the digest is complete only after
    // this call. It comes before the checks so that the buffer is also released on failure.
    const int closed = xmlOutputBufferClose(out);
    if (written < 0 || closed < 0 || sink.failed)
        throw std::runtime_error("Falha ao canonicalizar " + what);
}

std::string base64(const unsigned char* data, std::size_t size)
{
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock appends. A 32-byte digest gets 4 * 11 + 1 = 45 bytes, and the resize drops
    // the NUL to leave 44.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace

XmlSigner::XmlSigner(std::shared_ptr<const Certificate> certificate) : certificate_(std::move(certificate))
{
    if (!certificate_)
        throw std::invalid_argument("Certificado digital não informado para a assinatura");
    // The template names RSA-SHA256 as the signature method, so a key of another type is refused
    // here instead of at the first signature.
    if (!certificate_->privateKey() || EVP_PKEY_get_base_id(certificate_->privateKey()) != EVP_PKEY_RSA)
        throw std::invalid_argument("O certificado digital não tem uma chave privada RSA: os eventos são assinados "
                                    "com RSA-SHA256");
}

std::string XmlSigner::sign(const std::string& xml, const std::string& eventElement) const
{
    XmlDocPtr doc = XmlInput::parse(xml, "documento a assinar (" + eventElement + ")");
    signTree(doc.get(), eventElement);
    return serialize(doc.get());
}

void XmlSigner::signTree(xmlDoc* doc, const std::string& eventElement) const
{
    XmlSecLibrary::ensureInitialized();
    XmlSecLibrary::clearErrors();
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!isElement(root, "Reinf"))
        throw std::runtime_error("O documento a assinar não tem o elemento Reinf como raiz (" + eventElement + ")");

    xmlNode* event = nullptr;
    // Takes the first match among the direct children of Reinf; an element nested deeper is not
    // found.
    for (xmlNode* child = root->children; child; child = child->next) {
        if (isElement(child, eventElement.c_str()) && !event)
            event = child;
    }
    if (!event)
        throw std::runtime_error("O elemento " + eventElement + " não foi encontrado no documento a assinar");
    xmlAttr* idAttr = xmlHasProp(event, BAD_CAST "id");
    // xmlNodeGetContent returns an allocated copy, which is freed once it is in `id`. A missing
    // attribute and an empty one both end as an empty string and are refused.
    xmlChar* idValue = idAttr ? xmlNodeGetContent(reinterpret_cast<xmlNode*>(idAttr)) : nullptr;
    std::string id = idValue ? reinterpret_cast<const char*>(idValue) : "";
    xmlFree(idValue);
    if (id.empty())
        throw std::runtime_error("O elemento " + eventElement + " não tem o atributo id");

    // Re-signing replaces the earlier signature: Reinf holds exactly one.
    for (xmlNode* child = root->children; child;) {
        // The next sibling is read before the node is freed, because the freed node can no longer
        // be followed.
        xmlNode* next = child->next;
        if (isElement(child, "Signature", ReinfNamespaces::xmlDsig)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }

    xmlNode* signature = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha256Id, nullptr);
    if (!signature)
        throw std::runtime_error(withDetail("Falha ao montar a assinatura do evento " + eventElement));
    // Linked before anything is hashed: SignedInfo is canonicalised in document context, with the
    // namespaces inherited from Reinf rendered on it. Signed while detached, it could have a
    // different canonical form from the one a verifier computes.
    xmlAddNextSibling(event, signature);
    const std::string uri = "#" + id;
    xmlNode* reference =
        xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id, nullptr, BAD_CAST uri.c_str(), nullptr);
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNode* x509Data = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    xmlNode* x509Cert = x509Data ? xmlSecTmplX509DataAddCertificate(x509Data) : nullptr;
    // Transforms are applied in the order they are added: the enveloped one works on nodes, and
    // canonicalisation then turns them into bytes.
    if (!reference || !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId) ||
        !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformInclC14NId) || !x509Cert)
        throw std::runtime_error(withDetail("Falha ao montar a assinatura do evento " + eventElement));
    // The template leaves DigestValue and SignatureValue empty; they are located now and filled
    // further down.
    xmlNode* signedInfo = child(signature, "SignedInfo");
    xmlNode* digestValue = child(reference, "DigestValue");
    xmlNode* signatureValue = child(signature, "SignatureValue");
    if (!signedInfo || !digestValue || !signatureValue)
        throw std::runtime_error("Falha ao montar a assinatura do evento " + eventElement);
    // xmlNodeSetContent expects text that is already escaped; base64 holds no & or <, so it can go
    // in as it is.
    xmlNodeSetContent(x509Cert, BAD_CAST certificate_->base64Der().c_str());

    const std::string what = "o evento " + eventElement + " (id " + id + ")";
    MdCtxPtr md(EVP_MD_CTX_new());
    if (!md)
        throw std::runtime_error("Memória insuficiente para assinar " + what);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("Falha ao calcular o resumo SHA-256 d" + what);
    // The signature is a sibling of the event, so filling its values later does not alter the
    // bytes digested here.
    canonicalInto(doc, event, md.get(), EVP_DigestUpdate, what);
    if (EVP_DigestFinal_ex(md.get(), digest, &digestSize) != 1)
        throw std::runtime_error("Falha ao calcular o resumo SHA-256 d" + what);
    // Must be in place before SignedInfo is canonicalised below, since the signature covers this
    // text.
    xmlNodeSetContent(digestValue, BAD_CAST base64(digest, digestSize).c_str());

    // A new operation on the certificate's key for each signature: concurrent signing with one EVP_PKEY is safe
    // in OpenSSL 3 (each operation has its own EVP_PKEY_CTX), and nothing of the key is copied.
    EVP_MD_CTX_reset(md.get());
    if (EVP_DigestSignInit(md.get(), nullptr, EVP_sha256(), nullptr, certificate_->privateKey()) != 1)
        throw std::runtime_error("Não foi possível usar a chave privada do certificado");
    canonicalInto(doc, signedInfo, md.get(), EVP_DigestSignUpdate, what);
    std::size_t size = 0;
    // The first call only asks for the size; the second writes the signature and sets `size` to
    // the length really used, which is what gets encoded. A 2048-bit key gives 256 bytes, or 344
    // characters.
    if (EVP_DigestSignFinal(md.get(), nullptr, &size) != 1)
        throw std::runtime_error("Falha ao assinar " + what);
    std::string value(size, '\0');
    if (EVP_DigestSignFinal(md.get(), reinterpret_cast<unsigned char*>(value.data()), &size) != 1)
        throw std::runtime_error("Falha ao assinar " + what);
    xmlNodeSetContent(signatureValue,
                      BAD_CAST base64(reinterpret_cast<const unsigned char*>(value.data()), size).c_str());
}

std::string XmlSigner::serialize(xmlDoc* doc)
{
    std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
    // No formatting option is given: indentation added while writing would change the content that
    // was digested.
    xmlSaveCtxtPtr save = buffer ? xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL) : nullptr;
    if (!save)
        throw std::runtime_error("Memória insuficiente para gravar o evento assinado");
    xmlSaveDoc(save, doc);
    // Closing flushes the output into the buffer, so the content is read only after it.
    if (xmlSaveClose(save) < 0)
        throw std::runtime_error("Falha ao gravar o evento assinado");
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                    static_cast<std::size_t>(xmlBufferLength(buffer.get())));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

}  // namespace kalvo::reinf
