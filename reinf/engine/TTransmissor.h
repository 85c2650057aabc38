#pragma once

#include "db/DateTime.h"
#include "reinf/documents/ReinfTypes.h"
#include "reinf/documents/ReinfWebServiceSettings.h"
#include "reinf/documents/TEventos.h"
#include "reinf/documents/TReinfConfiguracao.h"
#include "reinf/engine/ResultadoTransmissao.h"

#include <functional>
#include <memory>
#include <string>

namespace kalvo::reinf {

class TWebServices;

// The engine's single gateway to the tax authority: configures the document model and the web services for
// the company and environment of an apuração, sends whatever event the model holds, consults a protocol, asks
// for the receipts of a send whose answer never came, and hands every outcome back as a ResultadoTransmissao
// after RegistroResultado wrote it on the event row.
//
// One instance per process (getInstance); it works on TGenericReinf's attached database and reads its
// settings from it. Not thread-safe: two apurações cannot be transmitted at the same time by one process.
// Failures are ErroReinf (the user's Portuguese text, a code and the cause):
//  - configurarTransmissor: missing NF-e parameters / certificate file, unreadable certificate, wrong password;
//  - transmitir: signing, schema and certificate errors before the request (nothing recorded); a request whose
//    answer never came (time-out, dropped connection, unreadable answer) leaves the attempt marked on the row
//    (EnvioSemResposta): recuperarTentativa settles it before anything is sent again. A refused batch is an
//    outcome (Recusado), not an error;
//  - consultarProtocolo / recuperarTentativa: a transport failure or an answer that cannot be read (a batch
//    status outside 0-3 included) throws and leaves the row exactly as it was.
// The certificate password is held only while the certificate is loaded; it is never logged nor shown.
class TTransmissor {
public:
    // Receives the service's informative notices (the success text of a send, the schemas-not-available
    // notice MS0030, a follow-up consultation that failed).
    using Aviso = std::function<void(const std::string& aviso)>;

    static TTransmissor& getInstance();

    TTransmissor(const TTransmissor&) = delete;
    TTransmissor& operator=(const TTransmissor&) = delete;
    ~TTransmissor();

    // Reads the apuração/company/NF-e settings and the web-service settings, loads the certificate and
    // configures the model and the web services.
    void configurarTransmissor(double pIdApuracaoReinf);
    // Empties the event model (TEventos::Clear).
    void limparTransmissor();
    // Where the notices go until the next call (an empty function drops them).
    void definirAvisos(Aviso aviso);

    // Signs, validates and sends the events in the model as the attempt of row pIdEvento (marked on the row
    // before the request leaves), records the outcome and returns it; under 2.x an accepted batch is consulted
    // once at once (a failure of that consultation leaves the row "P" and becomes a notice). An empty model
    // returns SemResposta. A row the authority rejected whose document did not change since is not sent again
    // (RejeicaoMantida, with the rejection's messages) unless pReenviarRejeitado.
    ResultadoTransmissao transmitir(double pIdEvento, bool pReenviarRejeitado = false);
    // Consults a protocol, records the outcome on row pIdEvento and returns it (SemResposta and nothing
    // recorded on the authority's MS0008).
    ResultadoTransmissao consultarProtocolo(const std::string& pNumeroProtocolo, double pIdEvento);
    // Settles row pIdEvento's attempt in flight by the authority's receipt query: Autorizado when the
    // authority holds the document sent (its Id), NaoRecebido when it does not (the row may be sent again).
    ResultadoTransmissao recuperarTentativa(double pIdEvento);

    // The ERP's integer forms: transmitir(...).status(); consultarProtocolo(...).status(), -1 when it failed.
    int enviarEvento(double pIdEvento);
    int consultar(const std::string& pNumeroProtocolo, double pIdEvento);

    // The model the event classes fill.
    TEventos& eventos();
    const TReinfConfiguracao& configuracao() const;
    // The web-service settings last read (hosts, CA bundle, time-outs).
    const ReinfWebServiceSettings& webServiceSettings() const;
    double idApuracaoReinf() const { return idApuracao_; }
    // The taxpayer identification sent in the batch: the digits of the company's cgc.
    const std::string& idContribuinte() const { return idContribuinte_; }

    // Database code -> enumerator with the same EFD-Reinf number (00 -> ct00, 22 -> ct22 ...). Throws for a
    // code outside the table.
    static TClassTrib tipoClassificacaoTributaria(int pTipo);
    // Database code -> suspension indicator with the same number (1, 2, 3, 4, 5, 8 ... 92). Throws for a code
    // outside the table.
    static TindSusp indicativoDeSuspencao(int pTipo);

private:
    TTransmissor();
    void avisar(const std::string& aviso) const;
    ResultadoTransmissao lerRecepcao(double pIdEvento, const std::string& pTipo) const;

    double idApuracao_ = 0;
    std::string idContribuinte_;
    std::string uf_;
    TReinfConfiguracao configuracao_;
    ReinfWebServiceSettings wsSettings_;
    std::unique_ptr<TEventos> eventos_;
    std::unique_ptr<TWebServices> webServices_;
    Aviso aviso_;
};

} // namespace kalvo::reinf
