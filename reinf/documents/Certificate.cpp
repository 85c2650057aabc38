/*
 * Opens a PKCS#12 file with OpenSSL and turns it into an immutable object holding a private key,
 * its certificate and the file's other certificates. fromPfxFile reads the bytes and passes them
 * to fromPfxData, which loads the providers, decodes the container, checks the password, parses
 * the contents and then settles which certificate matches the key; failures throw with a message
 * naming the source. The static readers of subject, dates and CNPJ take a bare X509, so they serve
 * certificates from elsewhere as well as the leaf.
 */
#include "reinf/documents/Certificate.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

namespace kalvo::reinf {

namespace {

struct BioDeleter {
    void operator()(BIO* b) const { BIO_free(b); }
};
using BioPtr = std::unique_ptr<BIO, BioDeleter>;
struct Pkcs12Deleter {
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};
struct GeneralNamesDeleter {
    void operator()(GENERAL_NAMES* n) const { GENERAL_NAMES_free(n); }
};

// Loads the providers once; they stay loaded for the life of the process. Loading "legacy"
// explicitly stops OpenSSL from loading "default" on its own, so both are loaded.
void loadProviders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
    });
}

Certificate::TimePoint toTimePoint(const ASN1_TIME* time)
{
    std::tm tm{};
    // A missing or unreadable time gives the epoch; as an expiry date that counts as long expired.
    if (!time || ASN1_TIME_to_tm(time, &tm) != 1)
        return {};
    // Certificate times are UTC, hence timegm; mktime would shift them by the local zone.
    return std::chrono::system_clock::from_time_t(timegm(&tm));
}

std::string bioText(BIO* bio)
{
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// 14 characters: 12 digits or capital letters (the alphanumeric CNPJ) and 2 check digits.
bool isCnpj(const std::string& text)
{
    // Tests the form only: "12ABC345000188" passes whatever its check digits are, since their
    // arithmetic is done in Cnpj.
    if (text.size() != 14)
        return false;
    for (std::size_t i = 0; i < 14; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (i < 12 ? !(std::isdigit(c) || std::isupper(c)) : !std::isdigit(c))
            return false;
    }
    return true;
}

std::string asn1Text(const ASN1_TYPE* value)
{
    if (!value)
        return {};
    switch (value->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_IA5STRING: {
        const ASN1_STRING* s = value->value.asn1_string;
        // The stored length is used because ASN.1 strings may hold zero bytes and need not end in
        // one.
        return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                           static_cast<std::size_t>(ASN1_STRING_length(s)));
    }
    default:
        return {};
    }
}

// Base64 of the certificate's DER form, on one line.
std::string base64DerOf(X509* certificate)
{
    unsigned char* der = nullptr;
    // With der null, i2d_X509 allocates the buffer itself, which OPENSSL_free must release.
    int size = i2d_X509(certificate, &der);
    if (size <= 0)
        throw std::runtime_error("Não foi possível codificar o certificado digital");
    // Four characters for each started group of 3 bytes, plus the NUL that EVP_EncodeBlock adds:
    // 1000 bytes need 1336 + 1, and the resize below drops the NUL.
    std::string out(static_cast<std::size_t>(4 * ((size + 2) / 3)) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), der, size);
    OPENSSL_free(der);
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace

std::shared_ptr<const Certificate> Certificate::fromPfxFile(const std::string& path, const std::string& password)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Não foi possível ler o arquivo do certificado: " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("Não foi possível ler o arquivo do certificado: " + path);
    return fromPfxData(bytes, password, path);
}

