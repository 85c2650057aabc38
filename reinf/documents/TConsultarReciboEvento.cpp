/*
 * Looks up the receipts of events by their key and returns them as plain records. Consultar builds
 * the URL from path segments, sends the request through the owner, checks the status block of the
 * answer and only then collects the events. The URL and raw body stay in the object for diagnosis
 * until the next call, even when it throws.
 */
#include "reinf/documents/TConsultarReciboEvento.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <stdexcept>

#include "reinf/documents/RetornoXml.h"
#include "reinf/documents/TWebServices.h"

namespace kalvo::reinf {

std::vector<TConsultarReciboEvento::Evento> TConsultarReciboEvento::Consultar(const std::string& evento,
                                                                           const std::vector<std::string>& parametros)
{
    url_.clear();
    retornoWS_.clear();
    const TWebServices::StatusGuard status(owner_, TStatusReinf::stConsultar);
    try {
        const TReinfConexao& cx = owner_.Conexao();
        // The query is a REST service of the 2.x model: its address is under the 2.x consultation URL whatever
        // the layout configured.
        url_ = owner_.Endpoints().url(cx.homologacao, TReinfEndpoints::Servico::ConsultarLoteEventos, 6) +
               "/reciboevento/" + HttpTransport::segmentoDeCaminho(evento, "Tipo de evento");
        // Order matters, since each parameter becomes one path segment: R2010 with 1, 12345678 and
        // 2024-01 ends in /reciboevento/R2010/1/12345678/2024-01.
        for (const auto& p : parametros)
            url_ += "/" + HttpTransport::segmentoDeCaminho(p, "Parâmetro");
        HttpTransport::Pedido pedido;
        pedido.url = url_;
        pedido.contentType = "application/xml";
        const auto resposta = owner_.requisitar(pedido);
        retornoWS_ = resposta.corpo;

        const RetornoXml xml(retornoWS_);
        // Hides the StatusGuard of the same name, which stays alive until the function returns.
        // The HTTP status is not tested, so an error page is caught by its lack of ideStatus.
        const xmlNode* status = RetornoXml::find(xml.root(), "ideStatus");
        if (!status)
            throw HttpTransportError(0, resposta.status, url_,
                                     "A resposta do serviço não contém o elemento ideStatus.", retornoWS_);
        // 0 no event of that key, 1 one or more, 3 the query itself failed.
        const std::string cd = RetornoXml::text(status, "cdRetorno");
        // A missing or empty code is refused too, as it equals neither value. Each occurrence adds
        // its own line to the reason.
        if (cd != "0" && cd != "1") {
            std::string motivo = "A Receita não atendeu à consulta de recibo (" + cd + " - " +
                                 RetornoXml::text(status, "descRetorno") + ")";
            for (const xmlNode* o : RetornoXml::findAll(status, "regOcorrs"))
                motivo += "\r\n" + RetornoXml::text(o, "dscResp") + " " + RetornoXml::text(o, "localErroAviso");
            throw std::runtime_error(motivo);
        }
        std::vector<Evento> eventos;
        // With no evento elements the result is an empty vector, which means nothing was found and
        // is not an error.
        for (const xmlNode* e : RetornoXml::findAll(xml.root(), "evento")) {
            Evento ev;
            ev.id = RetornoXml::idAttribute(e);
            ev.protocolo = RetornoXml::text(e, "nrProtocolo");
            ev.recibo = RetornoXml::text(e, "nrRecibo");
            ev.situacao = RetornoXml::text(e, "situacaoEvento");
            ev.dataRecebimento = RetornoXml::text(e, "dtHoraRecebimento");
            eventos.push_back(std::move(ev));
        }
        return eventos;
    } catch (const std::exception& e) {
        std::throw_with_nested(std::runtime_error(std::string("\r\n") + e.what()));
    }
}

}  // namespace kalvo::reinf
