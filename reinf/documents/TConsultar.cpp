/*
 * Queries the outcome of a protocol and keeps the raw answer, the extracted part and the parsed
 * results for the accessors. Consultar clears the old results, stores the protocol and picks the
 * REST or the SOAP path by the configured layout. Both paths send through the owner, store the raw
 * body before judging it, and then parse. A failure therefore leaves the URL and whatever body had
 * arrived readable until the next call.
 */
#include "reinf/documents/TConsultar.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <stdexcept>

#include "reinf/documents/TWebServices.h"
#include "reinf/documents/XmlTexto.h"

namespace kalvo::reinf {

// Leaves protocolo_ alone, so Protocolo() still names the last query after a clear. References
// handed out by the RetConsulta accessors see their objects emptied here.
void TConsultar::Clear()
{
    retornoWS_.clear();
    retWS_.clear();
    url_.clear();
    RetEnvioLote.Clear();
    r5011_.Clear();
    r9011_.Clear();
    r9015_.Clear();
}

const TRetConsulta& TConsultar::RetConsulta_R5011() const
{
    if (TReinfEndpoints::ehVersao2(owner_.Conexao().layout))
        throw std::runtime_error("Propriedade RetConsulta disponível apenas até a versão 1_05_01, utilize a "
                                 "RetConsulta_R9011 para versões posteriores");
    return r5011_;
}

bool TConsultar::Consultar(const std::string& protocolo)
{
    Clear();
    const TWebServices::StatusGuard status(owner_, TStatusReinf::stConsultar);
    protocolo_ = protocolo;
    try {
        if (TReinfEndpoints::ehVersao2(owner_.Conexao().layout))
            consultarV2();
        else
            consultarV1();
        return true;
    } catch (const std::exception& e) {
        // Must run inside the handler, because throw_with_nested captures the exception being
        // handled; callers unwrap it to reach an HttpTransportError and its status.
        std::throw_with_nested(std::runtime_error(std::string("\r\n") + e.what()));
    }
}

void TConsultar::consultarV2()
{
    const TReinfConexao& cx = owner_.Conexao();
    url_ = owner_.Endpoints().url(cx.homologacao, TReinfEndpoints::Servico::ConsultarLoteEventos, cx.layout) +
           "/lotes/" + HttpTransport::segmentoDeCaminho(protocolo_, "Protocolo");
    HttpTransport::Pedido pedido;
    pedido.url = url_;
    pedido.contentType = "application/xml";
    const auto resposta = owner_.requisitar(pedido);
    retornoWS_ = resposta.corpo;
    owner_.verificarSchemasDisponiveis(retornoWS_);

    bool encontrado = false;
    const std::string conteudo = XmlTexto::conteudo(retornoWS_, "retornoLoteEventosAssincrono", &encontrado);
    if (!encontrado)
        throw HttpTransportError(0, resposta.status, url_,
                                 "A resposta do serviço não contém o elemento retornoLoteEventosAssincrono.",
                                 retornoWS_);
    // conteudo yields only what lies between the tags, so the element is put back to give LerXml a
    // single root. The new tag carries none of the original's attributes.
    retWS_ = "<retornoLoteEventosAssincrono>" + conteudo + "</retornoLoteEventosAssincrono>";
    if (!RetEnvioLote.LerXml(retWS_))
        throw std::runtime_error(RetEnvioLote.Erro());
    for (const auto& ev : RetEnvioLote.evento) {
        if (ev.XML.empty())
            continue;
        TRetConsulta* alvo = nullptr;
        // Matching the closing tag works whatever attributes the opening one has, but only for
        // unprefixed names. Other events leave alvo null and stay in RetEnvioLote only.
        if (ev.XML.find("</evtRetCons>") != std::string::npos)
            alvo = &r9015_;
        else if (ev.XML.find("</evtTotalContrib>") != std::string::npos)
            alvo = &r9011_;
        if (alvo && !alvo->LerXml(ev.XML))
            throw std::runtime_error(alvo->Erro());
    }
}

void TConsultar::consultarV1()
{
    const TReinfConexao& cx = owner_.Conexao();
    url_ = owner_.Endpoints().url(cx.homologacao, TReinfEndpoints::Servico::ConsultarLoteEventos, cx.layout);
    const bool fechamento2099 = TReinfEndpoints::versaoTexto(cx.layout) == "1_05_01";
    // Fourteen characters mean a CNPJ, sent as type 1 with its first eight digits:
    // "12345678000195" goes out as "12345678". Any other length goes out whole as type 2.
    const bool cnpj = cx.idContribuinte.size() == 14;
    const std::string tp = cnpj ? "1" : "2";
    const std::string nr = XmlTexto::escapar(cnpj ? cx.idContribuinte.substr(0, 8) : cx.idContribuinte);
    // This one name forms the opening tag, the closing tag and the SOAPAction, which therefore
    // always agree.
    const std::string operacao = fechamento2099 ? "ConsultaResultadoFechamento2099" : "ConsultaInformacoesConsolidadas";
    std::string corpo = "<v1:" + operacao + ">";
    if (fechamento2099)
        corpo += "<v1:tpInsc>" + tp + "</v1:tpInsc><v1:nrInsc>" + nr + "</v1:nrInsc>";
    else
        corpo += "<v1:tipoInscricaoContribuinte>" + tp + "</v1:tipoInscricaoContribuinte><v1:numeroInscricaoContribuinte>" +
                 nr + "</v1:numeroInscricaoContribuinte>";
    corpo += "<v1:numeroProtocoloFechamento>" + XmlTexto::escapar(protocolo_) + "</v1:numeroProtocoloFechamento></v1:" +
             operacao + ">";

    HttpTransport::Pedido pedido;
    pedido.url = url_;
    pedido.corpo = owner_.envelopeSoap(corpo);
    pedido.contentType = "text/xml";
    pedido.soapAction = cx.settings.namespaceConsultaV1 + "/" + operacao;
    const auto resposta = owner_.requisitar(pedido);
    retornoWS_ = resposta.corpo;
    // Only 200 to 202 pass here, unlike the 2.x path, which judges the body alone. The body is
    // already stored, so the exception can carry it.
    if (resposta.status < 200 || resposta.status > 202)
        throw HttpTransportError(0, resposta.status, url_,
                                 "O serviço respondeu com o status HTTP " + std::to_string(resposta.status) + ".",
                                 retornoWS_);
    owner_.verificarSchemasDisponiveis(retornoWS_);
    // The two operations are read at different depths: the Response element for one, the Result
    // element for the other.
    const std::string elemento =
        fechamento2099 ? "ConsultaResultadoFechamento2099Response" : "ConsultaInformacoesConsolidadasResult";
    bool encontrado = false;
    retWS_ = XmlTexto::conteudo(retornoWS_, elemento, &encontrado);
    if (!encontrado)
        throw HttpTransportError(0, resposta.status, url_, "A resposta do serviço não contém o elemento " + elemento + ".",
                                 retornoWS_);
    // Only the R-5011 object is filled on this path; RetEnvioLote, R-9011 and R-9015 stay as Clear
    // left them.
    if (!r5011_.LerXml(retWS_))
        throw std::runtime_error(r5011_.Erro());
}

}  // namespace kalvo::reinf
