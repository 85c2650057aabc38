#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace kalvo::reinf {

// A signing certificate read from a PKCS#12 (PFX) file: the private key, the certificate that
// matches it (the leaf) and the other certificates of the file (the chain).
// OpenSSL's "default" and "legacy" providers are loaded once per process, so PFX files encrypted
// the old way (RC2-40, 3DES) open as well as the current ones.
// The object is immutable and owns its OpenSSL objects; share it with shared_ptr between threads.
// The password is used only while reading and never kept, logged or put in an error text.
class Certificate {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Reads the PFX file `path` with `password`. Throws std::runtime_error with the Portuguese
    // message naming the file when it cannot be read, is not a PFX, the password is wrong or it
    // holds no private key with its certificate.
    static std::shared_ptr<const Certificate> fromPfxFile(const std::string& path, const std::string& password);
    // The same from the file's bytes; `sourceName` names the origin in error messages.
    static std::shared_ptr<const Certificate> fromPfxData(const std::string& bytes, const std::string& password,
                                                          const std::string& sourceName = "certificado digital");

    Certificate(const Certificate&) = delete;
    Certificate& operator=(const Certificate&) = delete;

    // Owned by this object; valid while it lives.
    EVP_PKEY* privateKey() const { return key_.get(); }
    X509* leaf() const { return leaf_.get(); }
    std::vector<X509*> chain() const;  // the file's other certificates (CA...), owned by this object

    TimePoint notBefore() const { return notBefore_; }
    TimePoint notAfter() const { return notAfter_; }
    bool expiredAt(TimePoint when) const { return when > notAfter_; }
    // Throws "Data de Validade do Certificado já expirou: dd/mm/aaaa" when expired at `when`.
    void requireValidAt(TimePoint when) const;

    std::string subject() const;  // RFC 2253 form, UTF-8
    // The taxpayer's CNPJ: the ICP-Brasil otherName 2.16.76.1.3.3 when present, else the digits
    // after the ":" of the subject's common name ("RAZAO SOCIAL:12345678000190"); empty when none.
    std::string cnpj() const;

    // The same readings of any X.509 certificate (the one carried in a signature, for instance).
    static std::string subjectOf(const X509* certificate);
    static std::string cnpjOf(const X509* certificate);
    static TimePoint notBeforeOf(const X509* certificate);
    static TimePoint notAfterOf(const X509* certificate);
    // Base64 of the leaf's DER form, on one line (the X509Certificate value of a signature); made once, when the
    // file is read.
    const std::string& base64Der() const { return base64Der_; }
    std::string pemCertificate() const;
    // The unencrypted private key in PEM form, in memory only (for the HTTPS client); never write
    // it to a file or a log.
    std::string pemPrivateKey() const;

private:
    struct KeyDeleter {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    struct X509Deleter {
        void operator()(X509* c) const { X509_free(c); }
    };

    Certificate() = default;

    std::unique_ptr<EVP_PKEY, KeyDeleter> key_;
    std::unique_ptr<X509, X509Deleter> leaf_;
    std::vector<std::unique_ptr<X509, X509Deleter>> chain_;
    TimePoint notBefore_{};
    TimePoint notAfter_{};
    std::string base64Der_;
};

}  // namespace kalvo::reinf
