#pragma once
#include <functional>
#include <string>
#include <vector>

#include "reinf/documents/TRetEnvioLote.h"

namespace kalvo::reinf {

class TLoteEventos;
class TWebServices;

// The batch send. Enviar() builds the batch of the signed event documents (in the model's order), posts
// it (2.x: REST, the HTTP status ignored; 1.x: SOAP ReceberLoteEventos, status 200-202 required), extracts
// the answer element and reads it into RetEnvioLote. Returns true; on any failure throws std::runtime_error
// "WebService: <SOAP action, or the URL for the REST service>\r\n- Inativo ou Inoperante tente novamente.
// \r\n<reason>", with the underlying error (HttpTransportError for the transport, the certificate's or the
// reader's error otherwise) nested in it (std::rethrow_if_nested reaches it). Each call starts by clearing the
// previous batch, answers and result.
// `antesDoPedido`, when given, receives the batch after it is built (Lote() already holds its text) and before the
// request leaves; an error it throws stops the send before anything is requested.
class TEnvioLote {
public:
    explicit TEnvioLote(TWebServices& owner) : owner_(owner) {}

    bool Enviar(const std::vector<std::string>& xmlsAssinados,
                const std::function<void(const TLoteEventos& lote)>& antesDoPedido = {});
    void Clear();

    const std::string& Lote() const { return lote_; }            // the batch text that was sent
    const std::string& RetornoWS() const { return retornoWS_; }  // the raw HTTP answer
    const std::string& RetWS() const { return retWS_; }          // the answer element's content
    const std::string& Msg() const { return msg_; }              // the success message
    const std::string& URL() const { return url_; }
    long StatusHttp() const { return statusHttp_; }
    TRetEnvioLote RetEnvioLote;

private:
    TWebServices& owner_;
    std::string lote_, retornoWS_, retWS_, msg_, url_;
    long statusHttp_ = 0;
};

}  // namespace kalvo::reinf
