/*
 * Builds the R-2010 documents of one apuração from purchase invoices and hands them to the
 * transmission code. Sending goes event by event: enviar passes a callback to RemessaEventos,
 * which calls carregarEvento with the model and an event key; that finds the provider and invoice
 * company behind the event and lets carregar fill the model's R2010 list. The two public
 * carregarDados overloads reach the same carregar without an event key, so they load the unsent
 * events of the provider and company given. The rows read here are those the server package
 * computes, so apurarEvento has to run before there is anything to load.
 */
#include "reinf/engine/TEvento2010.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

#include <map>
#include <vector>

namespace kalvo::reinf {

namespace {

using L = LeitorEvento;

// The statements of one provider start from the provider's invoices (index on nota_entrada.codigo_fornecedor) and
// reach the apuração's service lines item by item. The unary plus on st.id_reinf_apuracao keeps SQLite's planner,
// which has no statistics, from walking every service line of the apuração for each provider instead; PostgreSQL
// reads it as the same number.
// Process values of each item, summed per item and kind before they meet the item, so that an item with
// several process rows counts once; only the provider's items in the invoice company are summed, and only rows
// whose suspension and process exist: the ones the event's process lists name, which its totals must match.
// (A grouped derived table is not narrowed by the outer filter: over every process row of the ERP it would be
// summed again.)
const char* const kProcessosPorItem =
    "  left join (select x.sequencial_item_entrada,\n"
    "                    sum(case when x.tipo = 'P' then x.valor else 0 end) valor_p,\n"
    "                    sum(case when x.tipo = 'A' then x.valor else 0 end) valor_a\n"
    "               from kalvo_mat.item_entrada_processo x\n"
    "               join kalvo_mat.item_entrada xi on xi.sequencial_item_entrada = x.sequencial_item_entrada\n"
    "               join kalvo_fis.reinf_processo_suspensao s\n"
    "                 on s.id_reinf_processo_suspensao = x.id_reinf_processo_suspensao\n"
    "               join kalvo_fis.reinf_processo p on p.id_reinf_processo = s.id_reinf_processo\n"
    "               join kalvo_mat.nota_entrada xn on xn.sequencial_nota_entrada = xi.sequencial_nota_entrada\n"
    "              where xn.codigo_fornecedor = :codigo_fornecedor and xn.codigo_empresa = :codigo_empresa\n"
    "              group by x.sequencial_item_entrada) pr\n"
    "    on pr.sequencial_item_entrada = ie.sequencial_item_entrada\n";

// Processes of one kind ('P' principal, 'A' additional) of the items the apuração links.
std::string processosRetencao(const std::string& tipo, const std::string& sufixo, const std::string& cod,
                              const std::string& valor) {
    // Builds one row per process and suspension code, so two items of 50 and 30 under the same
    // suspension come out as a single 80. The case turns process type 1 or 2 into the zero-based
    // position 0 or 1 that L::posicao expects, and any other type into null. The kind is written
    // straight into the SQL text, and sufixo, cod and valor become column aliases, so callers pass
    // fixed literals and must read the fields under exactly those names.
    return "select case pr.codigo_tipo_processo when 1 then 0 when 2 then 1 end tp_ProcRet" + sufixo + ",\n"
           "       pr.numero_processo nr_ProcRet" + sufixo + ",\n"
           "       ps.codigo_suspensao " + cod + ",\n"
           "       sum(iep.valor) " + valor + "\n"
           "  from kalvo_fis.reinf_servicos_tomados st\n"
           "  join kalvo_mat.item_entrada_processo iep on st.sequencial_item_entrada = iep.sequencial_item_entrada\n"
           "  join kalvo_fis.reinf_processo_suspensao ps\n"
           "    on iep.id_reinf_processo_suspensao = ps.id_reinf_processo_suspensao\n"
           "  join kalvo_fis.reinf_processo pr on ps.id_reinf_processo = pr.id_reinf_processo\n"
           "  join kalvo_mat.item_entrada ie on iep.sequencial_item_entrada = ie.sequencial_item_entrada\n"
           "  join kalvo_mat.nota_entrada ne on ie.sequencial_nota_entrada = ne.sequencial_nota_entrada\n"
           " where iep.tipo = '" + tipo + "'\n"
           "   and +st.id_reinf_apuracao = :id_reinf_apuracao\n"
           "   and ne.codigo_fornecedor = :codigo_fornecedor\n"
           "   and ne.codigo_empresa = :codigo_empresa\n"
           " group by pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao\n"
           " order by pr.numero_processo, ps.codigo_suspensao";
}

// Sets the three parameters that the header, invoice, service type and process statements have in
// common, so a new statement here has to use the same names. All three arguments are doubles:
// swapping provider, apuração and company would still compile and would simply select other rows.
void vincular(db::Query& q, double fornecedor, double apuracao, double empresa) {
    q.param("codigo_fornecedor") = fornecedor;
    q.param("id_reinf_apuracao") = apuracao;
    q.param("codigo_empresa") = empresa;
}

} // namespace

void TEvento2010::apurarEvento() {
    L::executarPacote("APURARSERVICOSTOMADOS", FIdReinfApuracao);
}

void TEvento2010::gerarEventoExclusao() {
    L::executarPacote("GERAREVENTOEXCLUSAOR2010", FIdReinfApuracao);
}

// The singleton answers with a number rather than a flag; only a value above zero counts as
// authorised.
bool TEvento2010::EventoAutorizado() const {
    return TGenericReinf::getInstance().eventoAutorizadoNaReceita(teR2010, FIdReinfApuracao) > 0;
}

// FIdEvento is set before the load, so IdEvento() already names the event in hand if loading it
// throws. After the call it keeps the last event passed to the callback, or its former value when
// nothing was pending.
void TEvento2010::enviar() {
    RemessaEventos(FIdReinfApuracao).enviarPendentes(teR2010, [this](TEventos& eventos, double idEvento) {
        FIdEvento = idEvento;
        carregarEvento(eventos, idEvento);
    });
}

// Fills the transmitter's own shared model, so what the R2010 list there held before is replaced.
void TEvento2010::carregarDados(double pCodigoFornecedor, double pIdApuracao, double pCodigoEmpresa) {
    carregarDados(TTransmissor::getInstance().eventos(), pCodigoFornecedor, pIdApuracao, pCodigoEmpresa);
}

// Finds provider and company through the event's items and their invoices. The join yields a row
// per item, but only the first is used; the order by makes that choice repeatable. The state 'NE'
// is tested here and again in the header statement of carregar.
void TEvento2010::carregarEvento(TEventos& pEventos, double pIdEvento) {
    auto chave = L::chavesDoEvento(
        "select n.codigo_fornecedor, n.codigo_empresa\n"
        "  from kalvo_fis.reinf_servicos_tomados s\n"
        "  join kalvo_fis.reinf_evento e on e.id_reinf_evento = s.id_reinf_evento\n"
        "  join kalvo_mat.item_entrada i on s.sequencial_item_entrada = i.sequencial_item_entrada\n"
        "  join kalvo_mat.nota_entrada n on i.sequencial_nota_entrada = n.sequencial_nota_entrada\n"
        " where s.id_reinf_evento = :id_reinf_evento\n"
        "   and e.situacao_rfb = 'NE'\n"
        " order by n.codigo_fornecedor, n.codigo_empresa",
        pIdEvento);
    // Cleared before the test for rows, so that an event that is already sent or has no items
    // leaves an empty list and not the document of the previous event.
    pEventos.ReinfEventos.R2010.Clear();
    if (chave->eof()) return;
    // The key statement does not look at the apuração. Passing FIdReinfApuracao lets the header
    // statement do so, and an event of another apuração then yields no document.
    carregar(pEventos, L::valor(chave->field("codigo_fornecedor")), FIdReinfApuracao,
             L::valor(chave->field("codigo_empresa")), db::Value(pIdEvento));
}

void TEvento2010::carregarDados(TEventos& pEventos, double pCodigoFornecedor, double pIdApuracao,
                                double pCodigoEmpresa) {
    // The empty value leaves out the event filter, so every unsent event of this provider and
    // company in the apuração gets a document.
    carregar(pEventos, pCodigoFornecedor, pIdApuracao, pCodigoEmpresa, {});
}

// Works in three stages: open the header, one row per event; read all service types into a map by
// invoice; then, for each header row, add a document and run the invoice and process statements
// for it. The service types must be complete before the loop, because the invoices look them up
// there.
void TEvento2010::carregar(TEventos& pEventos, double pCodigoFornecedor, double pIdApuracao, double pCodigoEmpresa,
                           const db::Value& pIdEvento) {
    // Grouping by event gives one row per document, with the amounts summed over its linked items.
    // The process values arrive already summed per item, so joining them does not multiply
    // ie.valor_total: an item of 1000 with two process rows still adds 1000. Two companies are
    // involved: em belongs to the apuração, while em_nt is the invoice's company and supplies the
    // establishment number.
    auto cab = L::consulta(
        "select " + L::colunasCabecalho() + ",\n"
        "       0 tp_InscEstab,\n"
        "       so_cnpj(em_nt.cgc) nr_InscEstab,\n"
        "       0 ind_Obra,\n"
        "       so_cnpj(f.cgc) cnpj_Prestador,\n"
        "       sum(ie.valor_total) vlr_TotalBruto,\n"
        "       sum(ie.prev_base_calculo) vlr_TotalBaseRet,\n"
        "       sum(coalesce(ie.prev_retencao_principal,0) - coalesce(ie.prev_retencao_subcontratado,0))\n"
        "         vlr_TotalRetPrinc,\n"
        "       sum(ie.prev_retencao_adicional) vlr_TotalRetAdic,\n"
        "       sum(coalesce(pr.valor_p,0)) vlr_TotalNRetPrinc,\n"
        "       sum(coalesce(pr.valor_a,0)) vlr_TotalNRetAdic,\n"
        "       f.previdencia_sobre_receita_bru ind_CPRB\n"
        "  from kalvo_fis.reinf_apuracao a\n"
        "  join kalvo_fis.reinf_servicos_tomados st on a.id_reinf_apuracao = +st.id_reinf_apuracao\n"
        "  join kalvo_fis.reinf_evento e\n"
        "    on +st.id_reinf_apuracao = e.id_reinf_apuracao and st.id_reinf_evento = e.id_reinf_evento\n"
        "  join kalvo_mat.item_entrada ie on st.sequencial_item_entrada = ie.sequencial_item_entrada\n" +
        std::string(kProcessosPorItem) +
        "  join kalvo_mat.nota_entrada ne on ie.sequencial_nota_entrada = ne.sequencial_nota_entrada\n"
        "  join kalvo_mat.fornecedor f on ne.codigo_fornecedor = f.codigo_fornecedor\n"
        "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
        "  join kalvo_fis.empresa em_nt on ne.codigo_empresa = em_nt.codigo_empresa\n"
        " where e.situacao_rfb = 'NE'\n"
        "   and a.id_reinf_apuracao = :id_reinf_apuracao\n"
        "   and ne.codigo_fornecedor = :codigo_fornecedor\n"
        "   and ne.codigo_empresa = :codigo_empresa\n" +
        std::string(pIdEvento.isNull() ? "" : "   and e.id_reinf_evento = :id_reinf_evento\n") +
        " group by e.id_reinf_evento, a.tipo_apuracao, e.numero_recibo, a.data_inicial, a.ambiente, em.cgc, f.cgc,\n"
        "          f.previdencia_sobre_receita_bru, f.codigo_fornecedor, em_nt.cgc\n"
        " order by e.id_reinf_evento");
    vincular(*cab, pCodigoFornecedor, pIdApuracao, pCodigoEmpresa);
    // The placeholder exists in the SQL only when pIdEvento is not null, so this condition has to
    // stay the same as the one that adds the filter line to the text.
    if (!pIdEvento.isNull()) cab->param("id_reinf_evento") = pIdEvento;
    cab->open();

    // One row per invoice, its gross value summed over the items linked to the apuração: linked
    // items of 100 and 50 give 150. The invoice's internal key is part of the grouping, which
    // keeps apart invoices that share series, number and date, and it is also the key for finding
    // the service types.
    auto nfs = L::consulta(
        "select ne.serie, ne.nota_entrada num_Docto, ne.data_emissao dt_EmissaoNF,\n"
        "       sum(ie.valor_total) vlr_Bruto, '' obs, ne.sequencial_nota_entrada\n"
        "  from kalvo_mat.nota_entrada ne\n"
        "  join kalvo_mat.item_entrada ie on ne.sequencial_nota_entrada = ie.sequencial_nota_entrada\n"
        "  join kalvo_mat.fornecedor f on ne.codigo_fornecedor = f.codigo_fornecedor\n"
        "  join kalvo_fis.reinf_servicos_tomados st on st.sequencial_item_entrada = ie.sequencial_item_entrada\n"
        " where +st.id_reinf_apuracao = :id_reinf_apuracao\n"
        "   and ne.codigo_fornecedor = :codigo_fornecedor\n"
        "   and ne.codigo_empresa = :codigo_empresa\n"
        " group by ne.serie, ne.nota_entrada, ne.data_emissao, ne.sequencial_nota_entrada\n"
        " order by ne.nota_entrada, ne.sequencial_nota_entrada");
    // The service types of every invoice the event lists, in one statement (one per invoice cost a round trip
    // each), with the same process sums as the header.
    auto tpServ = L::consulta(
        "select ne.sequencial_nota_entrada, cs.codigo tp_Servico,\n"
        "       sum(ie.prev_base_calculo) vlr_BaseRet,\n"
        "       sum(ie.prev_retencao_principal) vlr_Retencao,\n"
        "       sum(ie.prev_retencao_subcontratado) vlr_RetSub,\n"
        "       sum(coalesce(pr.valor_p,0)) vlr_NRetPrinc,\n"
        "       sum(ie.prev_base_15_anos) vlr_Servicos15,\n"
        "       sum(ie.prev_base_20_anos) vlr_Servicos20,\n"
        "       sum(ie.prev_base_25_anos) vlr_Servicos25,\n"
        "       sum(round(coalesce(ie.prev_base_15_anos,0) * coalesce(ie.prev_aliquota_15_anos,0) / 100\n"
        "               + coalesce(ie.prev_base_20_anos,0) * coalesce(ie.prev_aliquota_20_anos,0) / 100\n"
        "               + coalesce(ie.prev_base_25_anos,0) * coalesce(ie.prev_aliquota_25_anos,0) / 100, 2))\n"
        "         vlr_Adicional,\n"
        "       sum(coalesce(pr.valor_a,0)) vlr_NRetAdic\n"
        "  from kalvo_mat.nota_entrada ne\n"
        "  join kalvo_mat.fornecedor f on ne.codigo_fornecedor = f.codigo_fornecedor\n"
        "  join kalvo_mat.item_entrada ie on ne.sequencial_nota_entrada = ie.sequencial_nota_entrada\n"
        "  join kalvo_fis.v_reinf_classificacao_servicos cs on ie.codigo_tipo_servico = cs.codigo\n" +
        std::string(kProcessosPorItem) +
        " where ie.prev_possui_contribuicao = 1\n"
        "   and ne.codigo_fornecedor = :codigo_fornecedor\n"
        "   and ne.codigo_empresa = :codigo_empresa\n"
        "   and exists (select 1 from kalvo_fis.reinf_servicos_tomados st\n"
        "                 join kalvo_mat.item_entrada si on si.sequencial_item_entrada = st.sequencial_item_entrada\n"
        "                where +st.id_reinf_apuracao = :id_reinf_apuracao\n"
        "                  and si.sequencial_nota_entrada = ne.sequencial_nota_entrada)\n"
        " group by ne.sequencial_nota_entrada, cs.codigo\n"
        " order by ne.sequencial_nota_entrada, cs.codigo");
    // Bound and opened once, outside the header loop, since the result is kept in memory. The
    // exists clause tests for a link without joining it, so an invoice with several linked items
    // does not have its sums multiplied.
    vincular(*tpServ, pCodigoFornecedor, pIdApuracao, pCodigoEmpresa);
    tpServ->open();
    // Keyed by the invoice's internal key, not its printed number. Each vector keeps the
    // statement's order, by service code, and that becomes the order in the document.
    std::map<long long, std::vector<TevtServTom::TinfoTpServCollectionItem>> tiposPorNota;
    for (; !tpServ->eof(); tpServ->next()) {
        // The first row of an invoice creates its vector. The reference is good only until the
        // next emplace_back on the same vector, so it must not be kept beyond this pass.
        auto& tp = tiposPorNota[L::inteiroLongo(tpServ->field("sequencial_nota_entrada"))].emplace_back();
        tp.tpServico = L::texto(tpServ->field("tp_Servico"));
        tp.vlrBaseRet = L::valor(tpServ->field("vlr_BaseRet"));
        tp.vlrRetencao = L::valor(tpServ->field("vlr_Retencao"));
        tp.vlrRetSub = L::valor(tpServ->field("vlr_RetSub"));
        tp.vlrNRetPrinc = L::valor(tpServ->field("vlr_NRetPrinc"));
        tp.vlrServicos15 = L::valor(tpServ->field("vlr_Servicos15"));
        tp.vlrServicos20 = L::valor(tpServ->field("vlr_Servicos20"));
        tp.vlrServicos25 = L::valor(tpServ->field("vlr_Servicos25"));
        // Rounded to two decimals per item, after adding the three bands, and only then summed.
        // Two items with a base of 100.10 at 4 per cent give 4.00 + 4.00 = 8.00, whereas rounding
        // the sum of 8.008 would give 8.01.
        tp.vlrAdicional = L::valor(tpServ->field("vlr_Adicional"));
        tp.vlrNRetAdic = L::valor(tpServ->field("vlr_NRetAdic"));
    }
    tpServ->close();
    // Both statements are created once and reopened for each header row. The suffixes Princ and
    // Adic complete the column names read further down, such as tp_ProcRetPrinc.
    auto procPr = L::consulta(processosRetencao("P", "Princ", "cod_SuspPrinc", "valor_Princ"));
    auto procAd = L::consulta(processosRetencao("A", "Adic", "cod_SuspAdic", "valor_Adic"));

    // Reached only after the header and service type statements have run, so when carregarDados
    // fails in one of them the list is still as it was. With no header row the list ends up empty.
    pEventos.ReinfEventos.R2010.Clear();
    for (; !cab->eof(); cab->next()) {
        auto& evt = pEventos.ReinfEventos.R2010.New().evtServTom;
        L::cabecalhoPeriodico(evt, evt.ideEvento, *cab);
        auto& estab = evt.infoServTom.ideEstabObra;
        // The header supplies the constant 0, a position in the enumeration and not the document's
        // code; position 0 stands for code 1, CNPJ.
        estab.tpInscEstab = L::posicao<TtpInsc>(cab->field("tp_InscEstab"));
        estab.nrInscEstab = L::texto(cab->field("nr_InscEstab"));
        estab.indObra = L::posicao<TindObra>(cab->field("ind_Obra"));
        auto& prest = estab.idePrestServ;
        prest.cnpjPrestador = L::cnpj14(L::texto(cab->field("cnpj_Prestador")));
        prest.vlrTotalBruto = L::valor(cab->field("vlr_TotalBruto"));
        prest.vlrTotalBaseRet = L::valor(cab->field("vlr_TotalBaseRet"));
        // Already net of the subcontractors' retention: 110 withheld less 10 gives 100, while the
        // service types carry the two amounts separately. The coalesce sits inside the sum because
        // a null subcontracted amount would make the item's difference null, and sum would then
        // drop its 110 altogether.
        prest.vlrTotalRetPrinc = L::valor(cab->field("vlr_TotalRetPrinc"));
        prest.vlrTotalRetAdic = L::valor(cab->field("vlr_TotalRetAdic"));
        prest.vlrTotalNRetPrinc = L::valor(cab->field("vlr_TotalNRetPrinc"));
        prest.vlrTotalNRetAdic = L::valor(cab->field("vlr_TotalNRetAdic"));
        prest.indCPRB = L::posicao<TindCPRB>(cab->field("ind_CPRB"));

        // The statement is closed at the end of each pass, then bound and opened again for the
        // next header row.
        vincular(*nfs, pCodigoFornecedor, pIdApuracao, pCodigoEmpresa);
        nfs->open();
        prest.nfs.Clear();
        for (; !nfs->eof(); nfs->next()) {
            auto& nf = prest.nfs.New();
            nf.serie = L::texto(nfs->field("serie"));
            nf.numDocto = L::texto(nfs->field("num_Docto"));
            nf.dtEmissaoNF = L::data(nfs->field("dt_EmissaoNF"));
            nf.vlrBruto = L::valor(nfs->field("vlr_Bruto"));
            nf.obs.clear();

            nf.infoTpServ.Clear();
            // Uses find and not the index operator, so an invoice without service types adds no
            // empty entry to the map. Such an invoice is still listed, with an empty infoTpServ;
            // this happens when none of its items has prev_possui_contribuicao = 1. The entries
            // are copied, not moved, because a later header row may need them again.
            const auto tipos = tiposPorNota.find(L::inteiroLongo(nfs->field("sequencial_nota_entrada")));
            if (tipos != tiposPorNota.end())
                for (const auto& tp : tipos->second)
                    nf.infoTpServ.New() = tp;
        }
        nfs->close();

        // Principal processes, limited to items linked to the apuração. The header's
        // vlrTotalNRetPrinc sums the same kind 'P' values per item, so a change to the joins or
        // filters of one has to be made in the other.
        vincular(*procPr, pCodigoFornecedor, pIdApuracao, pCodigoEmpresa);
        procPr->open();
        prest.infoProcRetPr.Clear();
        for (; !procPr->eof(); procPr->next()) {
            auto& p = prest.infoProcRetPr.New();
            p.tpProcRetPrinc = L::posicao<TtpProc>(procPr->field("tp_ProcRetPrinc"));
            p.nrProcRetPrinc = L::texto(procPr->field("nr_ProcRetPrinc"));
            p.codSuspPrinc = L::inteiroLongo(procPr->field("cod_SuspPrinc"));
            p.valorPrinc = L::valor(procPr->field("valor_Princ"));
        }
        procPr->close();

        // The same pass for the additional retention, kind 'A', whose counterpart in the header is
        // vlrTotalNRetAdic.
        vincular(*procAd, pCodigoFornecedor, pIdApuracao, pCodigoEmpresa);
        procAd->open();
        prest.infoProcRetAd.Clear();
        for (; !procAd->eof(); procAd->next()) {
            auto& p = prest.infoProcRetAd.New();
            p.tpProcRetAdic = L::posicao<TtpProc>(procAd->field("tp_ProcRetAdic"));
            p.nrProcRetAdic = L::texto(procAd->field("nr_ProcRetAdic"));
            p.codSuspAdic = L::inteiroLongo(procAd->field("cod_SuspAdic"));
            p.valorAdic = L::valor(procAd->field("valor_Adic"));
        }
        procAd->close();
    }
}

} // namespace kalvo::reinf
