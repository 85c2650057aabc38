#pragma once
#include <chrono>
#include <optional>
#include <string>

#include <openssl/x509.h>

#include "reinf/documents/Cnpj.h"

namespace kalvo::reinf {

// Who signed an EFD-Reinf document, as the certificate carried in the signature tells (the certificate
// whose key verified it), and whether that certificate's chain was judged.
// Value type, immutable, thread-safe.
class AssinanteDocumento {
public:
    using Instante = std::chrono::system_clock::time_point;

    // Reads `certificado` (not kept). `acs` names the CA bundle the chain was verified against; empty
    // when the chain was not evaluated.
    AssinanteDocumento(const X509* certificado, std::string acs);

    // The certificate's subject, RFC 2253 form, UTF-8.
    const std::string& titular() const { return titular_; }
    // The CNPJ text the certificate carries (ICP-Brasil otherName, else the common name's "NOME:CNPJ"),
    // as written there; empty when it carries none.
    const std::string& cnpjDoCertificado() const { return cnpjDoCertificado_; }
    // That CNPJ when it is one (form and check digits; numeric or alphanumeric).
    const std::optional<Cnpj>& cnpj() const { return cnpj_; }
    Instante validoDesde() const { return validoDesde_; }
    Instante validoAte() const { return validoAte_; }

    bool cadeiaVerificada() const { return !acs_.empty(); }
    // The CA bundle the chain was verified against; empty when it was not evaluated.
    const std::string& acs() const { return acs_; }

    // "12.ABC.345/0001-88"; the certificate's text followed by "(CNPJ inválido)" when its check
    // digits or form fail; "sem CNPJ" when it carries none.
    std::string cnpjLegivel() const;
    // "verificada contra <acs>" or "não avaliada".
    std::string cadeia() const;

    // Why the signer may not be the event's taxpayer: empty when the certificate's CNPJ root is the
    // root of the taxpayer inscription (`tpInsc` "1", `nrInsc` the root or the whole CNPJ), and when the
    // taxpayer is not a CNPJ (a CPF is not compared). Otherwise a Portuguese warning: a proxy may sign
    // for the taxpayer, so this is never an error by itself.
    std::string divergenciaDoContribuinte(const std::string& tpInsc, const std::string& nrInsc) const;

    // "dd/mm/aaaa" of an instant in UTC, the time base of a certificate's dates.
    static std::string data(Instante instante);

    bool operator==(const AssinanteDocumento&) const = default;

private:
    std::string titular_;
    std::string cnpjDoCertificado_;
    std::optional<Cnpj> cnpj_;
    Instante validoDesde_{};
    Instante validoAte_{};
    std::string acs_;
};

}  // namespace kalvo::reinf
