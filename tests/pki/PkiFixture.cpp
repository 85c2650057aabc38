/*
 * Builds a small test PKI on demand in a fresh temporary folder and hands out the paths of its PEM
 * and PKCS#12 files. A path accessor first runs the maker of its group, which generates a key,
 * signs a certificate and writes the files under its own once flag, so nothing is generated until
 * it is asked for. The signer and expired makers run makeCa first, since they sign with the CA key
 * kept in memory in ca_; the authority signs itself. The folder lasts as long as the fixture
 * object.
 */
#include "tests/pki/PkiFixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace kalvo::testpki {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct P12Free {
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};
struct ExtFree {
    void operator()(X509_EXTENSION* e) const { X509_EXTENSION_free(e); }
};
struct StackFree {
    // Frees only the stack, not its certificates: writePfx pushes a CA certificate that its caller
    // still owns, and sk_X509_pop_free would free it twice.
    void operator()(STACK_OF(X509) * s) const { sk_X509_free(s); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what)
{
    if (!ok) {
        // ERR_get_error removes the oldest entry from this thread's OpenSSL queue, so the text
        // names the first recorded error and later entries stay queued.
        char buf[256] = "";
        ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
        throw std::runtime_error(std::string("PkiFixture: ") + what + ": " + buf);
    }
}

Key newKey()
{
    Key key(EVP_RSA_gen(2048));
    check(key != nullptr, "RSA key");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    // The context lets values such as "hash" be computed from the subject's public key, so the key
    // must be set on the certificate before this call.
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, ExtFree> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    // X509_add_ext stores a copy, so ext is still freed here; -1 appends.
    check(ext != nullptr && X509_add_ext(cert, ext.get(), -1) == 1, value);
}

// Days are counted from now; issuer null = self-signed.
Cert newCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, long fromDays,
                    long toDays, bool isCa, const char* cnpjOtherName, long serial)
{
    Cert cert(X509_new());
    check(cert != nullptr, "X509_new");
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Null means the current time, so offsets of -400 and -30 give a certificate that ended 30
    // days ago.
    X509_time_adj_ex(X509_getm_notBefore(cert.get()), static_cast<int>(fromDays), 0, nullptr);
    X509_time_adj_ex(X509_getm_notAfter(cert.get()), static_cast<int>(toDays), 0, nullptr);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("ICP-Brasil Teste"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    // When self-signed, the certificate is its own issuer, so its subject name must be complete
    // before being copied as issuer name.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    addExtension(cert.get(), signer, NID_basic_constraints, isCa ? "critical,CA:TRUE" : "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_key_usage,
                 isCa ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,nonRepudiation,keyEncipherment");
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (cnpjOtherName) {
        std::string san = std::string("otherName:2.16.76.1.3.3;PRINTABLESTRING:") + cnpjOtherName;
        addExtension(cert.get(), signer, NID_subject_alt_name, san.c_str());
    }
    // Signing comes last because the signature covers every field and extension set above; it
    // returns the signature size, hence > 0.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "X509_sign");
    return cert;
}

void writePem(const std::string& path, X509* cert)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_file(path.c_str(), "wb"));
    check(bio && PEM_write_bio_X509(bio.get(), cert) == 1, path.c_str());
}

// A null key gives a file with the certificate alone; a null ca leaves the chain empty.
void writePfx(const std::string& path, EVP_PKEY* key, X509* cert, X509* ca, bool legacy)
{
    std::unique_ptr<STACK_OF(X509), StackFree> chain(sk_X509_new_null());
    if (ca)
        sk_X509_push(chain.get(), ca);
    // Zero leaves the choice of encryption to the library's default.
    const int keyNid = legacy ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : 0;
    const int certNid = legacy ? NID_pbe_WithSHA1And40BitRC2_CBC : 0;
    std::unique_ptr<PKCS12, P12Free> p12(PKCS12_create(PkiFixture::password().c_str(), "kalvo teste", key, cert,
                                                       chain.get(), keyNid, certNid, 2048, 1, 0));
    check(p12 != nullptr, "PKCS12_create");
    std::unique_ptr<BIO, BioFree> bio(BIO_new_file(path.c_str(), "wb"));
    check(bio && i2d_PKCS12_bio(bio.get(), p12.get()) == 1, path.c_str());
}

}  // namespace

