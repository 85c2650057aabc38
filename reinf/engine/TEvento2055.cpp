/*
 * Turns each unsent R-2055 event of an apuração into one document on the purchase of rural
 * production from one producer and has it transmitted. The sending loop in RemessaEventos calls
 * carregarEvento with an event key; from there the path leads to the event's reinf_2055 row and
 * carregarDados, which nests header, acquisitions and the processes of each acquisition. The
 * amounts come as stored with each acquisition and nothing is totalled here. The package behind
 * apurarEvento computes the rows, so it has to run first.
 */
#include "reinf/engine/TEvento2055.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

namespace kalvo::reinf {

using L = LeitorEvento;

void TEvento2055::apurarEvento() {
    L::executarPacote("APURARPRODUCAORURAL", FIdReinfApuracao);
}

// Both the apuração and the event are passed on, so the request concerns this one event.
void TEvento2055::gerarEventoExclusao(double pIdReinfEvento) {
    L::executarPacote("GERAREVENTOEXCLUSAOR2055", FIdReinfApuracao, pIdReinfEvento);
}

// Records the key before the load, so that IdEvento() also names an event whose loading throws.
void TEvento2055::enviar() {
    RemessaEventos(FIdReinfApuracao).enviarPendentes(teR2055, [this](TEventos& eventos, double idEvento) {
        FIdEvento = idEvento;
        carregarEvento(eventos, idEvento);
    });
}

// Maps the event to its reinf_2055 row, taking the lowest key if there are several. The list is
// cleared first so that an event no longer in state 'NE' leaves it empty, since carregarDados,
// which clears it too, is then skipped.
void TEvento2055::carregarEvento(TEventos& pEventos, double pIdEvento) {
    auto chave = L::chavesDoEvento("select s.id_reinf_2055\n"
                                   "  from kalvo_fis.reinf_2055 s\n"
                                   "  join kalvo_fis.reinf_evento e on e.id_reinf_evento = s.id_reinf_evento\n"
                                   " where s.id_reinf_evento = :id_reinf_evento\n"
                                   "   and e.situacao_rfb = 'NE'\n"
                                   " order by s.id_reinf_2055",
                                   pIdEvento);
    pEventos.ReinfEventos.R2055.Clear();
    if (!chave->eof()) carregarDados(pEventos, L::valor(chave->field("id_reinf_2055")));
}

void TEvento2055::carregarDados(TEventos& pEventos, double pIdReinf2055) {
    // reinf_2055.tipo_inscricao holds the producer's inscription code (1 CNPJ, 2 CPF): its position in the
    // inscription-type list is the code minus 1.
    auto cab = L::consulta(
        "select " + L::colunasCabecalho() + ",\n"
        "       0 tp_InscEstab,\n"
        "       so_cnpj(em_2055.cgc) nr_InscEstab,\n"
        "       coalesce(r.tipo_inscricao,1) - 1 tp_InscProd,\n"
        "       so_cnpj(coalesce(r.numero_inscricao, '0')) nr_InscProd,\n"
        "       r.id_reinf_2055\n"
        "  from kalvo_fis.reinf_apuracao a\n"
        "  join kalvo_fis.reinf_evento e on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_fis.reinf_2055 r on e.id_reinf_evento = r.id_reinf_evento\n"
        "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
        "  join kalvo_fis.empresa em_2055 on r.codigo_empresa = em_2055.codigo_empresa\n"
        " where r.id_reinf_2055 = :id_reinf_2055\n"
        "   and e.situacao_rfb = 'NE'");
    cab->param("id_reinf_2055") = pIdReinf2055;
    cab->open();

    // From here on the list holds exactly one document. If the header has no row, because the key
    // is unknown or its event is not in state 'NE', that document keeps its initial values.
    pEventos.ReinfEventos.R2055.Clear();
    auto& evt = pEventos.ReinfEventos.R2055.New().evtAqProd;
    if (cab->eof()) return;
    L::cabecalhoPeriodico(evt, evt.ideEvento, *cab);

    auto aquis = L::consulta(
        "select i.ind_aquisicao ind_Aquisicao, i.indopccp INDOPCCP,\n"
        "       i.valor_receita_bruta vlr_RecBruta, i.valor_receita_bruta vlr_RecBrutaTotal,\n"
        "       i.valor_contribuicao vlr_CPApur, i.valor_contribuicao_gilrat vlr_RatApur,\n"
        "       i.valor_contribuicao_senar vlr_SenarApur, i.id_reinf_2055_aquisicao\n"
        "  from kalvo_fis.reinf_2055_aquisicao i\n"
        " where i.id_reinf_2055 = :id_reinf_2055\n"
        " order by i.id_reinf_2055_aquisicao");
    auto procs = L::consulta(
        "select case pr.codigo_tipo_processo when 1 then 0 when 2 then 1 end tp_Proc,\n"
        "       pr.numero_processo nr_Proc,\n"
        "       ps.codigo_suspensao cod_Susp,\n"
        "       p.valor_contrib_suspensa vlr_CPSusp,\n"
        "       p.valor_contrib_suspensa_gilrat vlr_RatSusp,\n"
        "       p.valor_contrib_suspensa_senar vlr_SenarSusp\n"
        "  from kalvo_fis.reinf_2055_processo p\n"
        "  join kalvo_fis.reinf_processo_suspensao ps\n"
        "    on p.id_reinf_processo_suspensao = ps.id_reinf_processo_suspensao\n"
        "  join kalvo_fis.reinf_processo pr on ps.id_reinf_processo = pr.id_reinf_processo\n"
        " where p.id_reinf_2055_aquisicao = :id_reinf_2055_aquisicao\n"
        " order by p.id_reinf_2055_processo");
    // Opened before the producer is filled in, because the payroll option is taken from the first
    // acquisition row.
    aquis->param("id_reinf_2055") = cab->field("id_reinf_2055");
    aquis->open();

    auto& adq = evt.infoAquisProd.ideEstabAdquir;
    adq.tpInscAdq = L::posicao<TtpInsc>(cab->field("tp_InscEstab"));
    adq.nrInscAdq = L::texto(cab->field("nr_InscEstab"));
    auto& prod = adq.ideProdutor;
    // The payroll option follows the first acquisition only.
    if (!aquis->eof() && L::texto(aquis->field("INDOPCCP")) == "S") prod.indOpcCP = "S";
    // A producer without a stored number is read as '0', so the header expression is not null.
    prod.nrInscProd = L::texto(cab->field("nr_InscProd"));
    // Type 2 arrives as position 1, and a missing type counts as 1 and arrives as position 0,
    // CNPJ.
    prod.tpInscProd = L::posicao<TtpInsc>(cab->field("tp_InscProd"));

    prod.detAquis.Clear();
    // Starts on the row already looked at for the payroll option: that test did not call next, so
    // the first acquisition is included. Calling next before this point would drop it from the
    // document.
    for (; !aquis->eof(); aquis->next()) {
        auto& det = prod.detAquis.New();
        // The stored value is the document's code and is matched as text, unlike the inscription
        // types, which are positions.
        det.indAquis = fromCodigo<TindAquis>(L::texto(aquis->field("ind_Aquisicao")));
        det.vlrBruto = L::valor(aquis->field("vlr_RecBruta"));
        det.vlrCPDescPR = L::valor(aquis->field("vlr_CPApur"));
        det.vlrRatDescPR = L::valor(aquis->field("vlr_RatApur"));
        det.vlrSenarDesc = L::valor(aquis->field("vlr_SenarApur"));
        // The processes belong to the acquisition, not to the producer, so the key is set again
        // and the statement reopened in each pass. An acquisition without processes keeps an empty
        // infoProcJud.
        procs->param("id_reinf_2055_aquisicao") = aquis->field("id_reinf_2055_aquisicao");
        procs->open();
        det.infoProcJud.Clear();
        for (; !procs->eof(); procs->next()) {
            auto& p = det.infoProcJud.New();
            p.nrProcJud = L::texto(procs->field("nr_Proc"));
            p.codSusp = L::texto(procs->field("cod_Susp"));
            // The suspended contributions go into the document as amounts not withheld, one entry
            // per process row and without grouping, so two rows for the same suspension stay two
            // entries.
            p.vlrCPNRet = L::valor(procs->field("vlr_CPSusp"));
            p.vlrRatNRet = L::valor(procs->field("vlr_RatSusp"));
            p.vlrSenarNRet = L::valor(procs->field("vlr_SenarSusp"));
        }
        procs->close();
    }
}

} // namespace kalvo::reinf
