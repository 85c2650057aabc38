#pragma once

#include "db/DateTime.h"
#include "reinf/documents/ReinfTypes.h"
#include "reinf/documents/ReinfWebServiceSettings.h"
#include "reinf/documents/TEventos.h"
#include "reinf/documents/TReinfConfiguracao.h"
#include "reinf/engine/ResultadoTransmissao.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kalvo::reinf {

class TWebServices;

// The engine's single gateway to the tax authority: configures the document model and the web services for
// the company and environment of an apuração, prepares the documents the model holds as an event row's send,
// sends the prepared rows in one batch, consults a batch by its protocol, asks for the receipts of a send whose
// answer never came, and hands every outcome back, one ResultadoTransmissao per row, after RegistroResultado
// wrote it on the event row. The events of a batch are the apuração's taxpayer's (the batch names the company's
// CNPJ); an outcome goes to its row by the Id of the row's document.
//
// One instance per process (getInstance); it works on TGenericReinf's attached database and reads its
// settings from it. Not thread-safe: two apurações cannot be transmitted at the same time by one process.
// Failures are ErroReinf (the user's Portuguese text, a code and the cause):
//  - configurarTransmissor: missing NF-e parameters / certificate file, unreadable certificate, wrong password;
//  - preparar / transmitir: signing, schema and certificate errors before the request (nothing recorded);
//  - transmitirLote / transmitir: a request whose answer never came (time-out, dropped connection, unreadable
//    answer) leaves the attempt marked on every row of the batch (EnvioSemResposta): recuperarTentativa settles
//    each before anything is sent again. A refused batch is an outcome of each of its rows (Recusado), not an
//    error;
//  - consultarProtocolo / recuperarTentativa: a transport failure or an answer that cannot be read (a batch
//    status outside 0-3 included) throws and leaves the row exactly as it was.
// The certificate password is held only while the certificate is loaded; it is never logged nor shown.
class TTransmissor {
public:
    // Receives the service's informative notices (the success text of a send, the schemas-not-available
    // notice MS0030, a follow-up consultation that failed).
    using Aviso = std::function<void(const std::string& aviso)>;

    // One event row's documents, signed and validated as the row's next send, waiting for their batch.
    struct DocumentoPreparado {
        double idEvento = 0;
        std::string tipoEvento;              // "R2010"
        std::vector<std::string> assinados;  // the signed documents, in the model's order
        std::vector<std::string> ids;        // their Ids
        std::string hash;                    // the digest kept with the attempt (RegistroResultado::hashDocumento)
    };
    // A row of a batch to consult: its key, type and the Ids of the documents it sent (empty for a row whose
    // attempt kept none: then every event of the answer is the row's).
    struct LinhaLote {
        double idEvento = 0;
        std::string tipoEvento;
        std::vector<std::string> ids;
    };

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

    // How many events a batch takes at most (1 ... TLoteEventos::kMaximoEventos, which is the default); the
    // senders cut the pending rows by it. Throws for a value outside that range.
    void definirEventosPorLote(std::size_t pEventos);
    std::size_t eventosPorLote() const { return eventosPorLote_; }

    // Signs and validates the events in the model as row pIdEvento's next send (nothing is recorded) and returns
    // them; returns the row's outcome instead when it is not to be sent: SemResposta for an empty model,
    // RejeicaoMantida (with the rejection's messages) for a row the authority rejected whose document did not
    // change since, unless pReenviarRejeitado. A row sent again within the second of its previous send waits for
    // the next second, so that its document's Id is new.
    std::variant<DocumentoPreparado, ResultadoTransmissao> preparar(double pIdEvento, bool pReenviarRejeitado = false);
    // Sends the prepared rows (at most eventosPorLote, all of this apuração's taxpayer) in one batch: the attempt
    // is marked on every row before the request leaves (each row keeps the batch as it concerns the row: the
    // envelope with its own documents), the reception is recorded on every row, and under 2.x an accepted batch
    // is consulted once at once by its protocol (a failure of that consultation leaves the rows "P" and becomes a
    // notice). Returns the outcomes in the order of pLote; an empty pLote sends nothing.
    std::vector<ResultadoTransmissao> transmitirLote(const std::vector<DocumentoPreparado>& pLote);
    // preparar and transmitirLote for the model's events as row pIdEvento's batch of its own.
    ResultadoTransmissao transmitir(double pIdEvento, bool pReenviarRejeitado = false);
    // Consults a batch by its protocol, records each row's outcome (the batch's status, and the returned events
    // whose Id is one of the row's documents) and returns them in the order of pLinhas. Nothing is recorded
    // (SemResposta for every row) on the authority's MS0008; a row of a processed batch whose events the answer
    // does not return gets SemResposta (nothing recorded) too.
    std::vector<ResultadoTransmissao> consultarLote(const std::string& pNumeroProtocolo,
                                                    const std::vector<LinhaLote>& pLinhas);
    // The Ids of a row's last attempt as id_documento_envio keeps them (separated by blanks).
    static std::vector<std::string> idsDoEnvio(const std::string& pIdDocumentoEnvio);
    // consultarLote for row pIdEvento alone (its type and the Ids of its last attempt read from the row).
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
    std::vector<ResultadoTransmissao> lerRecepcao(const std::vector<DocumentoPreparado>& pLote,
                                                  const std::vector<std::string>& pEnviados) const;

    double idApuracao_ = 0;
    std::string idContribuinte_;
    std::string uf_;
    TReinfConfiguracao configuracao_;
    ReinfWebServiceSettings wsSettings_;
    std::unique_ptr<TEventos> eventos_;
    std::unique_ptr<TWebServices> webServices_;
    Aviso aviso_;
    std::size_t eventosPorLote_;
};

} // namespace kalvo::reinf