// Kept for the CA only; other keys are dropped once their files are written.
struct PkiFixture::Material {
    Key key;
    Cert cert;
};

PkiFixture::PkiFixture()
{
    // RC2 and the other old encryptions live in the legacy provider.
    OSSL_PROVIDER_load(nullptr, "default");
    // Loading a provider explicitly turns off the automatic fallback to the default one, so both
    // are loaded by name.
    OSSL_PROVIDER_load(nullptr, "legacy");

    std::string pattern = (std::filesystem::temp_directory_path() / "kalvo-pki-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("PkiFixture: cannot create a temporary folder");
    folder_ = buf.data();

    // Allocated empty here so that the const makeCa can fill it through the pointer.
    ca_ = std::make_unique<Material>();
}

void PkiFixture::makeCa() const
{
    // Concurrent callers wait for the first; if it throws, the flag stays unset and the next call
    // tries again.
    std::call_once(caOnce_, [this] {
        ca_->key = newKey();
        ca_->cert = newCertificate(ca_->key.get(), "AC KALVO TESTE", nullptr, nullptr, -1, 3650, true, nullptr, 1);
        writePem(folder_ + "/ca.pem", ca_->cert.get());
    });
}

void PkiFixture::makeSigner() const
{
    // Nesting works because makeCa uses a different flag; re-entering the same one would deadlock.
    std::call_once(signerOnce_, [this] {
        makeCa();
        Key key = newKey();
        Cert cert = newCertificate(key.get(), std::string("EMPRESA TESTE LTDA:") + signerCnpj, ca_->cert.get(),
                                   ca_->key.get(), -1, 365, false, signerCnpj, 2);
        writePem(folder_ + "/signer.pem", cert.get());
        writePfx(folder_ + "/signer.pfx", key.get(), cert.get(), ca_->cert.get(), false);
        writePfx(folder_ + "/signer-legacy.pfx", key.get(), cert.get(), ca_->cert.get(), true);
        writePfx(folder_ + "/signer-no-key.pfx", nullptr, cert.get(), nullptr, false);
    });
}

void PkiFixture::makeExpired() const
{
    std::call_once(expiredOnce_, [this] {
        makeCa();
        Key key = newKey();
        Cert cert = newCertificate(key.get(), std::string("EMPRESA VENCIDA SA:") + expiredCnpj, ca_->cert.get(),
                                   ca_->key.get(), -400, -30, false, nullptr, 3);
        writePfx(folder_ + "/expired.pfx", key.get(), cert.get(), ca_->cert.get(), false);
    });
}

void PkiFixture::makeAuthority() const
{
    std::call_once(authorityOnce_, [this] {
        Key key = newKey();
        Cert cert = newCertificate(key.get(), "RECEITA FEDERAL DO BRASIL TESTE", nullptr, nullptr, -1, 365, false,
                                   nullptr, 4);
        writePem(folder_ + "/authority.pem", cert.get());
        writePfx(folder_ + "/authority.pfx", key.get(), cert.get(), nullptr, false);
    });
}

// The maker returns only after writing its files, so the path exists when returned. The four
// signer accessors share one run.
std::string PkiFixture::caPem() const { makeCa(); return folder_ + "/ca.pem"; }
std::string PkiFixture::signerPfx() const { makeSigner(); return folder_ + "/signer.pfx"; }
std::string PkiFixture::signerPem() const { makeSigner(); return folder_ + "/signer.pem"; }
std::string PkiFixture::legacyPfx() const { makeSigner(); return folder_ + "/signer-legacy.pfx"; }
std::string PkiFixture::certificateOnlyPfx() const { makeSigner(); return folder_ + "/signer-no-key.pfx"; }
std::string PkiFixture::expiredPfx() const { makeExpired(); return folder_ + "/expired.pfx"; }
std::string PkiFixture::authorityPfx() const { makeAuthority(); return folder_ + "/authority.pfx"; }
std::string PkiFixture::authorityPem() const { makeAuthority(); return folder_ + "/authority.pem"; }

PkiFixture::~PkiFixture()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ec);
}

const PkiFixture& PkiFixture::shared()
{
    // Created on first use, with thread-safe initialization, and destroyed at normal program exit,
    // which removes the folder.
    static PkiFixture instance;
    return instance;
}

}  // namespace kalvo::testpki
