/*
 * Summarises the events of one apuração by type and lists the rows of a single type. Ordinary
 * types are counted by situation, while each closing type is represented by its latest closing
 * row. qrySituacaoEvento runs one statement for each group, gathers the results in a map keyed by
 * the type text, and emits them in the fixed order of the two arrays. The same SQL fragments serve
 * the summary and the detail list, so their counts follow the same rules. The type conversions at
 * the end add R-1050 to what TGenericReinf offers.
 */
#include "reinf/engine/PainelEventos.h"
#include "reinf/engine/TGenericReinf.h"

#include "db/Query.h"
#include "db/Value.h"

#include <map>
#include <stdexcept>

namespace kalvo::reinf {

using db::Query;
using db::Value;

namespace {

// The types counted row by row, then the closings, in the order of the tiles.
const EnumTipoEvento kContados[] = {teR1000, teR1070, teR2010, teR2050, teR2055,
                                    teR2060, teR4010, teR4020, teR4040, teR4080};
// The closings statement binds exactly these two entries by index, so a third would need its own
// placeholder and parameter there.
const EnumTipoEvento kFechamentos[] = {teR2099, teR4099};

// A row that an R-9000 references is excluded at the authority.
const char* const kNaoExcluido =
    "NOT EXISTS (SELECT 1 FROM kalvo_fis.reinf_evento ee "
    "WHERE ee.id_reinf_evento_referencia = e.id_reinf_evento AND ee.tipo_evento = 'R9000')";

// The three counts by situation, grouped or (with over "OVER ()") over every row; a row without situation has not
// been sent.
std::string contagens(const std::string& over)
{
    // With an empty over the sum belongs to the group; with "OVER ()" it becomes a window total
    // repeated on every row.
    auto soma = [&over](const char* condicao, const char* nome) {
        return std::string("SUM(CASE WHEN ") + condicao + " THEN 1 ELSE 0 END) " + over + " AS " + nome;
    };
    // Rows with situations A, P, NE and null count as 1 authorised, 1 in process and 2 not sent. A
    // row in another situation enters none of the three counts, so their sum can be below the
    // number of rows.
    return soma("e.situacao_rfb = 'A'", "autorizados") + ", " + soma("e.situacao_rfb = 'P'", "em_processamento") +
           ", " + soma("COALESCE(e.situacao_rfb, 'NE') = 'NE'", "nao_enviados");
}

// 1 when a row of the apuração and of e's type (closings: a closing row) is not sent and has a message.
std::string exibeInformacao(const char* filtro)
{
    // The fragment relies on its host statement having the alias e and a parameter :id. filtro is
    // pasted between two conditions, so it must be empty or start with AND, end with a space and
    // refer to alias m. Its only outer column is e.tipo_evento, the grouping key, which is why it
    // can also stand in the grouped statement.
    return std::string("CASE WHEN EXISTS (SELECT 1 FROM kalvo_fis.reinf_evento m "
                       "WHERE m.id_reinf_apuracao = :id AND m.tipo_evento = e.tipo_evento ") +
           filtro +
           "AND COALESCE(m.situacao_rfb, 'NE') = 'NE' AND COALESCE(SUBSTR(m.mensagem, 1, 100), '') <> '') "
           "THEN 1 ELSE 0 END AS exibe_informacao";
}

// Keeps a null column distinguishable from a text that is present.
std::optional<std::string> textoOuNada(const Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<std::string>(v.asString());
}

// The counts read through this are sums of 1 and 0 over at least one row, so they are not null.
int inteiro(const Value& v) { return static_cast<int>(v.asInt64()); }

} // namespace

PainelEventos::PainelEventos(db::Database& database) : db_(database) {}

std::vector<PainelEventos::Situacao> PainelEventos::qrySituacaoEvento(double idApuracao)
{
    // The statements return rows in no set order and one type at most once each, so the map serves
    // to look them up in tile order afterwards.
    std::map<std::string, Situacao> porTipo;

    Query contados(db_);
    std::string lista;
    // Builds ":tipo_0, :tipo_1" and so on, one placeholder per entry of kContados. The binding
    // loop below must produce the same names, which both take from the array index.
    for (std::size_t i = 0; i < std::size(kContados); ++i)
        lista += (i ? ", :tipo_" : ":tipo_") + std::to_string(i);
    // Grouping means that a type without remaining rows gives no row at all, so it is absent from
    // the result instead of showing zeros.
    contados.setSql("SELECT e.tipo_evento, " + contagens("") + ", " + exibeInformacao("") +
                    " FROM kalvo_fis.reinf_evento e WHERE e.id_reinf_apuracao = :id AND e.tipo_evento IN (" + lista +
                    ") AND " + kNaoExcluido + " GROUP BY e.tipo_evento");
    contados.param("id") = idApuracao;
    for (std::size_t i = 0; i < std::size(kContados); ++i)
        contados.param("tipo_" + std::to_string(i)) = tipoEventoStr(kContados[i]);
    for (contados.open(); !contados.eof(); contados.next()) {
        Situacao s;
        s.evento = contados.field("tipo_evento").asString();
        s.autorizados = inteiro(contados.field("autorizados"));
        s.emProcessamento = inteiro(contados.field("em_processamento"));
        s.naoEnviados = inteiro(contados.field("nao_enviados"));
        // The least advanced situation wins: 8 authorised and 1 in process give "P", and one
        // unsent row added to them gives "NE".
        s.situacaoRfb = s.naoEnviados > 0 ? "NE" : s.emProcessamento > 0 ? "P" : "A";
        s.exibeInformacao = contados.field("exibe_informacao").asDouble() > 0;
        // std::move is only a cast, so the key is read from s.evento before the assignment empties
        // s.
        porTipo[s.evento] = std::move(s);
    }

    // The latest closing row; for R-4099 the latest that closes the series (a reopening row has reabertura 1).
    Query fechamentos(db_);
    // The condition on a.situacao means an apuração in another state, such as 'AB', shows no
    // closing at all. The subquery takes the highest id among rows with reabertura 0: with closing
    // 10 and reopening 15, row 10 is shown. The message test carries the same reabertura filter,
    // so a message on a reopening row does not mark the closing.
    fechamentos.setSql(
        "SELECT e.tipo_evento, COALESCE(e.situacao_rfb, 'NE') AS situacao_rfb, e.id_reinf_evento, "
        "e.numero_protocolo, e.data_transmissao, " +
        exibeInformacao("AND m.reabertura = 0 ") +
        " FROM kalvo_fis.reinf_evento e "
        "JOIN kalvo_fis.reinf_apuracao a ON a.id_reinf_apuracao = e.id_reinf_apuracao "
        "WHERE a.id_reinf_apuracao = :id AND a.situacao IN ('FE', 'EV', 'PR') "
        "AND e.tipo_evento IN (:fechamento_0, :fechamento_1) "
        "AND e.id_reinf_evento = (SELECT MAX(x.id_reinf_evento) FROM kalvo_fis.reinf_evento x "
        "WHERE x.id_reinf_apuracao = e.id_reinf_apuracao AND x.tipo_evento = e.tipo_evento AND x.reabertura = 0)");
    fechamentos.param("id") = idApuracao;
    fechamentos.param("fechamento_0") = tipoEventoStr(kFechamentos[0]);
    fechamentos.param("fechamento_1") = tipoEventoStr(kFechamentos[1]);
    for (fechamentos.open(); !fechamentos.eof(); fechamentos.next()) {
        Situacao s;
        s.evento = fechamentos.field("tipo_evento").asString();
        s.situacaoRfb = fechamentos.field("situacao_rfb").asString();
        s.exibeInformacao = fechamentos.field("exibe_informacao").asDouble() > 0;
        s.idReinfEvento = fechamentos.field("id_reinf_evento").asDouble();
        s.numeroProtocolo = textoOuNada(fechamentos.field("numero_protocolo"));
        // The date is converted only when present; otherwise the member keeps its initial value.
        if (!fechamentos.field("data_transmissao").isNull())
            s.dataTransmissao = fechamentos.field("data_transmissao").asDateTime();
        porTipo[s.evento] = std::move(s);
    }

    std::vector<Situacao> linhas;
    // Types missing from the map are skipped. The entry is moved out, which works because no type
    // occurs twice in the two arrays.
    auto acrescentar = [&](EnumTipoEvento tipo) {
        const auto it = porTipo.find(tipoEventoStr(tipo));
        if (it != porTipo.end())
            linhas.push_back(std::move(it->second));
    };
    for (EnumTipoEvento tipo : kContados)
        acrescentar(tipo);
    for (EnumTipoEvento tipo : kFechamentos)
        acrescentar(tipo);
    return linhas;
}

std::vector<PainelEventos::Registro> PainelEventos::qryConsultaRegistros(double idApuracao,
                                                                         const std::string& pTipoEvento)
{
    Query q(db_);
    // The window totals are computed after the where clause, so they leave out rows referenced by
    // an R-9000, as the summary does. They travel on the records themselves, so an empty result
    // carries no totals.
    q.setSql("SELECT e.id_reinf_evento, e.situacao_evento, e.situacao_rfb, e.numero_protocolo, e.numero_recibo, " +
             contagens("OVER ()") +
             " FROM kalvo_fis.reinf_evento e WHERE e.id_reinf_apuracao = :id AND e.tipo_evento = :tipo_evento AND " +
             kNaoExcluido + " ORDER BY e.id_reinf_evento");
    q.param("id") = idApuracao;
    q.param("tipo_evento") = pTipoEvento;
    std::vector<Registro> registros;
    for (q.open(); !q.eof(); q.next()) {
        Registro r;
        r.idReinfEvento = q.field("id_reinf_evento").asDouble();
        r.situacaoEvento = textoOuNada(q.field("situacao_evento"));
        // A null situation stays empty here although the same row is counted in naoEnviados.
        r.situacaoRfb = textoOuNada(q.field("situacao_rfb"));
        r.numeroProtocolo = textoOuNada(q.field("numero_protocolo"));
        r.numeroRecibo = textoOuNada(q.field("numero_recibo"));
        r.autorizados = inteiro(q.field("autorizados"));
        r.emProcessamento = inteiro(q.field("em_processamento"));
        r.naoEnviados = inteiro(q.field("nao_enviados"));
        registros.push_back(std::move(r));
    }
    return registros;
}

// The result is bound against the tipo_evento column and used as map key, so it must match the
// stored text exactly, such as "R1050".
std::string PainelEventos::tipoEventoStr(EnumTipoEvento evento)
{
    // The register's texts, and R-1050 too (it has a tile).
    return evento == teR1050 ? std::string("R1050") : TGenericReinf::tipoEventoStr(evento);
}

// Reverses tipoEventoStr for the types both know. Text from which no number can be read throws,
// whereas a readable but unknown number does not.
EnumTipoEvento PainelEventos::tipoEvento(const std::string& pEventoStr)
{
    const auto numero = TGenericReinf::numeroDoTipo(pEventoStr);
    if (!numero)
        throw std::runtime_error("Não foi possivel converter o texto do tipo de evento");
    // Tested before the register is asked, as in tipoEventoStr, so that "R1050" converts back to
    // teR1050 whatever the register answers.
    if (*numero == 1050)
        return teR1050;
    // Any number the register does not know (R-3010 included) stands for the R-1000 tile.
    return TGenericReinf::tipoDoNumero(*numero).value_or(teR1000);
}

} // namespace kalvo::reinf
