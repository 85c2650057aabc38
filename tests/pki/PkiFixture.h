#pragma once
#include <memory>
#include <mutex>
#include <string>

namespace kalvo::testpki {

// A throw-away public-key infrastructure for the tests, generated with the OpenSSL API into a
// fresh temporary folder that the destructor removes:
//   - a CA (PEM) and, issued by it, an RSA-2048 signing certificate whose subject carries the
//     CNPJ the ICP-Brasil way ("NAME:CNPJ" and the otherName 2.16.76.1.3.3), as a PFX with
//     password() (current AES encryption), its certificate in PEM, and the same key and
//     certificate in a PFX encrypted the old way (3DES key, RC2-40 certificates), and a PFX with
//     the certificate but no key;
//   - an expired signing certificate (PFX, CNPJ only in the common name);
//   - a self-signed certificate of another signer (the tax authority's role), PFX.
// Every PFX holds the leaf and, for the issued ones, the CA certificate. Each group of files is
// made when first asked for (RSA key generation takes a moment); thread-safe.
class PkiFixture {
public:
    PkiFixture();
    ~PkiFixture();
    PkiFixture(const PkiFixture&) = delete;
    PkiFixture& operator=(const PkiFixture&) = delete;

    // One fixture per test process, made on first use (key generation takes a moment).
    static const PkiFixture& shared();

    const std::string& folder() const { return folder_; }
    std::string caPem() const;
    std::string signerPfx() const;
    std::string signerPem() const;
    std::string legacyPfx() const;
    std::string certificateOnlyPfx() const;  // the signer's certificate without its key
    std::string expiredPfx() const;
    std::string authorityPfx() const;
    std::string authorityPem() const;
    static std::string password() { return "Teste#Pfx-2026"; }
    static constexpr const char* signerCnpj = "12345678000190";
    static constexpr const char* expiredCnpj = "98765432000110";

private:
    struct Material;  // the CA's key and certificate, kept to issue the others
    void makeCa() const;
    void makeSigner() const;
    void makeExpired() const;
    void makeAuthority() const;

    std::string folder_;
    std::unique_ptr<Material> ca_;
    mutable std::once_flag caOnce_, signerOnce_, expiredOnce_, authorityOnce_;
};

}  // namespace kalvo::testpki
