#pragma once

#include "db/DateTime.h"
#include "reinf/documents/ReinfTypes.h"
#include "reinf/documents/ReinfWebServiceSettings.h"
#include "reinf/documents/TEventos.h"
#include "reinf/documents/TReinfConfiguracao.h"

#include <memory>
#include <string>

namespace kalvo::reinf {

class TWebServices;

// The engine's single gateway to the tax authority: configures the document model and the web services for
// the company and environment of an apuração, sends whatever event the model holds, records the outcome on
// the event row through TGenericReinf, and consults a protocol later.
//
// One instance per process (getInstance); it works on TGenericReinf's attached database and reads its
// settings from it. Not thread-safe: two apurações cannot be transmitted at the same time.
// Failures are exceptions whose what() is the Portuguese text for the user:
//  - configurarTransmissor: missing NF-e parameters / certificate file, unreadable certificate;
//  - enviarEvento: signing, schema and transport errors propagate (the row is left as it was);
//    errors while reading the answer and in the follow-up consultation are swallowed;
//  - consultar: never throws for a failed consultation; it returns -1 and leaves the row untouched.
// The certificate password is held only while the certificate is loaded; it is never logged nor shown.
class TTransmissor {
public:
    static TTransmissor& getInstance();

    TTransmissor(const TTransmissor&) = delete;
    TTransmissor& operator=(const TTransmissor&) = delete;
    ~TTransmissor();

    // Reads the apuração/company/NF-e settings and the web-service settings, loads the certificate and
    // configures the model and the web services.
    void configurarTransmissor(double pIdApuracaoReinf);
    // Empties the event model (TEventos::Clear).
    void limparTransmissor();
    // Signs, validates and sends the events in the model and records the outcome on row pIdEvento.
    // -1 when nothing was sent or no status was read; otherwise the answer's status (0 authorised,
    // 1 rejected, 2 in processing), or the follow-up consultation's status when it read one (0 or more).
    int enviarEvento(double pIdEvento);
    // Consults a protocol and records the outcome on row pIdEvento; -1 when the consultation failed.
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

    // Left by the last enviarEvento; the closing-event classes read them.
    const std::string& ultimoProtocolo() const { return ultimoProtocolo_; }
    const std::string& ultimaMensagem() const { return ultimaMensagem_; }
    db::DateTime ultimaDataProcessamento() const { return ultimaData_; }

private:
    TTransmissor();

    double idApuracao_ = 0;
    std::string idContribuinte_;
    std::string uf_;
    TReinfConfiguracao configuracao_;
    ReinfWebServiceSettings wsSettings_;
    std::unique_ptr<TEventos> eventos_;
    std::unique_ptr<TWebServices> webServices_;
    std::string ultimoProtocolo_;
    std::string ultimaMensagem_;
    db::DateTime ultimaData_{};
};

} // namespace kalvo::reinf
