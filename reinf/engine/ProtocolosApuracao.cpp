/*
 * Builds one compound SELECT that gathers an apuração's authorised, unreferenced event rows in
 * numbered blocks, then copies each result row into a Linha. The small text builders supply the
 * shared filter, the shared column list and the "latest row only" blocks; sqlProtocolos joins
 * them, and consultar binds the apuração and reads the rows. Filtering and ordering happen in the
 * SQL, so the C++ side keeps the order it receives. All blocks must give the same columns in the
 * same order, or the union no longer lines up.
 */
#include "reinf/engine/ProtocolosApuracao.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/Value.h"

namespace kalvo::reinf {

using db::Query;
using db::Value;

namespace {

// Rows `alias` of the apuração authorised with a protocol that no other row references.
std::string listavel(const std::string& alias)
{
    // The alias is pasted in as SQL, so it must be a name fixed in this file, and not "ref", which
    // the inner SELECT takes. The apuração stays a parameter.
    return alias + ".id_reinf_apuracao = :id_reinf_apuracao AND " + alias + ".situacao_rfb = 'A' AND " + alias +
           ".numero_protocolo IS NOT NULL AND NOT EXISTS (SELECT 1 FROM kalvo_fis.reinf_evento ref "
           "WHERE ref.id_reinf_evento_referencia = " + alias + ".id_reinf_evento)";
}

// The columns every block gives, `ordem` and `documento` being the block's own expressions; every one named, as
// the ORDER BY of a compound statement only knows the names of its first block.
std::string colunas(const std::string& ordem, const std::string& documento)
{
    // Ends inside the FROM clause with a trailing space: the caller goes on with JOIN or WHERE and
    // must not reuse the aliases e and a.
    return ordem + " AS ordem, e.id_reinf_evento AS id_reinf_evento, e.numero_protocolo AS numero_protocolo, "
                   "e.data_transmissao AS data_transmissao, a.usuario_transmissao AS usuario_transmissao, "
                   "e.tipo_evento AS tipo_evento, " + documento + " AS documento "
                   "FROM kalvo_fis.reinf_evento e "
                   "JOIN kalvo_fis.reinf_apuracao a ON a.id_reinf_apuracao = e.id_reinf_apuracao ";
}

// The one row of a type listed only once: among the listable rows transmitted at the latest date of the type's
// authorised rows (with a protocol when `comProtocolo`), the one with the highest key.
std::string somenteOUltimo(const db::Dialect& dialect, const std::string& ordem, const std::string& tipo,
                           bool comProtocolo)
{
    // The latest date is taken over all authorised rows, referenced ones included. If R1000 rows
    // were authorised on day 10 and day 12 and another row references the second, the maximum is
    // day 12, the day 10 row does not match it, and the block gives nothing. Since the rows left
    // share one date, the key decides between them. The typed NULL keeps documento a text column,
    // as in the other blocks.
    return "SELECT " + colunas(ordem, "CAST(NULL AS VARCHAR(100))") +
           "WHERE e.id_reinf_evento = (SELECT r.id_reinf_evento FROM kalvo_fis.reinf_evento r WHERE " +
           listavel("r") + " AND r.tipo_evento = '" + tipo + "' AND r.data_transmissao = "
           "(SELECT MAX(m.data_transmissao) FROM kalvo_fis.reinf_evento m "
           "WHERE m.id_reinf_apuracao = :id_reinf_apuracao AND m.tipo_evento = '" + tipo +
           "' AND m.situacao_rfb = 'A'" + (comProtocolo ? " AND m.numero_protocolo IS NOT NULL" : "") +
           ") ORDER BY r.data_transmissao DESC, r.id_reinf_evento DESC" + dialect.limitOne() + ")";
}

// The joins are inner, so an R1070 event with no linked process gives no line, and one linked to
// two processes gives two. DISTINCT in blocks 2 and 3 folds the repeats that arise when several
// linked rows lead to the same process or supplier, such as two items of one supplier's invoices.
// UNION ALL is enough between blocks because their ordem differs.
std::string sqlProtocolos(const db::Dialect& dialect)
{
    // The type names below are this file's constants; the apuração is always bound.
    return somenteOUltimo(dialect, "1", "R1000", true) +
           " UNION ALL SELECT DISTINCT " + colunas("2", dialect.concat("'Nº Processo: '", "p.numero_processo")) +
           "JOIN kalvo_fis.reinf_apuracao_processo ap ON ap.id_reinf_evento = e.id_reinf_evento "
           "JOIN kalvo_fis.reinf_processo_suspensao ps "
           "ON ps.id_reinf_processo_suspensao = ap.id_reinf_processo_suspensao "
           "JOIN kalvo_fis.reinf_processo p ON p.id_reinf_processo = ps.id_reinf_processo "
           "WHERE " + listavel("e") + " AND e.tipo_evento = 'R1070'"
           " UNION ALL SELECT DISTINCT " + colunas("3", dialect.concat("'Cnpj: '", "formata_cnpj(so_cnpj(f.cgc))")) +
           "JOIN kalvo_fis.reinf_servicos_tomados s ON s.id_reinf_evento = e.id_reinf_evento "
           "JOIN kalvo_mat.item_entrada i ON i.sequencial_item_entrada = s.sequencial_item_entrada "
           "JOIN kalvo_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada "
           "JOIN kalvo_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor "
           "WHERE " + listavel("e") + " AND e.tipo_evento = 'R2010'"
           " UNION ALL SELECT " + colunas("4", dialect.concat("'Cnpj: '", "formata_cnpj(so_cnpj(em.cgc))")) +
           "JOIN kalvo_fis.reinf_2050 r ON r.id_reinf_evento = e.id_reinf_evento "
           "JOIN kalvo_fis.empresa em ON em.codigo_empresa = r.codigo_empresa "
           "WHERE " + listavel("e") + " AND e.tipo_evento = 'R2050'"
           " UNION ALL SELECT " + colunas("5", dialect.concat("'Cnpj: '", "formata_cnpj(so_cnpj(em.cgc))")) +
           "JOIN kalvo_fis.reinf_2060 r ON r.id_reinf_evento = e.id_reinf_evento "
           "JOIN kalvo_fis.empresa em ON em.codigo_empresa = r.codigo_empresa "
           "WHERE " + listavel("e") + " AND e.tipo_evento = 'R2060'"
           " UNION ALL " + somenteOUltimo(dialect, "6", "R2099", false) +
           " ORDER BY ordem, data_transmissao, id_reinf_evento";
}

// Keeps a null column apart from an empty text, which stays a present value.
std::optional<std::string> textoOuNada(const Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<std::string>(v.asString());
}

} // namespace

ProtocolosApuracao::ProtocolosApuracao(db::Database& database) : db_(database) {}

ProtocolosApuracao::Protocolos ProtocolosApuracao::consultar(double idApuracao)
{
    Protocolos protocolos;
    protocolos.usuarioEmissao = db::SharedRoutines::DatabaseUser(db_);
    Query q(db_);
    // The text depends on the connection's dialect, which supplies the concatenation and the
    // one-row limit.
    q.setSql(sqlProtocolos(db_.dialect()));
    // Bound once by name, although the name occurs several times in the statement.
    q.param("id_reinf_apuracao") = idApuracao;
    for (q.open(); !q.eof(); q.next()) {
        Linha l;
        l.ordem = static_cast<int>(q.field("ordem").asInt64());
        l.idEvento = q.field("id_reinf_evento").asDouble();
        l.tipoEvento = q.field("tipo_evento").asString();
        l.documento = textoOuNada(q.field("documento"));
        // Read without a null test because listavel lets through only rows with a protocol.
        l.numeroProtocolo = q.field("numero_protocolo").asString();
        if (!q.field("data_transmissao").isNull())
            l.dataTransmissao = q.field("data_transmissao").asDateTime();
        l.usuarioTransmissao = textoOuNada(q.field("usuario_transmissao"));
        protocolos.linhas.push_back(std::move(l));
    }
    return protocolos;
}

} // namespace kalvo::reinf
