#include "reinf/engine/RemessaEventos.h"

#include "db/Query.h"
#include "reinf/engine/FamiliaEvento.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

#include <algorithm>
#include <variant>

namespace kalvo::reinf {

RemessaEventos::RemessaEventos(double pIdApuracao, Andamento pAndamento, bool pReenviarRejeitados)
    : idApuracao_(pIdApuracao), andamento_(std::move(pAndamento)), reenviarRejeitados_(pReenviarRejeitados)
{
}

std::vector<double> RemessaEventos::pendentes(EnumTipoEvento pTipo) const
{
    auto q = TGenericReinf::getInstance().getDataSet(
        "select id_reinf_evento from kalvo_fis.reinf_evento\n"
        " where id_reinf_apuracao = :id_reinf_apuracao and tipo_evento = :tipo_evento\n"
        "   and situacao_rfb = 'NE' and tentativa_pendente = 0\n"
        " order by id_reinf_evento");
    q->param("id_reinf_apuracao") = idApuracao_;
    q->param("tipo_evento") = TGenericReinf::tipoEventoStr(pTipo);
    std::vector<double> ids;
    for (q->open(); !q->eof(); q->next())
        ids.push_back(q->field("id_reinf_evento").asDouble());
    return ids;
}

std::vector<double> RemessaEventos::tentativasPendentes() const
{
    auto q = TGenericReinf::getInstance().getDataSet(
        "select id_reinf_evento from kalvo_fis.reinf_evento\n"
        " where id_reinf_apuracao = :id_reinf_apuracao and tentativa_pendente = 1\n"
        " order by id_reinf_evento");
    q->param("id_reinf_apuracao") = idApuracao_;
    std::vector<double> ids;
    for (q->open(); !q->eof(); q->next())
        ids.push_back(q->field("id_reinf_evento").asDouble());
    return ids;
}

bool RemessaEventos::interromper()
{
    cancelada_ = cancelada_ || (andamento_.cancelar && andamento_.cancelar());
    return cancelada_;
}

void RemessaEventos::avancar(EnumTipoEvento pTipo)
{
    ++atual_;
    if (andamento_.progresso) {
        const char* rotulo = "";
        for (const auto& f : familiasEvento())
            if (f.tipo == pTipo)
                rotulo = f.rotulo;
        andamento_.progresso(atual_, std::max(previstos_, atual_), rotulo);
    }
}

bool RemessaEventos::continuar(EnumTipoEvento pTipo)
{
    if (interromper())
        return false;
    avancar(pTipo);
    return true;
}

bool RemessaEventos::enviarPendentes(EnumTipoEvento pTipo, const Carregador& pCarregar)
{
    TTransmissor& transmissor = TTransmissor::getInstance();
    const std::vector<double> ids = pendentes(pTipo);
    std::size_t proximo = 0;
    while (proximo < ids.size()) {
        if (interromper())
            return false;
        std::vector<TTransmissor::DocumentoPreparado> lote;
        while (proximo < ids.size() && lote.size() < transmissor.eventosPorLote()) {
            const double id = ids[proximo++];
            avancar(pTipo);
            transmissor.limparTransmissor();
            pCarregar(transmissor.eventos(), id);
            auto preparado = transmissor.preparar(id, reenviarRejeitados_);
            if (auto* semEnvio = std::get_if<ResultadoTransmissao>(&preparado)) {
                if (semEnvio->tipoEvento.empty())
                    semEnvio->tipoEvento = TGenericReinf::tipoEventoStr(pTipo);
                guardar(std::move(*semEnvio));
            } else {
                lote.push_back(std::get<TTransmissor::DocumentoPreparado>(std::move(preparado)));
            }
        }
        transmissor.limparTransmissor();
        for (ResultadoTransmissao& r : transmissor.transmitirLote(lote))
            guardar(std::move(r));
    }
    return true;
}

ResultadoTransmissao RemessaEventos::enviar(EnumTipoEvento pTipo, double pIdEvento, const Carregador& pCarregar)
{
    TTransmissor& transmissor = TTransmissor::getInstance();
    transmissor.limparTransmissor();
    pCarregar(transmissor.eventos(), pIdEvento);
    ResultadoTransmissao r = transmissor.transmitir(pIdEvento, reenviarRejeitados_);
    if (r.tipoEvento.empty())
        r.tipoEvento = TGenericReinf::tipoEventoStr(pTipo);
    guardar(r);
    return r;
}

void RemessaEventos::guardar(ResultadoTransmissao pResultado) { resultados_.push_back(std::move(pResultado)); }

}  // namespace kalvo::reinf
