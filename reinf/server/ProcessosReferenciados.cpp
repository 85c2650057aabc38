/*
 * Decides which suspensions need an R-1070 event by comparing a text built from their current
 * registration with the text stored beside earlier events. The unsent events of the apuração are
 * cleared first; then the cited suspensions and the earlier registrations of the CNPJ root are
 * read. Each cited suspension is matched in memory against those registrations and is either
 * skipped or given an event plus a companion row holding the new text. That stored text is what a
 * later run compares with, so its format links one run to the next.
 */
#include "reinf/server/ProcessosReferenciados.h"

#include "db/TransactionGuard.h"
#include "reinf/server/ApuracaoReinf.h"
#include "reinf/server/EventoReinf.h"

#include <string>

namespace kalvo::reinf {

using db::Value;

namespace {

// The registered data of a suspension as one text, written the same way on both backends.
std::string assinatura(const std::vector<Value>& linha) {
    // The loop starts at 1 because column 0 is the suspension's key, not registered data. The bar
    // after each value keeps neighbours apart: "1" and "23" give "1|23|", while "12" and "3" give
    // "12|3|". Texts already stored are compared with new ones, so a change of column order or
    // formatting would make registered suspensions look altered.
    std::string texto;
    for (std::size_t i = 1; i < linha.size(); ++i) {
        const Value& v = linha[i];
        texto += v.isDateTime() ? v.asDateTime().toDateString() : v.asString();
        texto += '|';
    }
    return texto;
}

} // namespace

void ProcessosReferenciados::apurar(db::Database& db, const db::ProcParams& params) {
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());
    const db::Params chave{{"id", apuracao.id()}};
    // These rows are found through their 'NE' events, so they must go while the events still
    // exist; once the events are deleted the subquery would find nothing.
    db.execute("delete from kalvo_fis.reinf_apuracao_processo\n"
               " where id_reinf_evento in (select e.id_reinf_evento from kalvo_fis.reinf_evento e\n"
               "                            where e.id_reinf_apuracao = :id and e.tipo_evento = 'R1070'\n"
               "                              and e.situacao_rfb = 'NE')",
               chave);
    EventoReinf::excluirNaoEnviados(db, apuracao.id(), "R1070");

    // The column order matters below: column 0 is the suspension's key, columns 1 to 12 form the
    // signature and column 13 is the process key. The IN over the union returns a suspension once,
    // however many lines cite it.
    auto citadas = db.execute(
        "select ps.id_reinf_processo_suspensao, pr.codigo_tipo_processo, pr.numero_processo, pr.inicio_validade,\n"
        "       pr.fim_validade, pr.codigo_autoria_da_acao, pr.uf_vara, pr.codigo_municipio, pr.id_vara,\n"
        "       ps.codigo_suspensao, ps.codigo_indicativo_suspensao, ps.data_decisao, ps.codigo_indicativo_deposito,\n"
        "       pr.id_reinf_processo\n"
        "  from kalvo_fis.reinf_processo_suspensao ps\n"
        "  join kalvo_fis.reinf_processo pr on pr.id_reinf_processo = ps.id_reinf_processo\n"
        " where ps.id_reinf_processo_suspensao in (\n"
        "       select iep.id_reinf_processo_suspensao from kalvo_mat.item_entrada_processo iep\n"
        "         join kalvo_fis.reinf_servicos_tomados st on st.sequencial_item_entrada = iep.sequencial_item_entrada\n"
        "        where st.id_reinf_apuracao = :id\n"
        "       union\n"
        "       select p.id_reinf_processo_suspensao from kalvo_fis.reinf_2050_processo p\n"
        "         join kalvo_fis.reinf_2050_comercializacao c on c.id_reinf_2050_comercializacao = p.id_reinf_2050_comercializacao\n"
        "         join kalvo_fis.reinf_2050 r on r.id_reinf_2050 = c.id_reinf_2050\n"
        "        where r.id_reinf_apuracao = :id\n"
        "       union\n"
        "       select p.id_reinf_processo_suspensao from kalvo_fis.reinf_2055_processo p\n"
        "         join kalvo_fis.reinf_2055_aquisicao q on q.id_reinf_2055_aquisicao = p.id_reinf_2055_aquisicao\n"
        "         join kalvo_fis.reinf_2055 r on r.id_reinf_2055 = q.id_reinf_2055\n"
        "        where r.id_reinf_apuracao = :id\n"
        "       union\n"
        "       select p.id_reinf_processo_suspensao from kalvo_fis.reinf_2060_processo p\n"
        "         join kalvo_fis.reinf_2060_atividade t on t.id_reinf_2060_atividade = p.id_reinf_2060_atividade\n"
        "         join kalvo_fis.reinf_2060 r on r.id_reinf_2060 = t.id_reinf_2060\n"
        "        where r.id_reinf_apuracao = :id)\n"
        " order by pr.id_reinf_processo, ps.id_reinf_processo_suspensao",
        chave);

