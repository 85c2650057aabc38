#pragma once
#include <memory>
#include <string>

#include <libxml/tree.h>

#include "reinf/documents/Certificate.h"

namespace kalvo::reinf {

// Signs EFD-Reinf event documents with an enveloped W3C XML signature:
// Canonical XML 1.0 without comments, RSA-SHA256, one Reference URI="#<id of the event element>"
// with the enveloped-signature and Canonical XML 1.0 transforms and a SHA-256 digest, and KeyInfo/
// X509Data/X509Certificate holding the leaf certificate only. Base64 values carry no line breaks.
// The signature always sits beside the event element, never inside it, so the enveloped transform
// removes nothing from what is digested: the digest is the SHA-256 of the event element's canonical
// form, and the signature value the RSA-SHA256 of SignedInfo's, each written straight from libxml2's
// canonicaliser into the hash (the structure comes from xmlsec's templates; any XML-DSig verifier
// checks the result).
// Thread-safe: one signer may sign different documents on several threads at once.
class XmlSigner {
public:
    explicit XmlSigner(std::shared_ptr<const Certificate> certificate);

    // `xml`: the document, with or without an XML declaration; its document element is `Reinf`
    // and it holds the element `eventElement` (evtServTom, evtInfoContri...) with the attribute
    // `id`. A signature already present directly inside `Reinf` is replaced, never doubled.
    // Returns the signed document, without XML declaration, the signature placed inside `Reinf`
    // right after the event element. Throws std::runtime_error (Portuguese) when the text is not
    // XML, the element or its id is missing, or the signing fails.
    std::string sign(const std::string& xml, const std::string& eventElement) const;

    // The same on a parsed document (XmlInput::parse), signed in place: what sign() does between
    // parsing and writing, for a caller that goes on with the tree (validation). Throws as sign().
    void signTree(xmlDoc* doc, const std::string& eventElement) const;

    // The document as sign() returns it: UTF-8, no XML declaration, no trailing line break.
    static std::string serialize(xmlDoc* doc);

private:
    std::shared_ptr<const Certificate> certificate_;
};

}  // namespace kalvo::reinf
