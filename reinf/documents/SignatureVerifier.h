#pragma once
#include <string>

#include <libxml/tree.h>

namespace kalvo::reinf {

enum class SignatureStatus { Valid, Invalid, Absent };

struct SignatureCheck {
    SignatureStatus status = SignatureStatus::Absent;
    std::string detail;  // Portuguese; why a signature is invalid, or how many were checked
    int signatures = 0;  // ds:Signature elements found
};

// Verifies the XML signatures of a document: every ds:Signature anywhere in it (a batch or a batch
// answer nests several signed Reinf documents). Each signature is checked with the key of the
// certificate in its own KeyInfo/X509Data; the certificate's chain and dates are not judged here.
// References may only point inside the document: at the element beside the signature (the event,
// "#id" with the id in an attribute id, Id or ID) or at the whole document (""); a signature over
// anything else is Invalid even when its cryptography holds.
// A signature of a document nested in another (an event in a batch, a return in a batch answer)
// is verified on that nested document alone, as it was signed.
// Stateless; thread-safe.
class SignatureVerifier {
public:
    // Absent when the document holds no signature, Valid when every signature verifies, Invalid
    // otherwise (detail names the first failing one). Throws std::runtime_error (Portuguese) when
    // `xml` is not well-formed XML.
    SignatureCheck verify(const std::string& xml) const;
    // The same on a parsed document; the id attributes of its elements get registered on it.
    SignatureCheck verify(xmlDoc* doc) const;
};

}  // namespace kalvo::reinf