    // Registrations of the CNPJ root, newest first.
    const std::string registros =
        "select ap.id_reinf_processo_suspensao, ap.assinatura, e.situacao_rfb, ps.id_reinf_processo\n"
        "  from kalvo_fis.reinf_apuracao_processo ap\n"
        "  join kalvo_fis.reinf_evento e on e.id_reinf_evento = ap.id_reinf_evento\n"
        "  join kalvo_fis.reinf_processo_suspensao ps on ps.id_reinf_processo_suspensao = ap.id_reinf_processo_suspensao\n"
        "  join kalvo_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
        " where substr(so_cnpj(em.cgc),1,8) = :raiz_cnpj and e.situacao_rfb in ('A','P')\n"
        " order by e.id_reinf_evento desc";
    // The matching loop relies on the descending event order of this result to recognise the
    // latest authorised registration.
    auto anteriores = db.execute(registros, {{"raiz_cnpj", Value(apuracao.raizCnpj())}});

    for (const auto& s : citadas.rows) {
        const double suspensao = s[0].asDouble();
        const double processo = s[13].asDouble();
        // The process key in the last column is left out, so the signature covers registered data
        // only.
        std::vector<Value> dados(s.begin(), s.end() - 1);
        const std::string atual = assinatura(dados);

        bool pendente = false, registrada = false, igual = false, processoRegistrado = false;
        for (const auto& r : anteriores.rows) {
            const bool autorizado = r[2].asString() == "A";
            // This test comes before the suspension filter because an authorised event for a
            // sibling suspension also registers the process. If suspension 70 of process 7 is
            // authorised, new suspension 71 of process 7 goes out as 'A'; with no authorised
            // suspension of process 7 it would be 'I'.
            if (autorizado && r[3].asDouble() == processo) processoRegistrado = true;
            if (r[0].asDouble() != suspensao) continue;
            if (!autorizado) {
                // A pending row blocks the suspension wherever it stands in the list, so the loop
                // runs to the end instead of stopping at the first authorised match.
                pendente = true;
            } else if (!registrada) {
                registrada = true; // the newest authorised registration decides
                // Older signatures are ignored. If the data went from X to Y and is now X again,
                // the newest text is Y, so the comparison fails and a new event is created.
                igual = r[1].asString() == atual;
            }
        }
        if (pendente || (registrada && igual)) continue;

        double idEvento = EventoReinf::criar(db, apuracao.id(), "R1070");
        // The event is created first because this row carries its id. In tipo_operacao the letter
        // 'A' marks an alteration, unlike the 'A' of situacao_rfb, which marks an authorised
        // event.
        db.execute("insert into kalvo_fis.reinf_apuracao_processo\n"
                   "  (id_reinf_evento, id_reinf_processo_suspensao, tipo_operacao, assinatura)\n"
                   "values (:evento, :suspensao, :operacao, :assinatura)",
                   {{"evento", idEvento},
                    {"suspensao", suspensao},
                    {"operacao", Value(processoRegistrado ? "A" : "I")},
                    {"assinatura", Value(atual)}});
    }
    tx.commit();
}

} // namespace kalvo::reinf
