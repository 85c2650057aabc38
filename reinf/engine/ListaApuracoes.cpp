/*
 * Supplies the data behind the list of apurações: pick lists, the statements of the editable
 * query, and small lookups for key, version and permissions. configurar only assigns SQL to the
 * query it is given, so opening and saving stay with the caller. The remaining lookups run at once
 * on the database held by the object, except competencia, which is computed in memory. SQL
 * fragments are built through the database's dialect, and the month names are shared between the
 * SQL and the C++ text so that both read the same.
 */
#include "reinf/engine/ListaApuracoes.h"

#include "db/Database.h"
#include "db/EditableQuery.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/Value.h"

namespace kalvo::reinf {

using db::Query;
using db::Value;

namespace {

// Indexed by month minus 1. The names are also pasted into SQL as quoted literals, so none may
// contain an apostrophe.
const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// "01 - NAME" from a company's code and name columns.
std::string razaoSocial(const db::Dialect& d, const std::string& codigo, const std::string& nome)
{
    // The arguments are SQL expressions, not values. concat joins two operands, hence the nesting.
    // Code 3 gives "03 - NAME" and 12 gives "12 - NAME"; the zero is added only below 10, so
    // longer codes keep their own width.
    return d.concat(d.concat("CASE WHEN " + codigo + " < 10 THEN '0' ELSE '' END",
                             "CAST(" + codigo + " AS VARCHAR(12))"),
                    d.concat("' - '", nome));
}

// The Portuguese month name of a date column, "/" and its year.
std::string competenciaSql(const db::Dialect& d, const std::string& data)
{
    // The month is translated by a CASE inside the statement, so the name does not depend on the
    // database's language settings. For i = 2 the loop adds WHEN 3 THEN 'Março', and a date in
    // March 2024 ends up as "Março/2024".
    std::string mes = "CASE " + d.monthOf(data);
    for (int i = 0; i < 12; ++i)
        mes += " WHEN " + std::to_string(i + 1) + " THEN '" + kMeses[i] + "'";
    mes += " END";
    return d.concat(d.concat(mes, "'/'"), "CAST(" + d.yearOf(data) + " AS VARCHAR(4))");
}

// The 26 stored columns the list writes, in the table's order of the insert.
const char* const kColunas[] = {"id_reinf_apuracao", "codigo_empresa", "data_inicial", "usuario_apuracao",
                                "data_apuracao", "usuario_fechamento", "data_fechamento", "usuario_transmissao",
                                "data_transmissao", "situacao", "ambiente", "classificacao_tributaria",
                                "indicativo_escrituracao_ecd", "indicativo_desoneracao_folha",
                                "possui_acordo_isencao_multa", "situacao_pessoa_juridica", "contato_nome",
                                "contato_cpf", "contato_tel_fixo", "contato_tel_celular", "contato_email",
                                "usuario_alteracao", "data_alteracao", "validade_inicial_contribuinte",
                                "validade_final_contribuinte", "id_resonsavel_bloco_4000"};

// Reads a yes or no answer from the first column of the first row. No row, a null and a number
// other than 1 all count as no, so a permission is granted only by an explicit 1.
bool inteiroUm(db::Database& database, const std::string& sql, const db::Params& params)
{
    const auto r = database.execute(sql, params);
    return !r.rows.empty() && !r.rows[0][0].isNull() && r.rows[0][0].asInt64() == 1;
}

}  // namespace

ListaApuracoes::ListaApuracoes(db::Database& database) : db_(database) {}

std::vector<ListaApuracoes::Empresa> ListaApuracoes::empresas()
{
    Query q(db_);
    // A company is left out only when a filial row names it as the branch of a different company
    // with coligada 0. A row that links a company to itself does not exclude it, nor does one with
    // another coligada value. So company 5 registered under company 1 disappears with coligada 0
    // and stays with coligada 1.
    q.setSql("SELECT e.uf, e.codigo_empresa, " + razaoSocial(db_.dialect(), "e.codigo_empresa", "e.razao_social") +
             " AS razao_social FROM kalvo_fis.empresa e "
             "WHERE NOT EXISTS (SELECT 1 FROM kalvo_fis.filial f WHERE f.codigo_empresa_filial = e.codigo_empresa "
             "AND f.codigo_empresa <> f.codigo_empresa_filial AND f.coligada = 0) "
             "ORDER BY e.codigo_empresa");
    std::vector<Empresa> lista;
    for (q.open(); !q.eof(); q.next())
        lista.push_back(Empresa{static_cast<int>(q.field("codigo_empresa").asInt64()), q.field("uf").asString(),
                                q.field("razao_social").asString()});
    return lista;
}

void ListaApuracoes::configurar(db::EditableQuery& lista)
{
    // The dialect comes from the query's own database, as this static method has no object to take
    // it from.
    const db::Dialect& d = lista.database().dialect();
    // With :CODIGO_EMPRESA 0 the CASE compares the column with itself and every company passes;
    // with 7 only company 7 does. With null the test is not true, the ELSE gives null, and the
    // comparison matches nothing. The left join keeps apurações that have no responsible entity. A
    // situation or environment outside the listed codes gets a null description.
    lista.setSql(
        "SELECT a.id_reinf_apuracao AS ID_REINF_APURACAO, a.codigo_empresa AS CODIGO_EMPRESA, " +
        razaoSocial(d, "e.codigo_empresa", "e.razao_social") + " AS RAZAO_SOCIAL, a.data_inicial AS DATA_INICIAL, " +
        competenciaSql(d, "a.data_inicial") +
        " AS COMPETENCIA, a.usuario_apuracao AS USUARIO_APURACAO, a.data_apuracao AS DATA_APURACAO, "
        "a.usuario_fechamento AS USUARIO_FECHAMENTO, a.data_fechamento AS DATA_FECHAMENTO, "
        "a.usuario_transmissao AS USUARIO_TRANSMISSAO, a.data_transmissao AS DATA_TRANSMISSAO, "
        "a.situacao AS SITUACAO, "
        "CASE a.situacao WHEN 'AB' THEN 'Aberto' WHEN 'FE' THEN 'Fechado' WHEN 'EV' THEN 'Enviado' "
        "WHEN 'PR' THEN 'Em Processamento' END AS SITUACAO_DESC, a.ambiente AS AMBIENTE, "
        "CASE a.ambiente WHEN 0 THEN 'Produção' WHEN 1 THEN 'Homologação' END AS AMBIENTE_DESC, "
        "a.classificacao_tributaria AS CLASSIFICACAO_TRIBUTARIA, "
        "a.indicativo_escrituracao_ecd AS INDICATIVO_ESCRITURACAO_ECD, "
        "a.indicativo_desoneracao_folha AS INDICATIVO_DESONERACAO_FOLHA, "
        "a.possui_acordo_isencao_multa AS POSSUI_ACORDO_ISENCAO_MULTA, "
        "a.situacao_pessoa_juridica AS SITUACAO_PESSOA_JURIDICA, a.contato_nome AS CONTATO_NOME, "
        "a.contato_cpf AS CONTATO_CPF, a.contato_tel_fixo AS CONTATO_TEL_FIXO, "
        "a.contato_tel_celular AS CONTATO_TEL_CELULAR, a.contato_email AS CONTATO_EMAIL, "
        "substr(buscaversaoreinf(a.data_inicial), 1, 20) AS VERSAO, a.usuario_alteracao AS USUARIO_ALTERACAO, "
        "a.data_alteracao AS DATA_ALTERACAO, a.validade_inicial_contribuinte AS VALIDADE_INICIAL_CONTRIBUINTE, "
        "a.validade_final_contribuinte AS VALIDADE_FINAL_CONTRIBUINTE, "
        "a.id_resonsavel_bloco_4000 AS ID_RESONSAVEL_BLOCO_4000, ent.codigo_entidade AS CODIGO_ENTIDADE, "
        "ent.nome AS NOME "
        "FROM kalvo_fis.reinf_apuracao a "
        "JOIN kalvo_fis.empresa e ON e.codigo_empresa = a.codigo_empresa "
        "LEFT JOIN kalvo_ven.entidade ent ON ent.id_entidade = a.id_resonsavel_bloco_4000 "
        "WHERE e.codigo_empresa = CASE WHEN :CODIGO_EMPRESA = 0 THEN e.codigo_empresa ELSE :CODIGO_EMPRESA END "
        "ORDER BY a.data_inicial DESC");
    // The three lists come from one pass over kColunas, which keeps the insert's columns and
    // values in the same order. A column added to the array therefore reaches both the insert and
    // the update.
    std::string colunas, valores, alteracoes;
    for (const char* c : kColunas) {
        colunas += std::string(colunas.empty() ? "" : ", ") + c;
        valores += std::string(valores.empty() ? ":" : ", :") + c;
        const std::string nome = c;
        // These three identify the apuração, so they are left out of the SET list and an update
        // cannot move a row to another company or month.
        if (nome != "id_reinf_apuracao" && nome != "codigo_empresa" && nome != "data_inicial")
            alteracoes += (alteracoes.empty() ? "" : ", ") + nome + " = :" + nome;
    }
    lista.setInsertSql("INSERT INTO kalvo_fis.reinf_apuracao (" + colunas + ") VALUES (" + valores + ")");
    lista.setModifySql("UPDATE kalvo_fis.reinf_apuracao SET " + alteracoes +
                       " WHERE id_reinf_apuracao = :ID_REINF_APURACAO");
    // The delete takes the key under the OLD_ name, unlike the update, which takes it as
    // :ID_REINF_APURACAO.
    lista.setDeleteSql("DELETE FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = :OLD_ID_REINF_APURACAO");
}

// The insert writes id_reinf_apuracao like any other column, so the key has to be fetched and
// placed in the new row before it is saved.
double ListaApuracoes::novaChave()
{
    return db::SharedRoutines::NextSequenceValue(db_, "kalvo_fis.sq_reinf_apuracao");
}

std::string ListaApuracoes::versao(const db::DateTime& data)
{
    // Calls the same database function that fills the VERSAO column of the list, here for a date
    // that need not belong to a stored row.
    const auto r = db_.execute("SELECT buscaversaoreinf(:p_data_inicial) AS versao", {{"p_data_inicial", Value(data)}});
    return r.rows.empty() ? std::string() : r.rows[0][0].asString();
}

std::string ListaApuracoes::competencia(const db::DateTime& data)
{
    // Guards the array access: a month of 0 would otherwise read index -1. Such a date gives an
    // empty text, while month 3 of 2024 reads index 2 and gives "Março/2024".
    if (data.month < 1 || data.month > 12)
        return {};
    return std::string(kMeses[data.month - 1]) + "/" + std::to_string(data.year);
}

ListaApuracoes::Permissoes ListaApuracoes::permissoes(int empresa, double idApuracao)
{
    // One parameter set serves the three calls, since each function takes the same company and
    // apuração.
    const db::Params p{{"codigo_empresa", Value(static_cast<double>(empresa))}, {"id_reinf_apuracao", Value(idApuracao)}};
    Permissoes r;
    // The three answers are asked separately and none is derived from another, so any combination
    // can come back.
    r.primeiraTransmissaoPendente =
        inteiroUm(db_, "SELECT primeiratransmissaor1000(:codigo_empresa, :id_reinf_apuracao) AS valor", p);
    r.dadosEditaveis = inteiroUm(db_, "SELECT habilitardadoscontribuinte(:codigo_empresa, :id_reinf_apuracao) AS valor", p);
    r.validadeEditavel =
        inteiroUm(db_, "SELECT habilitarvalidadecontribuinte(:codigo_empresa, :id_reinf_apuracao) AS valor", p);
    return r;
}

std::vector<ListaApuracoes::Opcao> ListaApuracoes::classificacoes()
{
    Query q(db_);
    // The bare code is kept as the value and repeated in the text: code "01" with description "X"
    // is offered as "01 - X".
    q.setSql("SELECT codigo, descricao FROM kalvo_fis.v_classificacao_tributaria ORDER BY codigo");
    std::vector<Opcao> lista;
    for (q.open(); !q.eof(); q.next())
        lista.push_back(Opcao{q.field("codigo").asString(),
                              q.field("codigo").asString() + " - " + q.field("descricao").asString()});
    return lista;
}

}  // namespace kalvo::reinf
