/*
 * Builds the evtRetPJ document of each unsent R-4020 event and has it sent through RemessaEventos.
 * Enviar calls carregarEvento for each key, which finds the supplier and goes on to carregarDados.
 * There a shared LeitorRetencao turns the lines into nested callbacks that open the document, the
 * beneficiary and the income nature, and then add the payments with their withheld taxes.
 */
#include "reinf/engine/TEvento4020.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/LeitorRetencao.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TGenericReinf.h"

namespace kalvo::reinf {
namespace {

using L = LeitorEvento;

// One reader serves all objects of the class and is created on first use. The column text gives
// each tax a pair of aliases, base and amount, that carregarDados reads by name, so an alias must
// be changed in both places.
const LeitorRetencao& leitor() {
    static const LeitorRetencao instancia(
        teR4020,
        "       reinf.valor_bruto, reinf.base_ir, reinf.valor_ir, reinf.base_agregado, reinf.valor_agregado,\n"
        "       reinf.base_csll, reinf.valor_csll, reinf.base_cofins, reinf.valor_cofins, reinf.base_pis_pasep,\n"
        "       reinf.valor_pis_pasep, coalesce(e.situacao_rfb, 'NE') situacao_rfb,\n"
        "       reinf.data dtFG,\n"
        "       case when nr.grupo = 10 or nr.decimo_terceiro = 'S' then reinf.data end compFP,\n"
        "       case when coalesce(nr.decimo_terceiro, 'N') = 'S' then 'S' else '' end indDecTerc,\n"
        "       ne.valor_total vlr_RecBruta, reinf.base_ir vlrBaseIR, reinf.valor_ir vlrIR,\n"
        "       reinf.base_agregado vlrBaseAgreg, reinf.valor_agregado vlrAgreg,\n"
        "       reinf.base_csll vlrBaseCSLL, reinf.valor_csll vlrCSLL,\n"
        "       reinf.base_cofins vlrBaseCofins, reinf.valor_cofins vlrCofins,\n"
        "       reinf.base_pis_pasep vlrBasePP, reinf.valor_pis_pasep vlrPP,\n"
        "       case when coalesce(nr.fci, 'N') = 'S' then '1' else '' end indFciScp,\n"
        "       case when reinf.codigo_natureza_rendimento = '12052' then reinf.data_encerramento end dtEscrCont,\n"
        "       reinf.observacao observacaoR4020");
    return instancia;
}

} // namespace

void TEvento4020::ApurarEvento() {
    L::executarPacote("APURARCREDITOPESSOAJURIDICA", FIdReinfApuracao);
}

// The key is stored before loading, so IdEvento names the event that failed if loading or sending
// throws.
void TEvento4020::Enviar() {
    RemessaEventos(FIdReinfApuracao).enviarPendentes(teR4020, [this](TEventos& eventos, double idEvento) {
        FIdEvento = idEvento;
        carregarEvento(eventos, idEvento);
    });
}

// evt, pgto and paisResidExt carry the state from one callback level to the next. They are local,
// so nothing remains between two calls; the pointers are null until the document and nature
// callbacks have run, which is why those must come first.
void TEvento4020::carregarDados(TEventos& pEventos, double pIdApuracao, double pCodigoFornecedor,
                                double pIdEvento) const {
    auto& lista = pEventos.ReinfEventos.R4020;
    lista.Clear();
    TevtRetPJ* evt = nullptr;
    TevtRetPJ::TidePgtoCollectionItem* pgto = nullptr;
    std::string paisResidExt;
    leitor().percorrer(pIdApuracao, pCodigoFornecedor, pIdEvento, {
        [&](const db::Query& q) {
            evt = &lista.New().evtRetPJ;
            L::cabecalhoPeriodico(*evt, evt->ideEvento, q);
        },
        [&](const db::Query& q) {
            evt->ideEstab.tpInscEstab = L::posicao<TtpInsc>(q.field("tp_InscEstab"));
            evt->ideEstab.nrInscEstab = L::texto(q.field("nr_InscEstab"));
            auto& benef = evt->ideEstab.ideBenef;
            benef.cnpjBenef = L::texto(q.field("nr_InscProd"));
            benef.isenImun.clear();  // first position of the list: no immunity or exemption
            benef.ideEvtAdic = L::texto(q.field("ideEvtAdic"));
            benef.idePgto.Clear();
            // Taken once per beneficiary and repeated on each of its payments. It is overwritten
            // even when empty, so the country of a previous beneficiary does not carry over.
            paisResidExt = L::texto(q.field("paisResidExt"));
        },
        [&](const db::Query& q) {
            // A new nature moves pgto to its own entry, and the payments that follow are added
            // there until the next nature begins.
            pgto = &evt->ideEstab.ideBenef.idePgto.New();
            pgto->natRend = L::texto(q.field("codigo_natureza_rendimento"));
            pgto->observ = L::texto(q.field("obsNatureza"));
            pgto->infoPgto.Clear();
        },
        [&](const db::Query& q) {
            auto& info = pgto->infoPgto.New();
            info.dtFG = L::data(q.field("dtFG"));
            // Gross value of the linked ne row (ne.valor_total), not the valor_bruto of the reinf
            // line.
            info.vlrBruto = L::valor(q.field("vlr_RecBruta"));
            // Bases and amounts are copied as the line holds them; nothing is recalculated here,
            // so a rate cannot be applied twice.
            auto& ret = info.retencoes;
            ret.vlrBaseIR = L::valor(q.field("vlrBaseIR"));
            ret.vlrIR = L::valor(q.field("vlrIR"));
            ret.vlrBaseAgreg = L::valor(q.field("vlrBaseAgreg"));
            ret.vlrAgreg = L::valor(q.field("vlrAgreg"));
            ret.vlrBaseCSLL = L::valor(q.field("vlrBaseCSLL"));
            ret.vlrCSLL = L::valor(q.field("vlrCSLL"));
            ret.vlrBaseCofins = L::valor(q.field("vlrBaseCofins"));
            ret.vlrCofins = L::valor(q.field("vlrCofins"));
            ret.vlrBasePP = L::valor(q.field("vlrBasePP"));
            ret.vlrPP = L::valor(q.field("vlrPP"));
            // The column holds '1' or an empty text, so it works as a yes/no test; when it is
            // empty the field keeps its initial value.
            if (!L::texto(q.field("indFciScp")).empty()) info.indFciScp = "1";
            if (!L::texto(q.field("dtEscrCont")).empty()) info.dtEscrCont = L::data(q.field("dtEscrCont"));
            info.observ = L::texto(q.field("observacaoR4020"));
            // Written as "N" for each payment, with no column behind it.
            info.indJud = "N";
            if (!paisResidExt.empty()) info.paisResidExt = paisResidExt;
        },
    });
}

// Supplier and event key are both passed on: the first is derived from the event's own lines, so
// the caller needs only the key.
void TEvento4020::carregarEvento(TEventos& pEventos, double pIdEvento) const {
    carregarDados(pEventos, FIdReinfApuracao, leitor().fornecedorDoEvento(pIdEvento), pIdEvento);
}

void TEvento4020::gerarEventoExclusao(double pIdReinfEvento) const {
    L::executarPacote("GERAREVENTOEXCLUSAOR4020", FIdReinfApuracao, pIdReinfEvento);
}

bool TEvento4020::EventoAutorizado() const {
    return TGenericReinf::getInstance().eventoAutorizadoNaReceita(teR4020, FIdReinfApuracao) > 0;
}

} // namespace kalvo::reinf
