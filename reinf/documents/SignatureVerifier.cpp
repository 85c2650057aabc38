#include "reinf/documents/SignatureVerifier.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <xmlsec/crypto.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include "reinf/documents/ReinfNamespaces.h"
#include "reinf/documents/XmlInput.h"
#include "reinf/documents/XmlSecLibrary.h"

namespace kalvo::reinf {

namespace {

struct KeysMngrDeleter {
    void operator()(xmlSecKeysMngr* m) const { xmlSecKeysMngrDestroy(m); }
};
struct DSigCtxDeleter {
    void operator()(xmlSecDSigCtx* ctx) const { xmlSecDSigCtxDestroy(ctx); }
};

void findSignatures(xmlNode* node, std::vector<xmlNode*>& out)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (std::strcmp(reinterpret_cast<const char*>(node->name), "Signature") == 0 && node->ns &&
            std::strcmp(reinterpret_cast<const char*>(node->ns->href), ReinfNamespaces::xmlDsig) == 0) {
            out.push_back(node);
            continue;  // a signature does not nest another one
        }
        findSignatures(node->children, out);
    }
}

std::string firstLines(const std::string& text)
{
    return text.size() > 600 ? text.substr(0, 600) + "..." : text;
}

// One signature: "" when valid, else the reason.
std::string verifyOne(xmlNode* signature)
{
    std::unique_ptr<xmlSecKeysMngr, KeysMngrDeleter> mngr(xmlSecKeysMngrCreate());
    if (!mngr || xmlSecCryptoAppDefaultKeysMngrInit(mngr.get()) < 0)
        return "não foi possível preparar a verificação";
    std::unique_ptr<xmlSecDSigCtx, DSigCtxDeleter> ctx(xmlSecDSigCtxCreate(mngr.get()));
    if (!ctx)
        return "memória insuficiente";
    // The key comes from the certificate in the signature; its chain is not judged here.
    ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    ctx->enabledReferenceUris = static_cast<xmlSecTransformUriType>(xmlSecTransformUriTypeEmpty |
                                                                    xmlSecTransformUriTypeSameDocument);
    if (xmlSecPtrListAdd(&ctx->keyInfoReadCtx.enabledKeyData, const_cast<void*>(static_cast<const void*>(
                                                                  xmlSecKeyDataX509Id))) < 0)
        return "não foi possível preparar a verificação";
    XmlSecLibrary::clearErrors();
    if (xmlSecDSigCtxVerify(ctx.get(), signature) < 0) {
        std::string detail = XmlSecLibrary::errors();
        return "a assinatura não pôde ser verificada" + (detail.empty() ? std::string() : ": " + firstLines(detail));
    }
    if (ctx->status != xmlSecDSigStatusSucceeded)
        return "o resumo (digest) ou o valor da assinatura não confere com o conteúdo assinado";
    return {};
}

const xmlChar* idNames[] = {BAD_CAST "id", BAD_CAST "Id", BAD_CAST "ID", nullptr};

// A signature of the document element: its references resolve in the whole document.
std::string verifyInPlace(xmlDoc* doc, xmlNode* signature)
{
    xmlSecAddIDs(doc, xmlDocGetRootElement(doc), idNames);
    return verifyOne(signature);
}

// A signed document carried inside another one (an event inside a batch, a return inside a batch
// answer) was signed on its own: it is verified as a copy of its element alone, so that its
// reference resolves inside it even when the outer document repeats the id (a batch's evento Id
// is the event's own id) and no outer namespace declaration enters its canonical form.
std::string verifyEmbedded(xmlNode* signature)
{
    xmlNode* signedElement = signature->parent;
    std::size_t position = 0;
    for (xmlNode* n = signedElement->children; n && n != signature; n = n->next)
        ++position;
    XmlDocPtr copy(xmlNewDoc(BAD_CAST "1.0"));
    xmlNode* root = copy ? xmlDocCopyNode(signedElement, copy.get(), 1) : nullptr;
    if (!root)
        return "memória insuficiente";
    xmlDocSetRootElement(copy.get(), root);
    xmlNode* copied = root->children;
    for (std::size_t i = 0; copied && i < position; ++i)
        copied = copied->next;
    if (!copied)
        return "não foi possível isolar o documento assinado";
    return verifyInPlace(copy.get(), copied);
}

}  // namespace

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
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        std::string failure = signatures[i]->parent == root ? verifyInPlace(doc, signatures[i])
                                                            : verifyEmbedded(signatures[i]);
        if (!failure.empty()) {
            check.status = SignatureStatus::Invalid;
            check.detail = signatures.size() == 1 ? "Assinatura inválida: " + failure
                                                  : "Assinatura " + std::to_string(i + 1) + " de " +
                                                        std::to_string(signatures.size()) + " inválida: " + failure;
            return check;
        }
    }
    check.status = SignatureStatus::Valid;
    check.detail = signatures.size() == 1 ? "assinatura válida"
                                          : std::to_string(signatures.size()) + " assinaturas válidas";
    return check;
}

}  // namespace kalvo::reinf
