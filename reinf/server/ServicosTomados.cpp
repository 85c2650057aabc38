/*
 * Groups the invoice items of an apuração's period into R-2010 events, creates the exclusion
 * events for authorised ones and releases the items of an excluded one. The link rows in
 * reinf_servicos_tomados tie these steps together: the computation skips an item that has a link,
 * and the release deletes links so that a later computation can take the items again. Each
 * operation opens its transaction before it reads and commits as its last statement.
 */
#include "reinf/server/ServicosTomados.h"

#include "db/TransactionGuard.h"
#include "reinf/server/ApuracaoReinf.h"
#include "reinf/server/EventoReinf.h"
#include "reinf/server/Exclusoes.h"
#include "reinf/server/InsercaoEmLote.h"

#include <map>
#include <utility>
#include <vector>

namespace kalvo::reinf {

void ServicosTomados::apurar(db::Database& db, const db::ProcParams& params) {
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());

    // Links go before their events, because the subquery finds them through the event rows: with
    // the events deleted first, it would match nothing. Links that name no event are removed as
    // well.
    db.execute("delete from kalvo_fis.reinf_servicos_tomados\n"
               " where id_reinf_apuracao = :id\n"
               "   and (id_reinf_evento is null\n"
               "        or id_reinf_evento in (select e.id_reinf_evento from kalvo_fis.reinf_evento e\n"
               "                                where e.id_reinf_apuracao = :id and e.tipo_evento = 'R2010'\n"
               "                                  and e.situacao_rfb = 'NE'))",
               {{"id", apuracao.id()}});
    EventoReinf::excluirNaoEnviados(db, apuracao.id(), "R2010");

    // Runs after the deletes so that the items they freed pass the "not exists" test again.
    auto itens = db.execute(
        "select ie.sequencial_item_entrada, ne.codigo_fornecedor, ne.codigo_empresa\n"
        "  from kalvo_mat.item_entrada ie\n"
        "  join kalvo_mat.nota_entrada ne on ne.sequencial_nota_entrada = ie.sequencial_nota_entrada\n"
        "  join kalvo_fis.empresa em on em.codigo_empresa = ne.codigo_empresa\n"
        " where substr(so_cnpj(em.cgc),1,8) = :raiz_cnpj\n"
        "   and ne.data_emissao >= :inicio and ne.data_emissao < :fim\n"
        "   and exists (select 1 from kalvo_mat.item_entrada ic\n"
        "                where ic.sequencial_nota_entrada = ne.sequencial_nota_entrada\n"
        "                  and ic.prev_possui_contribuicao = 1)\n"
        "   and not exists (select 1 from kalvo_fis.reinf_servicos_tomados st\n"
        "                    where st.sequencial_item_entrada = ie.sequencial_item_entrada)",
        apuracao.parametrosCompetencia(db));

    // The items come in no particular order: they are grouped here by provider and invoice company, in the order
    // of those keys that the events' keys follow; the order of the lines within an event does not matter.
    std::map<std::pair<double, double>, std::vector<double>> grupos;
    // Items of provider 5 for companies 1 and 2 fall under the keys (5,1) and (5,2), which makes
    // two events.
    for (const auto& r : itens.rows) grupos[{r[1].asDouble(), r[2].asDouble()}].push_back(r[0].asDouble());

    InsercaoEmLote linhas(db, "kalvo_fis.reinf_servicos_tomados",
                          {"id_reinf_apuracao", "id_reinf_evento", "sequencial_item_entrada"});
    const auto idsEventos = EventoReinf::criarVarios(db, apuracao.id(), "R2010", grupos.size());
    auto idEvento = idsEventos.begin();
    // Keys and groups advance together: criarVarios was asked for one key per group, so idEvento
    // moves once per group and not once per item. Without groups the loop never reads it.
    for (const auto& [chave, sequenciais] : grupos) {
        for (double sequencial : sequenciais) linhas.adicionar({apuracao.id(), *idEvento, sequencial});
        ++idEvento;
    }
    linhas.concluir();
    tx.commit();
}

void ServicosTomados::gerarExclusao(db::Database& db, const db::ProcParams& params) {
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());
    for (double idEvento : EventoReinf::autorizadosSemReferencia(db, apuracao.id(), "R2010"))
        EventoReinf::criar(db, apuracao.id(), "R9000", idEvento);
    tx.commit();
}

void ServicosTomados::liberarExcluido(db::Database& db, const db::ProcParams& params) {
    db::TransactionGuard tx(db);
    // Checked before the delete, since the links to remove are those of the event this returns,
    // not of the key received.
    auto excluido = Exclusoes::validarLiberacao(db, params["P_ID_REINF_EVENTO"].asDouble(), "R2010");
    db.execute("delete from kalvo_fis.reinf_servicos_tomados where id_reinf_evento = :id",
               {{"id", excluido.id}});
    tx.commit();
}

} // namespace kalvo::reinf
