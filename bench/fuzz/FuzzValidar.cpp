// What `validar` does with a file it is given: XmlInput reads it, each Reinf document nested in it is
// copied out as a document of its own (as the schema check does), and every signature is verified.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "reinf/documents/SignatureVerifier.h"
#include "reinf/documents/XmlInput.h"

using namespace kalvo::reinf;

namespace {

void reinfInternos(xmlNode* node, std::vector<xmlNode*>& out)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (std::strcmp(reinterpret_cast<const char*>(node->name), "Reinf") == 0) {
            out.push_back(node);
            continue;
        }
        reinfInternos(node->children, out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const SignatureVerifier verifier;
    const std::string xml(reinterpret_cast<const char*>(data), size);
    // XmlInput::parse and verify throw std::runtime_error (Portuguese) for bad input: their contract.
    try {
        XmlDocPtr doc = XmlInput::parse(xml, "arquivo.xml");
        std::vector<xmlNode*> internos;
        reinfInternos(xmlDocGetRootElement(doc.get())->children, internos);
        for (const xmlNode* interno : internos)
            XmlInput::copyElement(interno);
        const SignatureCheck check = verifier.verify(doc.get());
        for (const VerifiedSignature& s : check.verified)
            s.signer.divergenciaDoContribuinte(s.taxpayerType, s.taxpayer);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
