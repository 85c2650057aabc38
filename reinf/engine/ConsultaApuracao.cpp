/*
 * Each view is one SELECT run through its own Query on the shared connection, copied row by row
 * into plain structs, so nothing is kept between calls but the database reference. The methods
 * that take an apuração key call exigirApuracao first, which lets an empty result mean "no rows"
 * rather than "unknown key". For the line views, the family picks the table, the key column and
 * the amount columns together. Nullable text goes through textoOuNada, so a null column stays
 * distinct from an empty one.
 */
#include "reinf/engine/ConsultaApuracao.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Value.h"

#include <stdexcept>

namespace kalvo::reinf {

using db::Query;
using db::Value;
using Familia = NaturezaRendimento::Evento;

namespace {

std::optional<std::string> textoOuNada(const Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<std::string>(v.asString());
}

// Anything other than R4010 is taken as R4020, here and in colunasDeValor. A further family would
// need its own case in both, or it would be read with the R-4020 columns.
const char* colunaChave(Familia evento) { return evento == Familia::R4010 ? "id_reinf_4010" : "id_reinf_4020"; }

} // namespace

ConsultaApuracao::ConsultaApuracao(db::Database& database) : db_(database) {}

const std::vector<std::string>& ConsultaApuracao::colunasDeValor(Familia evento)
{
    // Built once on first use and returned by reference for the life of the program. Positions
    // carry meaning: valores[6] of an R-4020 line is valor_csll, while an R-4010 line has only
    // positions 0 to 2.
    static const std::vector<std::string> r4010 = {"valor_bruto", "rendimento_tributavel", "valor_ir"};
    static const std::vector<std::string> r4020 = {"valor_bruto",  "base_ir",        "valor_ir",
                                                   "base_agregado", "valor_agregado", "base_csll",
                                                   "valor_csll",    "base_cofins",    "valor_cofins",
                                                   "base_pis_pasep", "valor_pis_pasep"};
    return evento == Familia::R4010 ? r4010 : r4020;
}

// Fetches only the key, since the row's existence is all that matters here.
void ConsultaApuracao::exigirApuracao(double idApuracao)
{
    Query q(db_);
    q.setSql("SELECT id_reinf_apuracao FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = :id");
    q.param("id") = idApuracao;
    q.open();
    if (q.eof())
        throw std::runtime_error("Apuração " + Value(idApuracao).asString() + " não encontrada.");
}

std::vector<ConsultaApuracao::Evento> ConsultaApuracao::eventos(double idApuracao)
{
    exigirApuracao(idApuracao);
    Query q(db_);
    q.setSql("SELECT e.id_reinf_evento, e.tipo_evento, e.situacao_rfb, e.numero_protocolo, e.numero_recibo, "
             "e.mensagem, e.referencia FROM kalvo_fis.reinf_evento e WHERE e.id_reinf_apuracao = :id "
             "ORDER BY e.id_reinf_evento");
    q.param("id") = idApuracao;
    std::vector<Evento> lista;
    // The struct is filled by position in the order its fields are declared. The last five are all
    // optional texts, so swapping two of them would still compile and would put, say, the receipt
    // in the protocol.
    for (q.open(); !q.eof(); q.next())
        lista.push_back(Evento{q.field("id_reinf_evento").asDouble(), q.field("tipo_evento").asString(),
                               textoOuNada(q.field("situacao_rfb")), textoOuNada(q.field("numero_protocolo")),
                               textoOuNada(q.field("numero_recibo")), textoOuNada(q.field("mensagem")),
                               textoOuNada(q.field("referencia"))});
    return lista;
}

std::vector<ConsultaApuracao::Linha> ConsultaApuracao::linhas(double idApuracao, Familia evento)
{
    exigirApuracao(idApuracao);
    const std::string chave = colunaChave(evento);
    std::string colunas;
    // Each name gets a leading comma because the list is appended after descricao_natureza, giving
    // for R-4010 ", l.valor_bruto, l.rendimento_tributavel, l.valor_ir".
    for (const auto& c : colunasDeValor(evento))
        colunas += ", l." + c;
    // Table and column names come from this class only.
    Query q(db_);
    // The key is aliased to id so that the loop reads one name for both families. Supplier, tax
    // and invoice are inner joins: a line lacking one of them drops out of the list. Event and
    // nature are left joins, which keep lines not yet tied to an event or without a nature. The
    // key closes the ORDER BY so that lines of the same supplier and date keep a fixed order.
    q.setSql("SELECT l." + chave + " AS id, l.id_reinf_evento, e.situacao_rfb, l.codigo_fornecedor, f.razao_social, "
             "l.codigo_tipo_imposto, ti.descricao AS imposto, ne.nota_entrada, l.codigo_natureza_rendimento, "
             "nr.descricao AS descricao_natureza" + colunas + " FROM " + NaturezaRendimento::tabela(evento) + " l "
             "JOIN kalvo_mat.fornecedor f ON f.codigo_fornecedor = l.codigo_fornecedor "
             "JOIN kalvo_fis.tipo_imposto ti ON ti.codigo_tipo_imposto = l.codigo_tipo_imposto "
             "JOIN kalvo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = l.sequencial_nota_entrada "
             "LEFT JOIN kalvo_fis.reinf_evento e ON e.id_reinf_evento = l.id_reinf_evento "
             "LEFT JOIN kalvo_fis.natureza_rendimentos nr "
             "ON nr.codigo_natureza_rendimento = l.codigo_natureza_rendimento "
             "WHERE l.id_reinf_apuracao = :id ORDER BY l.codigo_fornecedor, l.data, l." + chave);
    q.param("id") = idApuracao;
    std::vector<Linha> lista;
    for (q.open(); !q.eof(); q.next()) {
        Linha l;
        l.id = q.field("id").asDouble();
        // Left as nullopt when null, so that a line without an event is not mistaken for one whose
        // event key is 0.
        if (!q.field("id_reinf_evento").isNull())
            l.idEvento = q.field("id_reinf_evento").asDouble();
        l.situacaoRfb = textoOuNada(q.field("situacao_rfb"));
        l.fornecedor = q.field("codigo_fornecedor").asDouble();
        l.razaoSocial = q.field("razao_social").asString();
        l.codigoTipoImposto = q.field("codigo_tipo_imposto").asDouble();
        l.imposto = q.field("imposto").asString();
        l.nota = q.field("nota_entrada").asString();
        l.natureza = textoOuNada(q.field("codigo_natureza_rendimento"));
        l.descricaoNatureza = textoOuNada(q.field("descricao_natureza"));
        // Walks the same list that built the SELECT, which keeps valores aligned with
        // colunasDeValor.
        for (const auto& c : colunasDeValor(evento))
            l.valores.push_back(q.field(c).asDouble());
        lista.push_back(std::move(l));
    }
    return lista;
}

std::map<std::string, ConsultaApuracao::Contagem>
ConsultaApuracao::contagemPorTipo(double idApuracao, const std::vector<std::string>& tipos)
{
    exigirApuracao(idApuracao);
    std::map<std::string, Contagem> contagem;
    // Indexing alone creates a zero entry, so a requested type with no rows still appears in the
    // result. A type given twice shares one entry.
    for (const auto& t : tipos)
        contagem[t];
    Query q(db_);
    q.setSql("SELECT tipo_evento, situacao_rfb, COUNT(*) AS n FROM kalvo_fis.reinf_evento "
             "WHERE id_reinf_apuracao = :id GROUP BY tipo_evento, situacao_rfb");
    q.param("id") = idApuracao;
    for (q.open(); !q.eof(); q.next()) {
        const std::string tipo = q.field("tipo_evento").asString();
        // Types that were not requested are skipped. The test uses count because operator[] would
        // insert them.
        if (!contagem.count(tipo))
            continue;
        const int n = static_cast<int>(q.field("n").asInt64());
        auto& c = contagem[tipo];
        // One type comes back as several groups, one per situation, so both counters add up: R2010
        // with 3 rows in "P" and 2 in "A" ends with total 5.
        c.total += n;
        // A null situation counts as "NE". The database groups nulls apart from a stored "NE", so
        // 2 null rows and 1 "NE" row arrive separately and are summed to 3.
        c.porSituacao[q.field("situacao_rfb").isNull() ? "NE" : q.field("situacao_rfb").asString()] += n;
    }
    return contagem;
}

ConsultaApuracao::DocumentoEvento ConsultaApuracao::documento(double idEvento)
{
    Query q(db_);
    q.setSql("SELECT id_reinf_apuracao, xml_envio FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id");
    q.param("id") = idEvento;
    q.open();
    if (q.eof())
        throw std::runtime_error("Evento " + Value(idEvento).asString() + " não encontrado.");
    // The apuração key goes along with the text, so the caller can reach the apuração knowing only
    // the event.
    return DocumentoEvento{q.field("id_reinf_apuracao").asDouble(), q.field("xml_envio").asString()};
}

std::optional<std::string> ConsultaApuracao::naturezaDaLinha(Familia evento, double idLinha)
{
    Query q(db_);
    q.setSql(std::string("SELECT codigo_natureza_rendimento FROM ") + NaturezaRendimento::tabela(evento) + " WHERE " +
             colunaChave(evento) + " = :id");
    q.param("id") = idLinha;
    q.open();
    // Does not throw for an unknown line: no row and a null column give the same nullopt.
    return q.eof() ? std::nullopt : textoOuNada(q.field("codigo_natureza_rendimento"));
}

} // namespace kalvo::reinf
