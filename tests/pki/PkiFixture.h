#pragma once
#include <string>

namespace kalvo::testpki {

// A throw-away public-key infrastructure for the tests, generated with the OpenSSL API into a
// fresh temporary folder that the destructor removes:
//   - a CA (PEM) and, issued by it, an RSA-2048 signing certificate whose subject carries the
//     CNPJ the ICP-Brasil way ("NAME:CNPJ" and the otherName 2.16.76.1.3.3), as a PFX with
//     password() (current AES encryption), its certificate in PEM, and the same key and
//     certificate in a PFX encrypted the old way (3DES key, RC2-40 certificates);
//   - an expired signing certificate (PFX, CNPJ only in the common name);
//   - a self-signed certificate of another signer (the tax authority's role), PFX.
// Every PFX holds the leaf and, for the issued ones, the CA certificate.
class PkiFixture {
public:
    PkiFixture();
    ~PkiFixture();
    PkiFixture(const PkiFixture&) = delete;
    PkiFixture& operator=(const PkiFixture&) = delete;

    // One fixture per test process, made on first use (key generation takes a moment).
    static const PkiFixture& shared();

    const std::string& folder() const { return folder_; }
    std::string caPem() const { return folder_ + "/ca.pem"; }
    std::string signerPfx() const { return folder_ + "/signer.pfx"; }
    std::string signerPem() const { return folder_ + "/signer.pem"; }
    std::string legacyPfx() const { return folder_ + "/signer-legacy.pfx"; }
    std::string expiredPfx() const { return folder_ + "/expired.pfx"; }
    std::string authorityPfx() const { return folder_ + "/authority.pfx"; }
    std::string authorityPem() const { return folder_ + "/authority.pem"; }
    static std::string password() { return "Teste#Pfx-2026"; }
    static constexpr const char* signerCnpj = "12345678000190";
    static constexpr const char* expiredCnpj = "98765432000110";

private:
    std::string folder_;
};

}  // namespace kalvo::testpki