std::shared_ptr<const Certificate> Certificate::fromPfxData(const std::string& bytes, const std::string& password,
                                                            const std::string& sourceName)
{
    // Must come before the decoding and password steps, which may need an algorithm of the legacy
    // provider.
    loadProviders();
    ERR_clear_error();
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("O arquivo não é um certificado PFX (PKCS#12) válido: " + sourceName);
    BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    std::unique_ptr<PKCS12, Pkcs12Deleter> p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr);
    if (!p12) {
        ERR_clear_error();
        throw std::runtime_error("O arquivo não é um certificado PFX (PKCS#12) válido: " + sourceName);
    }
    // An empty password may have been stored as no password at all; OpenSSL tries both for "".
    const char* pass = password.c_str();
    // A file without a MAC leaves this true, and PKCS12_parse then decides. Where there is one,
    // checking it apart from the parse gives a wrong password its own message.
    bool passwordOk = true;
    if (PKCS12_mac_present(p12.get()))
        passwordOk = PKCS12_verify_mac(p12.get(), pass, static_cast<int>(password.size())) == 1 ||
                     (password.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0) == 1);
    if (!passwordOk) {
        ERR_clear_error();
        throw std::runtime_error("Senha incorreta para o certificado: " + sourceName);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    // On failure PKCS12_parse frees what it made, so the throw has nothing to release; on success
    // the three pointers belong to this function and are handed to result right after.
    if (PKCS12_parse(p12.get(), pass, &key, &cert, &ca) != 1) {
        unsigned long err = ERR_peek_last_error();
        ERR_clear_error();
        const char* text = err ? ERR_reason_error_string(err) : nullptr;
        std::string reason = text ? text : "";
        throw std::runtime_error("Não foi possível abrir o certificado " + sourceName +
                                 (reason.empty() ? std::string() : " (" + reason + ")"));
    }
    std::shared_ptr<Certificate> result(new Certificate());
    result->key_.reset(key);
    result->leaf_.reset(cert);
    for (int i = 0; ca && i < sk_X509_num(ca); ++i)
        result->chain_.emplace_back(sk_X509_value(ca, i));
    sk_X509_free(ca);  // the certificates now belong to chain_
    if (!result->key_)
        throw std::runtime_error("O certificado não contém a chave privada: " + sourceName);
    // When the file does not mark which certificate goes with the key, look for it in the chain.
    if (!result->leaf_ || X509_check_private_key(result->leaf_.get(), key) != 1) {
        for (auto& candidate : result->chain_) {
            if (X509_check_private_key(candidate.get(), key) == 1) {
                // The old leaf, possibly null, takes the candidate's place in the chain. With no
                // leaf and a chain of CA and signer, the leaf becomes the signer and the chain
                // holds the CA and a null, which erase_if removes.
                std::swap(candidate, result->leaf_);
                break;
            }
        }
        std::erase_if(result->chain_, [](const auto& c) { return c == nullptr; });
    }
    // Failed key comparisons leave entries in the error queue; they are an expected part of the
    // search.
    ERR_clear_error();
    if (!result->leaf_ || X509_check_private_key(result->leaf_.get(), key) != 1)
        throw std::runtime_error("O certificado não contém o certificado da chave privada: " + sourceName);
    // Worked out once here, so that the accessors merely read and the object can be shared between
    // threads.
    result->notBefore_ = toTimePoint(X509_get0_notBefore(result->leaf_.get()));
    result->notAfter_ = toTimePoint(X509_get0_notAfter(result->leaf_.get()));
    result->base64Der_ = base64DerOf(result->leaf_.get());
    return result;
}

// The pointers are borrowed: they die with this object, and the caller must not free them.
std::vector<X509*> Certificate::chain() const
{
    std::vector<X509*> out;
    for (const auto& c : chain_)
        out.push_back(c.get());
    return out;
}

void Certificate::requireValidAt(TimePoint when) const
{
    if (!expiredAt(when))
        return;
    std::time_t t = std::chrono::system_clock::to_time_t(notAfter_);
    std::tm tm{};
    localtime_r(&t, &tm);
    char date[16];
    std::strftime(date, sizeof date, "%d/%m/%Y", &tm);
    throw std::runtime_error(std::string("Data de Validade do Certificado já expirou: ") + date);
}

std::string Certificate::subject() const
{
    return subjectOf(leaf_.get());
}

std::string Certificate::cnpj() const
{
    return cnpjOf(leaf_.get());
}

std::string Certificate::subjectOf(const X509* certificate)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    X509_NAME_print_ex(bio.get(), X509_get_subject_name(certificate), 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    return bioText(bio.get());
}

Certificate::TimePoint Certificate::notBeforeOf(const X509* certificate)
{
    return toTimePoint(X509_get0_notBefore(certificate));
}

Certificate::TimePoint Certificate::notAfterOf(const X509* certificate)
{
    return toTimePoint(X509_get0_notAfter(certificate));
}

std::string Certificate::cnpjOf(const X509* certificate)
{
    // X509_get_ext_d2i returns a decoded copy that the caller frees, or null when there is no such
    // extension; the loop is then skipped.
    std::unique_ptr<GENERAL_NAMES, GeneralNamesDeleter> names(static_cast<GENERAL_NAMES*>(
        X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)));
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names.get()); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
        if (name->type != GEN_OTHERNAME)
            continue;
        char oid[64];
        // The final 1 asks for the dotted number even when OpenSSL knows a name for the OID, which
        // the comparison below needs.
        OBJ_obj2txt(oid, sizeof oid, name->d.otherName->type_id, 1);
        if (std::strcmp(oid, "2.16.76.1.3.3") != 0)
            continue;
        std::string value = asn1Text(name->d.otherName->value);
        // A value of another form does not end the search: later names and then the common name
        // are tried.
        if (isCnpj(value))
            return value;
    }
    const X509_NAME* subject = X509_get_subject_name(certificate);
    for (int pos = X509_NAME_get_index_by_NID(subject, NID_commonName, -1); pos >= 0;
         pos = X509_NAME_get_index_by_NID(subject, NID_commonName, pos)) {
        const ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, pos));
        std::string cn(reinterpret_cast<const char*>(ASN1_STRING_get0_data(data)),
                       static_cast<std::size_t>(ASN1_STRING_length(data)));
        // The last colon is used, so one inside the company name does no harm. "NOME:12345678901"
        // gives nothing, because 11 digits are not a CNPJ.
        auto colon = cn.rfind(':');
        if (colon != std::string::npos && isCnpj(cn.substr(colon + 1)))
            return cn.substr(colon + 1);
    }
    return {};
}

std::string Certificate::pemCertificate() const
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), leaf_.get());
    return bioText(bio.get());
}

std::string Certificate::pemPrivateKey() const
{
    BioPtr bio(BIO_new(BIO_s_secmem()));  // wiped when freed
    // No cipher is given, so the key is written unencrypted and no password is asked for.
    PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr);
    return bioText(bio.get());
}

}  // namespace kalvo::reinf
