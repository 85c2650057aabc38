#include "reinf/engine/RemessaEventos.h"

#include "db/Query.h"
#include "reinf/engine/FamiliaEvento.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

#include <algorithm>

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

bool RemessaEventos::continuar(EnumTipoEvento pTipo)
{
    if (cancelada_ || (andamento_.cancelar && andamento_.cancelar())) {
        cancelada_ = true;
        return false;
    }
    ++atual_;
    if (andamento_.progresso) {
        const char* rotulo = "";
        for (const auto& f : familiasEvento())
            if (f.tipo == pTipo)
                rotulo = f.rotulo;
        andamento_.progresso(atual_, std::max(previstos_, atual_), rotulo);
    }
    return true;
}

bool RemessaEventos::enviarPendentes(EnumTipoEvento pTipo, const Carregador& pCarregar)
{
    for (double id : pendentes(pTipo)) {
        if (!continuar(pTipo))
            return false;
        enviar(pTipo, id, pCarregar);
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
