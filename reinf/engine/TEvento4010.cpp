/*
 * Builds the evtRetPF document of each unsent R-4010 event and has it sent through RemessaEventos.
 * A shared LeitorRetencao reads the lines and calls back at four levels: document, establishment
 * with beneficiary, income nature, and payment. carregarEvento looks up the supplier of the event
 * first, because carregarDados needs it to select the lines.
 */
#include "reinf/engine/TEvento4010.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/LeitorRetencao.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TGenericReinf.h"

namespace kalvo::reinf {
namespace {

using L = LeitorEvento;

// Built on the first call and then shared by all TEvento4010 objects. The aliases in the column
// text must match the field names read in carregarDados. compFP is filled only for natures of
// group 10 or of the thirteenth salary, and dtEscrCont only for nature 12052.
const LeitorRetencao& leitor() {
    static const LeitorRetencao instancia(
        teR4010,
        "       reinf.valor_bruto, reinf.rendimento_tributavel, reinf.valor_ir,\n"
        "       coalesce(e.situacao_rfb, 'NE') situacao_rfb,\n"
        "       reinf.data dtFG,\n"
        "       case when nr.grupo = 10 or nr.decimo_terceiro = 'S' then reinf.data end compFP,\n"
        "       case when coalesce(nr.decimo_terceiro, 'N') = 'S' then 'S' else '' end indDecTerc,\n"
        "       ne.valor_total vlr_RecBruta, reinf.rendimento_tributavel vlrRendTrib, reinf.valor_ir vlrIR,\n"
        "       case when coalesce(nr.rra, 'N') = 'S' then 'S' else '' end indRRA,\n"
        "       case when coalesce(nr.fci, 'N') = 'S' then '1' else '' end indFciScp,\n"
        "       case when reinf.codigo_natureza_rendimento = '12052' then reinf.data_encerramento end dtEscrCont,\n"
        "       reinf.observacao observacaoR4010");
    return instancia;
}

} // namespace

void TEvento4010::ApurarEvento() {
    L::executarPacote("APURARCREDITOPESSOAFISICA", FIdReinfApuracao);
}

void TEvento4010::Enviar() {
    RemessaEventos(FIdReinfApuracao).enviarPendentes(teR4010, [this](TEventos& eventos, double idEvento) {
        FIdEvento = idEvento;
        carregarEvento(eventos, idEvento);
    });
}

// The outer callbacks set evt and pgto and the inner ones write through them, so a document must
// be opened before its beneficiary, and a nature before its payments. If no line is read, no
// callback adds a document and the list stays empty.
void TEvento4010::carregarDados(TEventos& pEventos, double pIdApuracao, double pCodigoFornecedor,
                                double pIdEvento) const {
    auto& lista = pEventos.ReinfEventos.R4010;
    lista.Clear();
    TevtRetPF* evt = nullptr;
    TevtRetPF::TidePgtoCollectionItem* pgto = nullptr;
    std::string paisResidExt;
    leitor().percorrer(pIdApuracao, pCodigoFornecedor, pIdEvento, {
        [&](const db::Query& q) {
            evt = &lista.New().evtRetPF;
            L::cabecalhoPeriodico(*evt, evt->ideEvento, q);
        },
        [&](const db::Query& q) {
            evt->ideEstab.tpInscEstab = L::posicao<TtpInsc>(q.field("tp_InscEstab"));
            evt->ideEstab.nrInscEstab = L::texto(q.field("nr_InscEstab"));
            auto& benef = evt->ideEstab.ideBenef;
            benef.cpfBenef = L::texto(q.field("nr_InscProd"));
            benef.nmBenef.clear();
            benef.ideEvtAdic = L::texto(q.field("ideEvtAdic"));
            benef.ideDep.Clear();
            benef.idePgto.Clear();
            // Read with the beneficiary but written on each payment, where the document has the
            // field, so it is held here until the payment callback.
            paisResidExt = L::texto(q.field("paisResidExt"));
        },
        [&](const db::Query& q) {
            pgto = &evt->ideEstab.ideBenef.idePgto.New();
            pgto->natRend = L::texto(q.field("codigo_natureza_rendimento"));
            pgto->observ = L::texto(q.field("obsNatureza"));
            pgto->infoPgto.Clear();
        },
        [&](const db::Query& q) {
            auto& info = pgto->infoPgto.New();
            info.dtFG = L::data(q.field("dtFG"));
            // Tested as text before conversion, so a payment without a competence leaves the field
            // untouched. dtEscrCont below is handled the same way.
            if (!L::texto(q.field("compFP")).empty()) info.compFP = L::competencia(q.field("compFP"));
            info.indDecTerc = L::texto(q.field("indDecTerc"));
            // The gross income comes from ne.valor_total, through the alias vlr_RecBruta, and not
            // from reinf.valor_bruto.
            info.vlrRendBruto = L::valor(q.field("vlr_RecBruta"));
            info.vlrRendTrib = L::valor(q.field("vlrRendTrib"));
            info.vlrIR = L::valor(q.field("vlrIR"));
            if (!paisResidExt.empty()) info.paisResidExt = paisResidExt;
            if (!L::texto(q.field("dtEscrCont")).empty()) info.dtEscrCont = L::data(q.field("dtEscrCont"));
            info.observ = L::texto(q.field("observacaoR4010"));
        },
    });
}

// The lines are read for the apuração held by this object, while carregarDados itself accepts
// another one.
void TEvento4010::carregarEvento(TEventos& pEventos, double pIdEvento) const {
    carregarDados(pEventos, FIdReinfApuracao, leitor().fornecedorDoEvento(pIdEvento), pIdEvento);
}

void TEvento4010::gerarEventoExclusao(double pIdReinfEvento) const {
    L::executarPacote("GERAREVENTOEXCLUSAOR4010", FIdReinfApuracao, pIdReinfEvento);
}

bool TEvento4010::EventoAutorizado() const {
    return TGenericReinf::getInstance().eventoAutorizadoNaReceita(teR4010, FIdReinfApuracao) > 0;
}

} // namespace kalvo::reinf
