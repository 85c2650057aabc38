/*
 * Prepares and sends the taxpayer event R-1000 of one apuração and records its validity once
 * authorised. The server package prepares the rows; enviar gives RemessaEventos a callback that
 * loads a row into the event model through carregarDados. After a row's situation has become 'A',
 * registrarValidadeSeAutorizado copies the declared validity to the authorised columns. Those
 * columns are what carregarDados reads for later apurações, to choose between naming one period
 * and announcing a new validity.
 */
#include "reinf/engine/TEvento1000.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

#include <map>

namespace kalvo::reinf {

namespace {

// Two dates are equal when both are empty or both hold the same day.
bool mesmaData(const db::Value& a, const db::Value& b) {
    // A null against a date counts as different, so an open-ended validity matches only another
    // open-ended one.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    // The time of day is dropped: 1 March 00:00 equals 1 March 14:30.
    return a.asDateTime().date() == b.asDateTime().date();
}

void preencherPeriodo(TReinfEvento::TidePeriodo& p, const db::Value& inicio, const db::Value& fim) {
    p.iniValid = LeitorEvento::competencia(inicio);
    // The end is left empty when there is none, which overwrites any value `p` held.
    p.fimValid = fim.isNull() ? std::string() : LeitorEvento::competencia(fim);
}

} // namespace

void TEvento1000::apurarEvento() {
    // Runs before enviar, which works on the rows found in the database.
    LeitorEvento::executarPacote("GERAREVENTOR1000", FIdReinfApuracao);
}

void TEvento1000::enviar() {
    RemessaEventos(FIdReinfApuracao).enviarPendentes(teR1000, [this](TEventos& eventos, double idEvento) {
        // Set before the load, so that IdEvento still names the row concerned when the load
        // throws.
        FIdEvento = idEvento;
        carregarDados(eventos, idEvento);
    });
}

void TEvento1000::carregarDados(TEventos& pEventos, double pIdEvento) {
    // tipo_operacao is 1 when a company with the same first eight CNPJ digits already has an
    // authorised R-1000, otherwise 0. `ra` is the apuração of that root with the highest key below
    // this one that has both a recorded validity and an authorised R-1000. The left join keeps the
    // row when there is none, with null authorised dates. The filter on 'NE' makes a row already
    // sent or authorised come back empty.
    auto q = LeitorEvento::consulta(
        "select " + LeitorEvento::colunasCabecalho() + ",\n"
        "       a.classificacao_tributaria class_trib,\n"
        "       a.indicativo_escrituracao_ecd ind_escrituracao,\n"
        "       a.indicativo_desoneracao_folha ind_desoneracao,\n"
        "       a.possui_acordo_isencao_multa ind_acordo_isen_multa,\n"
        "       a.situacao_pessoa_juridica ind_sit_pj,\n"
        "       a.contato_nome nm_ctt, a.contato_cpf cpf_ctt, a.contato_tel_fixo fone_fixo,\n"
        "       a.contato_tel_celular fone_cel, a.contato_email email,\n"
        "       case when exists (select 1\n"
        "                           from kalvo_fis.reinf_evento ev\n"
        "                           join kalvo_fis.reinf_apuracao ap on ap.id_reinf_apuracao = ev.id_reinf_apuracao\n"
        "                           join kalvo_fis.empresa emp on emp.codigo_empresa = ap.codigo_empresa\n"
        "                          where ev.tipo_evento = 'R1000' and ev.situacao_rfb = 'A'\n"
        "                            and substr(so_cnpj(emp.cgc),1,8) = substr(so_cnpj(em.cgc),1,8))\n"
        "            then 1 else 0 end tipo_operacao,\n"
        "       a.validade_inicial_contribuinte, a.validade_final_contribuinte,\n"
        "       ra.validade_inicial_autorizada, ra.validade_final_autorizada\n"
        "  from kalvo_fis.reinf_apuracao a\n"
        "  join kalvo_fis.reinf_evento e on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
        "  left join kalvo_fis.reinf_apuracao ra on ra.id_reinf_apuracao =\n"
        "       (select max(aa.id_reinf_apuracao)\n"
        "          from kalvo_fis.reinf_apuracao aa\n"
        "          join kalvo_fis.empresa ea on ea.codigo_empresa = aa.codigo_empresa\n"
        "         where substr(so_cnpj(ea.cgc),1,8) = substr(so_cnpj(em.cgc),1,8)\n"
        "           and aa.id_reinf_apuracao < a.id_reinf_apuracao\n"
        "           and aa.validade_inicial_autorizada is not null\n"
        "           and exists (select 1 from kalvo_fis.reinf_evento ee\n"
        "                        where ee.id_reinf_apuracao = aa.id_reinf_apuracao\n"
        "                          and ee.tipo_evento = 'R1000' and ee.situacao_rfb = 'A'))\n"
        " where e.id_reinf_evento = :id_reinf_evento\n"
        "   and e.tipo_evento = 'R1000'\n"
        "   and e.situacao_rfb = 'NE'");
    q->param("id_reinf_evento") = pIdEvento;
    q->open();

    // The software house that produced the file: settings of the module.
    std::map<std::string, std::string> softHouse;
    auto cfg = LeitorEvento::consulta(
        "select chave, valor from kalvo_fis.reinf_configuracao where chave like 'softhouse.%'");
    cfg->open();
    for (; !cfg->eof(); cfg->next()) softHouse[cfg->field("chave").asString()] = cfg->field("valor").asString();

    // Clearing first keeps a document of an earlier load from staying in the list beside the new
    // one.
    pEventos.ReinfEventos.R1000.Clear();
    auto& evt = pEventos.ReinfEventos.R1000.New().evtInfoContri;
    if (q->eof()) return;

    LeitorEvento::cabecalhoTabela(evt, evt.ideEvento, *q);
    evt.ModoLancamento = LeitorEvento::modoLancamento(q->field("tipo_operacao"));

    const db::Value& iniDecl = q->field("validade_inicial_contribuinte");
    const db::Value& fimDecl = q->field("validade_final_contribuinte");
    const db::Value& iniAut = q->field("validade_inicial_autorizada");
    const db::Value& fimAut = q->field("validade_final_autorizada");
    // Both ends count: authorised from January 2020 without end against declared January 2020 to
    // December 2023 differs, because one end is null.
    const bool difere = !mesmaData(iniAut, iniDecl) || !mesmaData(fimAut, fimDecl);
    // With nothing on file, or nothing changed, the declared validity alone identifies the record
    // and novaValidade is not filled. Otherwise the record is identified by the period on file and
    // the declared one goes in novaValidade: in the example above, January 2020 without end, then
    // January 2020 to December 2023.
    if (iniAut.isNull() || !difere) {
        preencherPeriodo(evt.infoContri.idePeriodo, iniDecl, fimDecl);
    } else {
        preencherPeriodo(evt.infoContri.idePeriodo, iniAut, fimAut);
        preencherPeriodo(evt.infoContri.novaValidade, iniDecl, fimDecl);
    }

    auto& cad = evt.infoContri.infoCadastro;
    cad.classTrib = TTransmissor::tipoClassificacaoTributaria(LeitorEvento::inteiro(q->field("class_trib")));
    cad.indEscrituracao = LeitorEvento::posicao<TindEscrituracao>(q->field("ind_escrituracao"));
    cad.indDesoneracao = LeitorEvento::posicao<TindDesoneracao>(q->field("ind_desoneracao"));
    cad.indAcordoIsenMulta = LeitorEvento::posicao<TindAcordoIsenMulta>(q->field("ind_acordo_isen_multa"));
    cad.indSitPJ = LeitorEvento::posicao<TindSitPJ>(q->field("ind_sit_pj"));
    cad.contato.nmCtt = LeitorEvento::texto(q->field("nm_ctt"));
    cad.contato.cpfCtt = LeitorEvento::texto(q->field("cpf_ctt"));
    cad.contato.foneFixo = LeitorEvento::texto(q->field("fone_fixo"));
    cad.contato.foneCel = LeitorEvento::texto(q->field("fone_cel"));
    cad.contato.email = LeitorEvento::texto(q->field("email"));

    cad.softHouse.Clear();
    auto& sh = cad.softHouse.New();
    // The map's operator[] gives an empty text for a setting the table lacks, so a missing key
    // leaves its field empty and does not stop the event.
    sh.cnpjSoftHouse = softHouse["softhouse.cnpj"];
    sh.nmRazao = softHouse["softhouse.razao_social"];
    sh.nmCont = softHouse["softhouse.contato"];
    sh.telefone = softHouse["softhouse.telefone"];
    sh.email = softHouse["softhouse.email"];
}

bool TEvento1000::registrarValidadeSeAutorizado(double pIdEvento) {
    // The situation is read from the database and not from the transmitter, so the answer must
    // have been stored on the row before this call. The apuração is part of the filter because the
    // update below goes by FIdReinfApuracao and not by the event.
    auto q = TGenericReinf::getInstance().getDataSet(
        "select a.validade_inicial_contribuinte, a.validade_final_contribuinte\n"
        "  from kalvo_fis.reinf_evento e, kalvo_fis.reinf_apuracao a\n"
        " where e.id_reinf_evento = :id_reinf_evento\n"
        "   and e.id_reinf_apuracao = :id_reinf_apuracao\n"
        "   and e.id_reinf_apuracao = a.id_reinf_apuracao\n"
        "   and e.tipo_evento = :tipo_evento\n"
        "   and e.situacao_rfb = 'A'");
    q->param("id_reinf_evento") = pIdEvento;
    q->param("id_reinf_apuracao") = FIdReinfApuracao;
    q->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR1000);
    q->open();
    if (q->eof()) return false;
    const db::Value& fim = q->field("validade_final_contribuinte");
    // A null end becomes nullopt here, so that the update writes NULL for an open-ended validity.
    atualizarValidadeAutorizada(q->field("validade_inicial_contribuinte").asDateTime(),
                                fim.isNull() ? std::nullopt : std::optional<db::DateTime>(fim.asDateTime()));
    return true;
}

void TEvento1000::atualizarValidadeAutorizada(const db::DateTime& dataInicial,
                                              const std::optional<db::DateTime>& dataFinal) {
    // Both columns are written together, so an end recorded earlier is erased when the validity is
    // now open-ended. Calling again for the same row writes the validity declared at that moment.
    auto q = TGenericReinf::getInstance().getDataSet(
        "update kalvo_fis.reinf_apuracao\n"
        "   set validade_inicial_autorizada = :data_inicial\n"
        "      ,validade_final_autorizada = :data_final\n"
        " where id_reinf_apuracao = :id_reinf_apuracao");
    // A zero date is stored as NULL, and carregarDados passes over apurações whose authorised
    // start is null. Only the day is kept, as in mesmaData.
    q->param("data_inicial") = dataInicial.isZero() ? db::Value() : db::Value(dataInicial.date());
    q->param("data_final") = dataFinal ? db::Value(dataFinal->date()) : db::Value();
    q->param("id_reinf_apuracao") = FIdReinfApuracao;
    q->execSql();
}

} // namespace kalvo::reinf
