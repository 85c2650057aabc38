/*
 * Turns the lines typed on an apuração into unsent events, with one flow for families that differ
 * in table, key and grouping column. gerarEventos() checks the lines' companies, unties the lines
 * from unsent events, deletes those events, then walks the free lines in group order and creates
 * an event at each change of group. The steps share one transaction and depend on their order: the
 * untying finds its lines through the events that are deleted next.
 */
#include "reinf/server/LinhasDigitadas.h"

#include "db/DatabaseError.h"
#include "db/TransactionGuard.h"
#include "reinf/server/ApuracaoReinf.h"
#include "reinf/server/EventoReinf.h"

#include <string>

namespace kalvo::reinf {

using db::Value;

namespace {

struct Definicao {
    std::string tipo;
    std::string tabela;
    std::string chave;
    std::string grupo; // empty: one event per line
};

// R4080 is served by the return after the switch, which gives the function a result on each path.
Definicao definicao(LinhasDigitadas::Familia familia) {
    switch (familia) {
    case LinhasDigitadas::Familia::R2050:
        return {"R2050", "kalvo_fis.reinf_2050", "id_reinf_2050", ""};
    case LinhasDigitadas::Familia::R2060:
        return {"R2060", "kalvo_fis.reinf_2060", "id_reinf_2060", ""};
    case LinhasDigitadas::Familia::R4040:
        return {"R4040", "kalvo_fis.reinf_4040", "id_reinf_4040", "codigo_empresa"};
    case LinhasDigitadas::Familia::R4080:
        break;
    }
    return {"R4080", "kalvo_fis.reinf_4080", "id_reinf_4080", "id_entidade_fonte_pagadora"};
}

} // namespace

void LinhasDigitadas::gerarEventos(db::Database& db, const db::ProcParams& params, Familia familia) {
    const Definicao d = definicao(familia);
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());
    // Table and column names below come from definicao(), never from the caller.
    const std::string livres = " l.id_reinf_apuracao = :id\n"
                               "   and (l.id_reinf_evento is null\n"
                               "        or l.id_reinf_evento in (select e.id_reinf_evento from kalvo_fis.reinf_evento e\n"
                               "                                  where e.id_reinf_apuracao = :id and e.tipo_evento = :tipo\n"
                               "                                    and e.situacao_rfb = 'NE'))";
    db::Params chave{{"id", apuracao.id()}, {"tipo", Value(d.tipo)}};

    // The left join keeps lines whose company code is not registered, so an unknown code is caught
    // as well as a different CNPJ root.
    auto estranhas = db.execute("select min(l.codigo_empresa) from " + d.tabela + " l\n" +
                                    "  left join kalvo_fis.empresa em on em.codigo_empresa = l.codigo_empresa\n"
                                    " where" + livres + "\n"
                                    "   and (em.codigo_empresa is null or substr(so_cnpj(em.cgc),1,8) <> :raiz_cnpj)",
                                [&] {
                                    db::Params p = chave;
                                    p["raiz_cnpj"] = Value(apuracao.raizCnpj());
                                    return p;
                                }());
    // min() without group by returns one row even when no line matches, so front() exists; a null
    // lets the run go on.
    if (!estranhas.rows.front()[0].isNull())
        throw db::DatabaseError("A empresa " + estranhas.rows.front()[0].asString() + " informada nas linhas do " +
                                EventoReinf::tipoLegivel(d.tipo) +
                                " não é estabelecimento do contribuinte da apuração.");

    // After this a line free to be regrouped has a null id_reinf_evento, so the select below need
    // not look at the event's status.
    db.execute("update " + d.tabela + " set id_reinf_evento = null where " + d.chave + " in (select l." + d.chave +
                   " from " + d.tabela + " l where" + livres + ")",
               chave);
    EventoReinf::excluirNaoEnviados(db, apuracao.id(), d.tipo);

    // Without a grouping column the line's own key is the group; it differs on each line, which
    // yields one event per line.
    const std::string grupo = d.grupo.empty() ? d.chave : d.grupo;
    auto linhas = db.execute("select l." + d.chave + ", l." + grupo + " from " + d.tabela + " l\n" +
                                 " where l.id_reinf_apuracao = :id and l.id_reinf_evento is null\n"
                                 " order by l." + grupo + ", l." + d.chave,
                             {{"id", apuracao.id()}});
    bool primeiro = true;
    Value grupoAtual;
    double idEvento = 0;
    for (const auto& r : linhas.rows) {
        // Relies on the rows being sorted by group: codigo_empresa 1, 1, 2 creates two events, the
        // first shared by two lines. The flag forces an event for the first row, whatever an unset
        // Value compares equal to.
        if (primeiro || !(r[1] == grupoAtual)) {
            idEvento = EventoReinf::criar(db, apuracao.id(), d.tipo);
            grupoAtual = r[1];
            primeiro = false;
        }
        db.execute("update " + d.tabela + " set id_reinf_evento = :evento where " + d.chave + " = :linha",
                   {{"evento", idEvento}, {"linha", r[0].asDouble()}});
    }
    tx.commit();
}

} // namespace kalvo::reinf
