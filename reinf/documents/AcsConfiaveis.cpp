/*
 * Builds an OpenSSL store of trust anchors from PEM text and judges a signer's certificate against
 * it, giving the verdict as Portuguese text. lerPem fills the store while the object is still
 * private to it, then returns it as const; problemaDaCadeia makes its own verification context for
 * a call, so checks share nothing but the loaded bundle. An empty result means the chain verified.
 * The thread's OpenSSL error queue is cleared before the bundle is read, because its last entry is
 * what tells a normal end of text from a damaged block.
 */
#include "reinf/documents/AcsConfiaveis.h"

#include <climits>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include "reinf/documents/AssinanteDocumento.h"
#include "reinf/documents/Certificate.h"

namespace kalvo::reinf {

namespace {

struct BioDeleter {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct X509Deleter {
    void operator()(X509* c) const { X509_free(c); }
};
struct StoreCtxDeleter {
    void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};

std::string nomeDe(const X509_NAME* nome)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    // Without ASN1_STRFLGS_ESC_MSB the bytes above 127 are written as they are, so an accented
    // name stays readable UTF-8 instead of turning into backslash escapes.
    X509_NAME_print_ex(bio.get(), nome, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    return tamanho > 0 ? std::string(dados, static_cast<std::size_t>(tamanho)) : std::string();
}

}  // namespace

std::shared_ptr<const AcsConfiaveis> AcsConfiaveis::lerPem(const std::string& pem, const std::string& origem)
{
    if (pem.size() > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error("O arquivo de ACs confiáveis é grande demais: " + origem);
    std::shared_ptr<AcsConfiaveis> acs(new AcsConfiaveis());
    acs->origem_ = origem;
    acs->store_.reset(X509_STORE_new());
    if (!acs->store_)
        throw std::runtime_error("Memória insuficiente para ler as ACs confiáveis de " + origem);
    // Each certificate of the bundle is an anchor by itself: the chain may stop at an intermediate CA.
    X509_STORE_set_flags(acs->store_.get(), X509_V_FLAG_PARTIAL_CHAIN);

    // The BIO reads straight from the caller's text without copying it; pem outlives it here.
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    ERR_clear_error();
    while (bio) {
        std::unique_ptr<X509, X509Deleter> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
        if (!cert)
            break;
        if (X509_STORE_add_cert(acs->store_.get(), cert.get()) != 1) {
            // The same certificate twice in the bundle is harmless; anything else is not.
            const unsigned long erro = ERR_peek_last_error();
            if (ERR_GET_REASON(erro) != X509_R_CERT_ALREADY_IN_HASH_TABLE) {
                ERR_clear_error();
                throw std::runtime_error("Não foi possível usar um certificado do arquivo de ACs " + origem);
            }
            ERR_clear_error();
        }
        // Counts certificates read, not distinct ones: a bundle with A, B and A again gives 3.
        ++acs->quantidade_;
    }
    // The loop ends at the end of the text (no further PEM block) or at a damaged block.
    const unsigned long erro = ERR_peek_last_error();
    ERR_clear_error();
    // Text with no PEM block at all passes this test and is refused by the count below. Two good
    // blocks followed by one with broken base64 stop here, so a bundle is never half accepted.
    if (!bio || (erro && !(ERR_GET_LIB(erro) == ERR_LIB_PEM && ERR_GET_REASON(erro) == PEM_R_NO_START_LINE)))
        throw std::runtime_error("O arquivo de ACs " + origem + " tem um certificado PEM danificado");
    if (acs->quantidade_ == 0)
        throw std::runtime_error("O arquivo de ACs " + origem + " não contém nenhum certificado PEM");
    return acs;
}

std::string AcsConfiaveis::problemaDaCadeia(X509* certificado) const
{
    std::unique_ptr<X509_STORE_CTX, StoreCtxDeleter> ctx(X509_STORE_CTX_new());
    if (!ctx)
        return "memória insuficiente para verificar a cadeia do certificado do assinante";
    // No extra certificates are passed (the last nullptr), so an issuer is looked for in the store
    // alone.
    if (X509_STORE_CTX_init(ctx.get(), store_.get(), certificado, nullptr) != 1) {
        ERR_clear_error();
        return "não foi possível preparar a verificação da cadeia do certificado do assinante";
    }
    // Only 1 means verified; 0 and negative results both go on to the explanation.
    const int ok = X509_verify_cert(ctx.get());
    ERR_clear_error();
    if (ok == 1)
        return {};

    const int erro = X509_STORE_CTX_get_error(ctx.get());
    const int profundidade = X509_STORE_CTX_get_error_depth(ctx.get());
    X509* atual = X509_STORE_CTX_get_current_cert(ctx.get());
    if (!atual)
        atual = certificado;
    // Depth 0 is the signer, higher depths are the CAs above it. The second form ends in a comma
    // because the verb follows: "..., na cadeia do assinante, venceu em ...".
    const std::string quem = profundidade == 0 ? std::string("o certificado do assinante")
                                               : "o certificado da AC " + Certificate::subjectOf(atual) +
                                                     ", na cadeia do assinante,";
    switch (erro) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return quem + " venceu em " + AssinanteDocumento::data(Certificate::notAfterOf(atual));
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return quem + " só vale a partir de " + AssinanteDocumento::data(Certificate::notBeforeOf(atual));
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return "o certificado do assinante é autoassinado e não está entre as ACs de " + origem_;
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return "a cadeia do certificado do assinante termina na AC " + Certificate::subjectOf(atual) +
               ", que não está entre as ACs de " + origem_;
    // These codes are alike for the user: the chain stopped at atual because its issuer was not
    // found, so the message names that issuer.
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return quem + " foi emitido por uma AC que não está entre as ACs de " + origem_ + " (emissor: " +
               nomeDe(X509_get_issuer_name(atual)) + ")";
    default:
        return "a cadeia do certificado do assinante não se verifica contra as ACs de " + origem_ + ": " +
               X509_verify_cert_error_string(erro);
    }
}

}  // namespace kalvo::reinf
