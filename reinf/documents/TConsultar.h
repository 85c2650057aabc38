#pragma once
#include <string>

#include "reinf/documents/TRetConsulta.h"
#include "reinf/documents/TRetEnvioLote.h"

namespace kalvo::reinf {

class TWebServices;

// The consultation by protocol. 2.x: GET <consultation URL>/lotes/<protocol>, the HTTP status ignored,
// the content of retornoLoteEventosAssincrono read into RetEnvioLote and any embedded R-9011 / R-9015 into
// their objects. 1.x: SOAP ConsultaInformacoesConsolidadas (layouts up to 1_05_00) or
// ConsultaResultadoFechamento2099 (1_05_01), read into the R-5011 object.
// Returns true; on failure throws std::runtime_error "\r\n<reason>" with the underlying error nested in it
// (HttpTransportError for the transport). Each call clears the previous result.
class TConsultar {
public:
    explicit TConsultar(TWebServices& owner)
        : owner_(owner), r5011_(TRetConsulta::Tipo::R5011), r9011_(TRetConsulta::Tipo::R9011),
          r9015_(TRetConsulta::Tipo::R9015)
    {
    }

    bool Consultar(const std::string& protocolo);
    void Clear();

    const std::string& Protocolo() const { return protocolo_; }
    const std::string& RetornoWS() const { return retornoWS_; }
    const std::string& RetWS() const { return retWS_; }
    const std::string& URL() const { return url_; }
    TRetEnvioLote RetEnvioLote;
    // 1.x only: throws "Propriedade RetConsulta disponível apenas até a versão 1_05_01, utilize a
    // RetConsulta_R9011 para versões posteriores" under a 2.x layout.
    const TRetConsulta& RetConsulta_R5011() const;
    const TRetConsulta& RetConsulta_R9011() const { return r9011_; }
    const TRetConsulta& RetConsulta_R9015() const { return r9015_; }

private:
    void consultarV2();
    void consultarV1();

    TWebServices& owner_;
    std::string protocolo_, retornoWS_, retWS_, url_;
    TRetConsulta r5011_, r9011_, r9015_;
};

}  // namespace kalvo::reinf
