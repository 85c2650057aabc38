#include "reinf/documents/XmlSigner.h"

#include <cstring>
#include <stdexcept>

#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include "reinf/documents/ReinfNamespaces.h"
#include "reinf/documents/XmlInput.h"
#include "reinf/documents/XmlSecLibrary.h"

namespace kalvo::reinf {

namespace {

struct DSigCtxDeleter {
    void operator()(xmlSecDSigCtx* ctx) const { xmlSecDSigCtxDestroy(ctx); }
};
struct KeyDataDeleter {
    void operator()(xmlSecKeyData* data) const { xmlSecKeyDataDestroy(data); }
};
struct KeyDeleter {
    void operator()(xmlSecKey* key) const { xmlSecKeyDestroy(key); }
};
struct BufferDeleter {
    void operator()(xmlBuffer* buf) const { xmlBufferFree(buf); }
};
struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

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
    std::string detail = XmlSecLibrary::errors();
    return detail.empty() ? message : message + "\n" + detail;
}

}  // namespace

XmlSigner::XmlSigner(std::shared_ptr<const Certificate> certificate) : certificate_(std::move(certificate))
{
    if (!certificate_)
        throw std::invalid_argument("Certificado digital não informado para a assinatura");
}

std::string XmlSigner::sign(const std::string& xml, const std::string& eventElement) const
{
    XmlSecLibrary::ensureInitialized();
    XmlSecLibrary::clearErrors();
    XmlDocPtr doc = XmlInput::parse(xml, "documento a assinar (" + eventElement + ")");
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!isElement(root, "Reinf"))
        throw std::runtime_error("O documento a assinar não tem o elemento Reinf como raiz (" + eventElement + ")");

    xmlNode* event = nullptr;
    for (xmlNode* child = root->children; child; child = child->next) {
        if (isElement(child, eventElement.c_str()) && !event)
            event = child;
    }
    if (!event)
        throw std::runtime_error("O elemento " + eventElement + " não foi encontrado no documento a assinar");
    xmlAttr* idAttr = xmlHasProp(event, BAD_CAST "id");
    xmlChar* idValue = idAttr ? xmlNodeGetContent(reinterpret_cast<xmlNode*>(idAttr)) : nullptr;
    std::string id = idValue ? reinterpret_cast<const char*>(idValue) : "";
    xmlFree(idValue);
    if (id.empty())
        throw std::runtime_error("O elemento " + eventElement + " não tem o atributo id");

    // Re-signing replaces the earlier signature: Reinf holds exactly one.
    for (xmlNode* child = root->children; child;) {
        xmlNode* next = child->next;
        if (isElement(child, "Signature", ReinfNamespaces::xmlDsig)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }

    if (!xmlGetID(doc.get(), BAD_CAST id.c_str()) && !xmlAddID(nullptr, doc.get(), BAD_CAST id.c_str(), idAttr))
        throw std::runtime_error("Não foi possível registrar o id " + id + " do elemento " + eventElement);

    xmlNode* signature = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId,
                                                   xmlSecTransformRsaSha256Id, nullptr);
    if (!signature)
        throw std::runtime_error(withDetail("Falha ao montar a assinatura do evento " + eventElement));
    xmlAddNextSibling(event, signature);
    const std::string uri = "#" + id;
    xmlNode* reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id, nullptr,
                                                         BAD_CAST uri.c_str(), nullptr);
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNode* x509Data = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    xmlNode* x509Cert = x509Data ? xmlSecTmplX509DataAddCertificate(x509Data) : nullptr;
    if (!reference || !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId) ||
        !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformInclC14NId) || !x509Cert)
        throw std::runtime_error(withDetail("Falha ao montar a assinatura do evento " + eventElement));
    // The leaf alone, written here: the key handed to xmlsec carries no certificate, so xmlsec
    // leaves this value as it is.
    xmlNodeSetContent(x509Cert, BAD_CAST certificate_->base64Der().c_str());

    std::unique_ptr<EVP_PKEY, PkeyDeleter> keyCopy(EVP_PKEY_dup(certificate_->privateKey()));
    if (!keyCopy)
        throw std::runtime_error("Não foi possível usar a chave privada do certificado");
    std::unique_ptr<xmlSecKeyData, KeyDataDeleter> keyValue(xmlSecOpenSSLEvpKeyAdopt(keyCopy.get()));
    if (!keyValue)
        throw std::runtime_error(withDetail("Não foi possível usar a chave privada do certificado"));
    keyCopy.release();  // owned by keyValue now
    std::unique_ptr<xmlSecKey, KeyDeleter> key(xmlSecKeyCreate());
    if (!key)
        throw std::runtime_error("Memória insuficiente para assinar o evento " + eventElement);
    if (xmlSecKeySetValue(key.get(), keyValue.get()) < 0)
        throw std::runtime_error(withDetail("Não foi possível usar a chave privada do certificado"));
    keyValue.release();  // owned by key now

    std::unique_ptr<xmlSecDSigCtx, DSigCtxDeleter> ctx(xmlSecDSigCtxCreate(nullptr));
    if (!ctx)
        throw std::runtime_error("Memória insuficiente para assinar o evento " + eventElement);
    ctx->signKey = key.release();  // destroyed with the context
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    if (xmlSecDSigCtxSign(ctx.get(), signature) < 0)
        throw std::runtime_error(withDetail("Falha ao assinar o evento " + eventElement + " (id " + id + ")"));

    std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL);
    if (!save)
        throw std::runtime_error("Memória insuficiente para gravar o evento assinado " + eventElement);
    xmlSaveDoc(save, doc.get());
    if (xmlSaveClose(save) < 0)
        throw std::runtime_error("Falha ao gravar o evento assinado " + eventElement);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                    static_cast<std::size_t>(xmlBufferLength(buffer.get())));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

}  // namespace kalvo::reinf
