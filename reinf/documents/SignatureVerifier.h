#pragma once
#include <memory>
#include <string>
#include <vector>

#include <libxml/tree.h>

#include "reinf/documents/AcsConfiaveis.h"
#include "reinf/documents/AssinanteDocumento.h"

namespace kalvo::reinf {

enum class SignatureStatus { Valid, Invalid, Absent };

// One signature that verified: the event it signs and who signed it.
struct VerifiedSignature {
    std::string element;       // local name of the signed event ("evtInfoContri")
    std::string ns;            // the event's namespace
    std::string id;            // the event's Id, which the signature references
    std::string taxpayerType;  // the event's ideContri/tpInsc ("1" CNPJ, "2" CPF); empty when it has none
    std::string taxpayer;      // the event's ideContri/nrInsc
    AssinanteDocumento signer;
};

struct SignatureCheck {
    SignatureStatus status = SignatureStatus::Absent;
    std::string detail;  // Portuguese; why a signature is invalid, or how many were checked
    int signatures = 0;  // ds:Signature elements found
    std::vector<VerifiedSignature> verified;  // every signature, in document order, when Valid
};

// Verifies the XML signatures of EFD-Reinf documents: every ds:Signature anywhere in a document (a batch
// or a batch answer nests several signed Reinf documents, each with its own).
//
// A signature is accepted only in the form the EFD-Reinf manual prescribes (the form its own xmldsig schema,
// shipped with the layouts, fixes), and anything else is Invalid with its reason, even when its cryptography
// holds:
//   - enveloped: the signature sits in the Reinf element beside the one event it signs, and that signed
//     document holds no other signature (not beside it, not inside the event, not inside the signature),
//     save the signatures of whole Reinf documents it carries (the returns inside an answer the tax
//     authority signs as a whole), which are verified on their own;
//   - SignedInfo with CanonicalizationMethod C14N 1.0 without comments
//     (http://www.w3.org/TR/2001/REC-xml-c14n-20010315) and SignatureMethod RSA-SHA256
//     (http://www.w3.org/2001/04/xmldsig-more#rsa-sha256);
//   - exactly one Reference, whose URI is "#" + the event's Id (attribute id, Id or ID), with the two
//     transforms enveloped-signature then C14N, and DigestMethod SHA-256
//     (http://www.w3.org/2001/04/xmlenc#sha256); SHA-1, MD5, XPath, XSLT, exclusive C14N, C14N with
//     comments and every other algorithm are refused, by name;
//   - no other element of the signed document carries the event's Id (a wrapping attack puts another
//     event in the signed one's place and hides the signed one where the reference still finds it);
//   - SignedInfo, SignatureValue and KeyInfo only (no ds:Object, no ds:Manifest), KeyInfo holding one
//     X509Data with one X509Certificate: the signer's.
// The xmlsec context is restricted to the same algorithms, and the key is taken from that certificate
// alone (KeyInfo is never resolved by xmlsec: no key name, retrieval method or file is followed).
// With trusted CAs, the signer's certificate must chain to one of them at the present time (an expired,
// self-signed or other CA's certificate is Invalid, with its reason); without them the chain and dates are
// not evaluated, and each VerifiedSignature's signer says so.
// A signature of a document nested in another (an event in a batch, a return in a batch answer) is
// verified on that nested document alone, as it was signed.
// Immutable; thread-safe.
class SignatureVerifier {
public:
    // Chains are not evaluated.
    SignatureVerifier() = default;
    // Chains must verify against `trusted`.
    explicit SignatureVerifier(std::shared_ptr<const AcsConfiaveis> trusted);

    // Absent when the document holds no signature, Valid when every signature verifies, Invalid
    // otherwise (detail names the first failing one). Throws std::runtime_error (Portuguese) when
    // `xml` is not well-formed XML.
    SignatureCheck verify(const std::string& xml) const;
    // The same on a parsed document; the Id of each signed event gets registered on it.
    SignatureCheck verify(xmlDoc* doc) const;

private:
    std::shared_ptr<const AcsConfiaveis> trusted_;
};

}  // namespace kalvo::reinf
