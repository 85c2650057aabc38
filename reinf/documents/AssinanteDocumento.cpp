/*
 * Copies out of a certificate what the program tells about a signer and phrases it in Portuguese.
 * The constructor reads the certificate once through Certificate's static functions; the other
 * methods work on those copies, so the X509 may be freed afterwards. The CNPJ is held both as
 * written and as a checked value, so that an invalid one can still be shown.
 */
#include "reinf/documents/AssinanteDocumento.h"

#include <ctime>

#include "reinf/documents/Certificate.h"

namespace kalvo::reinf {

// cnpj_ is built from cnpjDoCertificado_, so that member must stay declared before it in the
// class.
AssinanteDocumento::AssinanteDocumento(const X509* certificado, std::string acs)
    : titular_(Certificate::subjectOf(certificado)),
      cnpjDoCertificado_(Certificate::cnpjOf(certificado)),
      cnpj_(Cnpj::tentar(cnpjDoCertificado_)),
      validoDesde_(Certificate::notBeforeOf(certificado)),
      validoAte_(Certificate::notAfterOf(certificado)),
      acs_(std::move(acs))
{
}

std::string AssinanteDocumento::cnpjLegivel() const
{
    if (cnpj_)
        return cnpj_->formatado();
    return cnpjDoCertificado_.empty() ? "sem CNPJ" : cnpjDoCertificado_ + " (CNPJ inválido)";
}

std::string AssinanteDocumento::cadeia() const
{
    return cadeiaVerificada() ? "verificada contra " + acs_ : "não avaliada";
}

std::string AssinanteDocumento::divergenciaDoContribuinte(const std::string& tpInsc, const std::string& nrInsc) const
{
    if (tpInsc != "1")
        return {};
    // Taking eight characters serves both forms of nrInsc: "12ABC345" and "12.ABC.345/0001-88"
    // both give "12ABC345".
    const std::string raizContribuinte = Cnpj::normalizar(nrInsc).substr(0, 8);
    if (cnpj_) {
        if (cnpj_->raiz() == raizContribuinte)
            return {};
        return "a raiz do CNPJ do assinante (" + cnpj_->raiz() + ") não é a do contribuinte do evento (" +
               raizContribuinte + "); confira se quem assinou é procurador do contribuinte";
    }
    if (cnpjDoCertificado_.empty())
        return "o certificado do assinante não traz CNPJ; o contribuinte do evento é a raiz " + raizContribuinte;
    return "o CNPJ do certificado do assinante (" + cnpjDoCertificado_ +
           ") é inválido; o contribuinte do evento é a raiz " + raizContribuinte;
}

std::string AssinanteDocumento::data(Instante instante)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(instante);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char texto[16];
    std::strftime(texto, sizeof texto, "%d/%m/%Y", &tm);
    return texto;
}

}  // namespace kalvo::reinf
