#pragma once
#include <string>
#include <vector>

namespace kalvo::reinf {

class TWebServices;

// The authority's receipt query (REST, layouts 2.x): GET <consultation URL>/reciboevento/<evento>/<parametros>,
// where <evento> is the type ("R2010") and <parametros> the key of the events asked for as path segments
// (tpInsc/nrInsc, then the period AAAA-MM for periodic events). The answer (retornoRecibosChaveEvento) lists every
// event of that key the authority received and accepted, each with the Id it was sent under; so it tells whether
// a send whose answer never came reached the authority.
//
// Consultar() returns the events; it throws std::runtime_error "\r\n<reason>" with the underlying error nested
// (HttpTransportError for the transport) when no readable answer came or the authority answered the query with
// an error status (cdRetorno other than 0 "none found" and 1 "found", whose occurrences make the reason). Single-threaded use.
class TConsultarReciboEvento {
public:
    struct Evento {
        std::string id;  // the Id the event was sent under
        std::string protocolo;
        std::string recibo;
        std::string situacao;  // 1 active, 2 rectified, 3 excluded, ...
        std::string dataRecebimento;  // yyyyMMddHHmmss
    };

    explicit TConsultarReciboEvento(TWebServices& owner) : owner_(owner) {}

    std::vector<Evento> Consultar(const std::string& evento, const std::vector<std::string>& parametros);

    const std::string& URL() const { return url_; }
    const std::string& RetornoWS() const { return retornoWS_; }

private:
    TWebServices& owner_;
    std::string url_, retornoWS_;
};

}  // namespace kalvo::reinf
