/*
 * Reads one unsent withholding event from its line table and hands its rows to callbacks, leaving
 * the document model to the caller. The constructor derives the table name from the event type and
 * prepares three SQL texts from it, so a walk only binds keys and opens statements. percorrer
 * nests them: header rows outside, natures of income inside, and the payments of the current
 * nature innermost. A caller that knows only the event row gets the supplier key for that walk
 * from fornecedorDoEvento.
 */
#include "reinf/engine/LeitorRetencao.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/TGenericReinf.h"

#include <utility>

namespace kalvo::reinf {
namespace {

using L = LeitorEvento;

// Header, one row per event: the common identification columns, the establishment and the beneficiary.
std::string sqlCabecalho(const std::string& t) {
    // The table name is concatenated because an identifier cannot be a bound parameter. Many lines
    // collapse into one row through the group by, and max picks one company code where several
    // share the same cgc. A missing tipo_entidade counts as 'F' and gives tp_InscProd 1; another
    // value gives 0. A null uf is treated like 'EX', so only then is the country code looked up;
    // for a supplier with another uf paisResidExt is null.
    return "select " + L::colunasCabecalho() + ",\n"
           "       0 tp_InscEstab, so_cnpj(em_linha.cgc) nr_InscEstab,\n"
           "       coalesce(case coalesce(ent.tipo_entidade, 'F') when 'F' then 1 else 0 end, 0) tp_InscProd,\n"
           "       so_cnpj(coalesce(ent.cpf_cnpj, '0')) nr_InscProd, ent.nome nome_Prod,\n"
           "       max(r.codigo_empresa) ideEvtAdic,\n"
           "       case when coalesce(ent.uf, 'EX') = 'EX'\n"
           "            then (select p.codigo_siscomex from kalvo_fis.pais p where p.id_pais = ent.id_pais) end paisResidExt\n"
           "  from kalvo_fis.reinf_apuracao a\n"
           "  join kalvo_fis.reinf_evento e on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
           "  join kalvo_fis." + t + " r on e.id_reinf_evento = r.id_reinf_evento\n"
           "  join kalvo_mat.fornecedor f on r.codigo_fornecedor = f.codigo_fornecedor\n"
           "  join kalvo_ven.entidade ent on f.id_entidade = ent.id_entidade\n"
           "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
           "  join kalvo_fis.empresa em_linha on r.codigo_empresa = em_linha.codigo_empresa\n"
           " where a.id_reinf_apuracao = :id_reinf_apuracao\n"
           "   and r.codigo_fornecedor = :codigo_fornecedor\n"
           "   and r.id_reinf_evento = :id_evento\n"
           "   and e.situacao_rfb = 'NE'\n"
           " group by e.id_reinf_evento, a.data_inicial, a.ambiente, em.cgc, em_linha.cgc, ent.tipo_entidade,\n"
           "          ent.cpf_cnpj, ent.nome, f.codigo_fornecedor, ent.uf, ent.id_pais\n"
           " order by e.id_reinf_evento";
}

// The unsent lines of one event and supplier.
std::string origemLinhas(const std::string& t) {
    // Shared by the natures and payments statements so that both see the same lines. The text ends
    // inside the where clause, which lets a caller append a further "and" or go straight to group
    // by. The left join keeps lines whose nature has no row in natureza_rendimentos; their
    // description columns are then null.
    return "  from kalvo_fis." + t + " reinf\n"
           "  join kalvo_fis.tipo_imposto imposto on reinf.codigo_tipo_imposto = imposto.codigo_tipo_imposto\n"
           "  join kalvo_mat.nota_entrada ne on reinf.sequencial_nota_entrada = ne.sequencial_nota_entrada\n"
           "  join kalvo_mat.fornecedor f on reinf.codigo_fornecedor = f.codigo_fornecedor\n"
           "  left join kalvo_fis.natureza_rendimentos nr\n"
           "    on reinf.codigo_natureza_rendimento = nr.codigo_natureza_rendimento\n"
           "  join kalvo_fis.reinf_evento e on reinf.id_reinf_evento = e.id_reinf_evento\n"
           " where reinf.id_reinf_apuracao = :id_reinf_apuracao\n"
           "   and reinf.codigo_fornecedor = :codigo_fornecedor\n"
           "   and reinf.id_reinf_evento = :id_evento\n"
           "   and e.situacao_rfb = 'NE'\n";
}

// Natures of income of the event.
std::string sqlNaturezas(const std::string& t) {
    // The grouping reduces the lines to one row per nature, whose code percorrer then binds to
    // select the payments.
    return "select reinf.codigo_natureza_rendimento, nr.descricao, nr.observacao obsNatureza, nr.tributo\n" +
           origemLinhas(t) +
           " group by reinf.codigo_natureza_rendimento, nr.descricao, nr.observacao, nr.tributo\n"
           " order by reinf.codigo_natureza_rendimento";
}

// Payments of one nature: the line's identification columns, then the event's own columns.
std::string sqlPagamentos(const std::string& t, const std::string& colunas) {
    // The fixed part ends with a comma and colunas follows directly, so colunas must hold at least
    // one column and no trailing comma. For reinf_4010 the first column becomes id_reinf_4010.
    return "select reinf.id_" + t + ", reinf.id_reinf_apuracao, reinf.id_reinf_evento, reinf.codigo_empresa,\n"
           "       reinf.codigo_tipo_imposto, imposto.descricao imposto_descricao, reinf.sequencial_nota_entrada,\n"
           "       ne.nota_entrada, reinf.data, reinf.codigo_fornecedor, f.cgc, f.razao_social,\n"
           "       reinf.codigo_natureza_rendimento, nr.descricao, nr.observacao obsNatureza, nr.tributo,\n" +
           colunas + "\n" + origemLinhas(t) +
           "   and reinf.codigo_natureza_rendimento = :codigo_natureza_rendimento\n"
           " order by reinf.data, reinf.codigo_empresa, reinf.codigo_fornecedor, reinf.codigo_tipo_imposto,\n"
           "          ne.nota_entrada";
}

// Binds the three keys that the header, natures and payments statements have in common; the
// payments statement needs its nature bound as well.
void parametros(db::Query& q, double pIdApuracao, double pCodigoFornecedor, double pIdEvento) {
    q.param("id_reinf_apuracao") = pIdApuracao;
    q.param("codigo_fornecedor") = pCodigoFornecedor;
    q.param("id_evento") = pIdEvento;
}

} // namespace

// Members are initialised in their declaration order, so tabela_ must stay declared before the
// three texts built from it. substr(1) drops the leading letter of the type text: "R4010" becomes
// "4010" and the table "reinf_4010".
LeitorRetencao::LeitorRetencao(EnumTipoEvento tipo, std::string colunasPagamento)
    : tipo_(tipo),
      tabela_("reinf_" + TGenericReinf::tipoEventoStr(tipo).substr(1)),
      cabecalho_(sqlCabecalho(tabela_)),
      naturezas_(sqlNaturezas(tabela_)),
      pagamentos_(sqlPagamentos(tabela_, colunasPagamento)) {}

// All four steps must be set, since calling an empty std::function throws std::bad_function_call.
// An exception from a step ends the walk and reaches the caller.
bool LeitorRetencao::percorrer(double pIdApuracao, double pCodigoFornecedor, double pIdEvento,
                               const Passos& passos) const {
    auto cabecalho = L::consulta(cabecalho_);
    parametros(*cabecalho, pIdApuracao, pCodigoFornecedor, pIdEvento);
    cabecalho->open();
    if (cabecalho->eof()) return false;
    // The cursor has not moved yet, so the first row goes to evento here and again to beneficiario
    // in the loop.
    passos.evento(*cabecalho);

    // Both statements are created once and reused: each pass closes, binds and opens them again.
    // They are separate objects because the natures cursor must keep its place while the payments
    // are read.
    auto naturezas = L::consulta(naturezas_);
    auto pagamentos = L::consulta(pagamentos_);
    for (; !cabecalho->eof(); cabecalho->next()) {
        passos.beneficiario(*cabecalho);
        naturezas->close();
        parametros(*naturezas, pIdApuracao, pCodigoFornecedor, pIdEvento);
        naturezas->open();
        for (; !naturezas->eof(); naturezas->next()) {
            passos.natureza(*naturezas);
            pagamentos->close();
            parametros(*pagamentos, pIdApuracao, pCodigoFornecedor, pIdEvento);
            // Taken from the row the natures cursor stands on, so it has to be bound again for
            // each nature before the open.
            pagamentos->param("codigo_natureza_rendimento") = naturezas->field("codigo_natureza_rendimento").asString();
            pagamentos->open();
            for (; !pagamentos->eof(); pagamentos->next()) passos.pagamento(*pagamentos);
        }
    }
    // True tells that a header row was found, even if no nature or payment followed.
    return true;
}

// There is no filter on the situation here, so an event that was already sent also gives its
// supplier.
double LeitorRetencao::fornecedorDoEvento(double pIdEvento) const {
    auto q = L::consulta("select min(r.codigo_fornecedor) codigo_fornecedor\n"
                         "  from kalvo_fis." + tabela_ + " r\n"
                         " where r.id_reinf_evento = :id_reinf_evento");
    q->param("id_reinf_evento") = pIdEvento;
    q->open();
    // An aggregate without group by returns one row even when no line matches; its value is then
    // null, which valor turns into 0.
    return q->eof() ? 0 : L::valor(q->field("codigo_fornecedor"));
}

} // namespace kalvo::reinf
