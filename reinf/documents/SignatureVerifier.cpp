#include "reinf/documents/SignatureVerifier.h"

#include <cstring>
#include <memory>
#include <set>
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

// Setting up a keys manager loads the system's certificate store, which costs far more than a
// verification; each thread keeps one. It holds no key: every key comes from the signature itself.
xmlSecKeysMngr* threadKeysManager()
{
    thread_local std::unique_ptr<xmlSecKeysMngr, KeysMngrDeleter> mngr;
    if (!mngr) {
        std::unique_ptr<xmlSecKeysMngr, KeysMngrDeleter> created(xmlSecKeysMngrCreate());
        if (created && xmlSecCryptoAppDefaultKeysMngrInit(created.get()) >= 0)
            mngr = std::move(created);
    }
    return mngr.get();
}

// One signature: "" when valid, else the reason.
std::string verifyOne(xmlNode* signature)
{
    xmlSecKeysMngr* mngr = threadKeysManager();
    if (!mngr)
        return "não foi possível preparar a verificação";
    std::unique_ptr<xmlSecDSigCtx, DSigCtxDeleter> ctx(xmlSecDSigCtxCreate(mngr));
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

std::string attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

xmlNode* firstChild(xmlNode* parent, const char* name)
{
    for (xmlNode* n = parent ? parent->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0)
            return n;
    return nullptr;
}

// A signature of an EFD-Reinf document signs the event beside it: every reference points at an
// element next to the signature, by its id, or at the whole document (""). A signature that is
// valid but covers something else does not vouch for the event.
std::string coverageProblem(xmlNode* signature)
{
    std::set<std::string> siblingRefs;
    for (xmlNode* n = signature->parent->children; n; n = n->next) {
        if (n == signature || n->type != XML_ELEMENT_NODE)
            continue;
        for (const xmlChar** name = idNames; *name; ++name) {
            std::string id = attribute(n, reinterpret_cast<const char*>(*name));
            if (!id.empty())
                siblingRefs.insert("#" + id);
        }
    }
    int references = 0;
    for (xmlNode* n = firstChild(signature, "SignedInfo") ? firstChild(signature, "SignedInfo")->children : nullptr; n;
         n = n->next) {
        if (n->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(n->name), "Reference") != 0)
            continue;
        ++references;
        if (!xmlHasProp(n, BAD_CAST "URI"))
            return "a referência da assinatura não indica o que foi assinado";
        std::string uri = attribute(n, "URI");
        if (!uri.empty() && !siblingRefs.count(uri))
            return "a assinatura não se refere ao evento do documento (URI " + uri + ")";
    }
    return references ? std::string() : "a assinatura não tem referência ao conteúdo assinado";
}

// A signature of the document element: its references resolve in the whole document.
std::string verifyInPlace(xmlDoc* doc, xmlNode* signature)
{
    if (std::string problem = coverageProblem(signature); !problem.empty())
        return problem;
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
    XmlDocPtr copy = XmlInput::copyElement(signedElement);
    xmlNode* root = xmlDocGetRootElement(copy.get());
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
