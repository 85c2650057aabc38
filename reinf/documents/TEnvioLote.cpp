/*
 * Sends signed events as one batch and reads the authority's answer. Enviar builds the batch, lets
 * the caller see it, posts it as bare XML for 2.x or inside a SOAP envelope for 1.x, and parses
 * the reply into RetEnvioLote. Each stage is stored as it completes, so after a failure the
 * accessors show how far the call got.
 */
#include "reinf/documents/TEnvioLote.h"

#include <exception>
#include <stdexcept>

#include "reinf/documents/TLoteEventos.h"
#include "reinf/documents/TWebServices.h"
#include "reinf/documents/XmlTexto.h"

namespace kalvo::reinf {

void TEnvioLote::Clear()
{
    lote_.clear();
    retornoWS_.clear();
    retWS_.clear();
    msg_.clear();
    url_.clear();
    // Stays zero until an answer arrives, so zero after a failed send means no HTTP status was
    // obtained.
    statusHttp_ = 0;
    RetEnvioLote.Clear();
}

bool TEnvioLote::Enviar(const std::vector<std::string>& xmlsAssinados,
                        const std::function<void(const TLoteEventos& lote)>& antesDoPedido)
{
    Clear();
    const TWebServices::StatusGuard status(owner_, TStatusReinf::stEnvLoteEventos);
    const TReinfConexao& cx = owner_.Conexao();
    const bool v2 = TReinfEndpoints::ehVersao2(cx.layout);
    // Declared outside the try block because the handler puts it in the message; it is still empty
    // if resolving the URL throws.
    std::string servico;
    try {
        url_ = owner_.Endpoints().url(cx.homologacao, TReinfEndpoints::Servico::EnviarLoteEventos, cx.layout);
        servico = v2 ? url_ : cx.settings.namespaceRecepcaoV1 + "/ReceberLoteEventos";

        TLoteEventos lote(cx.layout, cx.idContribuinte, cx.settings.namespaceSchemas);
        for (const auto& xml : xmlsAssinados)
            lote.Adicionar(xml);
        lote_ = lote.Xml();
        // Last step before the network: the batch is complete and nothing has been sent. An
        // exception from the callback stops the send and is wrapped like any other failure.
        if (antesDoPedido)
            antesDoPedido(lote);

        HttpTransport::Pedido pedido;
        pedido.url = url_;
        if (v2) {
            // The XML declaration is added to the body only, not to lote_, because XML allows it
            // only at the very start of a document and the 1.x path embeds lote_ in an envelope.
            pedido.corpo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + lote_;
            pedido.contentType = "application/xml";
        } else {
            pedido.corpo = owner_.envelopeSoap("<v1:ReceberLoteEventos><v1:loteEventos>" + lote_ +
                                               "</v1:loteEventos></v1:ReceberLoteEventos>");
            pedido.contentType = "text/xml";
            pedido.soapAction = servico;
        }
        const auto resposta = owner_.requisitar(pedido);
        retornoWS_ = resposta.corpo;
        statusHttp_ = resposta.status;
        // For 2.x an error status is let through, and the answer is judged by whether it holds a
        // Reinf element.
        if (!v2 && (resposta.status < 200 || resposta.status > 202))
            throw HttpTransportError(0, resposta.status, url_, "O serviço respondeu com o status HTTP " +
                                                                   std::to_string(resposta.status) + ".",
                                     retornoWS_);
        owner_.verificarSchemasDisponiveis(retornoWS_);

        const char* elemento = v2 ? "Reinf" : "ReceberLoteEventosResult";
        bool encontrado = false;
        retWS_ = XmlTexto::conteudo(retornoWS_, elemento, &encontrado);
        if (!encontrado)
            throw HttpTransportError(0, resposta.status, url_,
                                     std::string("A resposta do serviço não contém o elemento ") + elemento + ".",
                                     retornoWS_);
        if (!RetEnvioLote.LerXml(retWS_))
            throw std::runtime_error(RetEnvioLote.Erro());

        msg_ = "Versão Layout: " + TReinfEndpoints::versaoTexto(cx.layout) + " \r\nAmbiente: " +
               (cx.homologacao ? "2" : "1") + " \r\nStatus Código: " + std::to_string(RetEnvioLote.Status.cdStatus) +
               " \r\nStatus Descrição: " + RetEnvioLote.Status.descRetorno + " \r\n";
        owner_.registrar(msg_);
        // True means the answer was read, not that the events were accepted; callers must look at
        // RetEnvioLote.Status for that.
        return true;
    } catch (const std::exception& e) {
        // Heads every failure in the block, local ones included; the actual cause is the last part
        // of the text and the nested exception.
        std::throw_with_nested(std::runtime_error("WebService: " + servico +
                                                  "\r\n- Inativo ou Inoperante tente novamente.\r\n" + e.what()));
    }
}

}  // namespace kalvo::reinf
