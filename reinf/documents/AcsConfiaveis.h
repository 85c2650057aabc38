#pragma once
#include <memory>
#include <string>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace kalvo::reinf {

// The certificate authorities a caller trusts for the signers of EFD-Reinf documents: every certificate
// of a PEM bundle is a trust anchor (an intermediate CA given alone is trusted as such, without its root).
// A signature carries its signer's certificate only, so the CA that issued it must be in the bundle,
// alone or with the CAs above it.
// Immutable; thread-safe: share it with shared_ptr.
class AcsConfiaveis {
public:
    // Reads every certificate of the PEM text `pem`; `origem` (the file name) names the bundle in
    // messages and reports. Throws std::runtime_error (Portuguese, naming `origem`) when the text holds
    // no certificate or a damaged one.
    static std::shared_ptr<const AcsConfiaveis> lerPem(const std::string& pem, const std::string& origem);

    AcsConfiaveis(const AcsConfiaveis&) = delete;
    AcsConfiaveis& operator=(const AcsConfiaveis&) = delete;

    const std::string& origem() const { return origem_; }
    std::size_t quantidade() const { return quantidade_; }

    // Why the chain of `certificado` does not verify against these CAs at the present time (Portuguese,
    // naming the date of an expired certificate, the issuer that is not trusted, a self-signed
    // certificate); empty when it verifies.
    std::string problemaDaCadeia(X509* certificado) const;

private:
    struct StoreDeleter {
        void operator()(X509_STORE* s) const { X509_STORE_free(s); }
    };

    AcsConfiaveis() = default;

    std::unique_ptr<X509_STORE, StoreDeleter> store_;
    std::string origem_;
    std::size_t quantidade_ = 0;
};

}  // namespace kalvo::reinf
