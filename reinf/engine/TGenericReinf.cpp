/*
 * Reads and writes the rows of kalvo_fis.reinf_evento over one shared connection pointer, so
 * useDatabase has to run before any operation that touches the table. A row starts in novoEvento
 * as "NE", atualizarEvento then overwrites its situacao_rfb with each outcome, and the last two
 * operations select rows by that state. The type text made by tipoEventoStr is both what is stored
 * and what the filters compare; tipoEvento turns such a text back into the enum through its
 * digits.
 */
#include "reinf/engine/TGenericReinf.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/Value.h"

#include <stdexcept>

namespace kalvo::reinf {

namespace {

const char* const kTipoInvalido = "Não foi possivel converter o texto do tipo de evento";

// Binds an empty text as null, so an absent reference or message is stored as NULL and not as a
// zero-length text.
db::Value textOrNull(const std::string& text)
{
    return text.empty() ? db::Value() : db::Value(text);
}

} // namespace

TGenericReinf& TGenericReinf::getInstance()
{
    // Built on the first call, and the language guarantees a single construction even with several
    // threads. The attached pointer inside has no lock of its own, so attach the database before
    // other threads use the register.
    static TGenericReinf instance;
    return instance;
}

void TGenericReinf::useDatabase(db::Database* database)
{
    database_ = database;
}

db::Database& TGenericReinf::database() const
{
    // Checked on each access and not cached, so a detach takes effect at the next operation
    // instead of leaving a stale reference.
    if (!database_)
        throw std::runtime_error("Banco de dados não conectado.");
    return *database_;
}

std::string TGenericReinf::tipoEventoStr(EnumTipoEvento evento)
{
    // There is no default label, which lets the compiler warn when a new enumerator is not
    // handled. The texts are stored in tipo_evento: changing one would stop existing rows from
    // matching the filters below.
    switch (evento) {
    case teR1000: return "R1000";
    case teR1070: return "R1070";
    case teR2010: return "R2010";
    case teR2020: return "R2020";
    case teR2050: return "R2050";
    case teR2055: return "R2055";
    case teR2060: return "R2060";
    case teR2098: return "R2098";
    case teR2099: return "R2099";
    case teR4010: return "R4010";
    case teR4020: return "R4020";
    case teR4040: return "R4040";
    case teR4080: return "R4080";
    case teR4099: return "R4099";
    case teR9000: return "R9000";
    case teR1050:
    case teR2030:
    case teR2040:
    case teR2070:
    case teR3010:
        break;
    }
    return {};
}

std::optional<int> TGenericReinf::numeroDoTipo(const std::string& pEventoStr)
{
    // Digits are joined wherever they stand and everything else is skipped: "R-2010" yields "2010"
    // and then 2010.
    std::string digits;
    for (char c : pEventoStr)
        if (c >= '0' && c <= '9')
            digits += c;
    // Longer digit runs than any event number cannot be an event type (and would overflow the conversion).
    if (digits.empty() || digits.size() > 9)
        return std::nullopt;
    // Nine digits make at most 999999999, which fits a 32-bit int (2147483647), so the conversion
    // cannot go out of range.
    return std::stoi(digits);
}

std::optional<EnumTipoEvento> TGenericReinf::tipoDoNumero(int pNumero)
{
    // Has to stay in step with tipoEventoStr: a type with a text there but no number here could be
    // stored and then not be read back.
    switch (pNumero) {
    case 1000: return teR1000;
    case 1070: return teR1070;
    case 2010: return teR2010;
    case 2020: return teR2020;
    case 2050: return teR2050;
    case 2055: return teR2055;
    case 2060: return teR2060;
    case 2098: return teR2098;
    case 2099: return teR2099;
    case 4010: return teR4010;
    case 4020: return teR4020;
    case 4040: return teR4040;
    case 4080: return teR4080;
    case 4099: return teR4099;
    case 9000: return teR9000;
    default: return std::nullopt;
    }
}

EnumTipoEvento TGenericReinf::tipoEvento(const std::string& pEventoStr)
{
    // Both failures end in the same exception: "abc" has no digits, and "R1050" gives 1050, which
    // tipoDoNumero does not know.
    const auto numero = numeroDoTipo(pEventoStr);
    const auto tipo = numero ? tipoDoNumero(*numero) : std::nullopt;
    if (!tipo)
        throw std::runtime_error(kTipoInvalido);
    return *tipo;
}

std::unique_ptr<db::Query> TGenericReinf::getDataSet(const std::string& pSql) const
{
    auto query = std::make_unique<db::Query>(database());
    query->setSql(pSql);
    return query;
}

double TGenericReinf::novoEvento(EnumTipoEvento pTipoEvento, const std::string& pReferencia,
                                 const std::string& pIdEventoReferencia, double pIdApuracaoReinf) const
{
    db::Database& db = database();
    db::Value idReferencia;
    // The key arrives as text and is converted to a number before binding; an empty text leaves
    // the value null. This happens before the sequence is read, so a failed conversion uses up no
    // key.
    if (!pIdEventoReferencia.empty())
        idReferencia = db::Value(db::Value(pIdEventoReferencia).asDouble());

    // Fetched ahead of the insert so the key can be returned without reading the row back. If the
    // insert fails, the number is simply skipped.
    const double id = db::SharedRoutines::NextSequenceValue(db, "kalvo_fis.sq_reinf_evento");
    db::Query q(db);
    q.setSql("INSERT INTO kalvo_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento,\n"
             "  situacao_evento, situacao_rfb, referencia, id_reinf_evento_referencia)\n"
             "VALUES (:v_id_reinf_evento, :v_id_reinf_apuracao, :v_tipo_evento,\n"
             "  :v_situacao_evento, :v_situacao_rfb, :v_referencia, :v_id_reinf_evento_referencia)");
    q.param("v_id_reinf_evento") = id;
    q.param("v_id_reinf_apuracao") = pIdApuracaoReinf;
    q.param("v_tipo_evento") = tipoEventoStr(pTipoEvento);
    q.param("v_situacao_evento") = "N";
    q.param("v_situacao_rfb") = "NE";
    q.param("v_referencia") = textOrNull(pReferencia);
    q.param("v_id_reinf_evento_referencia") = idReferencia;
    q.execSql();
    return id;
}

void TGenericReinf::atualizarEvento(double pIdEvento, const std::string& pProtocolo,
                                    const std::string& pMsgRetorno, const db::DateTime& pDhProcesso,
                                    const std::string& pXMLEnvio, const std::string& pXMLRetorno,
                                    const std::string& pSituacao) const
{
    // A date on or before 1899-12-30 is the "zero or negative" processing date of the callers.
    const bool semData = pDhProcesso <= db::DateTime{1899, 12, 30, 0, 0, 0};

    // The statement is put together according to which XML texts are present. Leaving a column out
    // of the set list preserves what is stored: an outcome carrying only a return XML does not
    // wipe the xml_envio saved at sending.
    db::Query q(database());
    q.sql().clear();
    q.sql().add("update kalvo_fis.reinf_evento set");
    // An empty protocol (or none) keeps the one already stored.
    q.sql().add("  numero_protocolo = COALESCE(NULLIF(:numero_protocolo, ''), numero_protocolo),");
    q.sql().add("  data_transmissao = :data_transmissao,");
    q.sql().add("  situacao_rfb = :situacao_rfb,");
    if (!pXMLEnvio.empty())
        q.sql().add("  xml_envio = :xml_envio,");
    if (!pXMLRetorno.empty())
        q.sql().add("  xml_retorno = :xml_retorno,");
    // Written on each call, unlike the XML columns: an empty message clears the one left by an
    // earlier outcome.
    q.sql().add("  mensagem = :mensagem");
    q.sql().add("where id_reinf_evento = :id_reinf_evento");

    q.param("numero_protocolo") = pProtocolo;
    q.param("data_transmissao") = semData ? db::DateTime::today() : pDhProcesso;
    q.param("situacao_rfb") = pSituacao;
    q.param("mensagem") = textOrNull(pMsgRetorno);
    // These conditions must mirror the ones that added the columns above, so that each placeholder
    // in the text gets a value and no value is bound to a missing one.
    if (!pXMLEnvio.empty())
        q.param("xml_envio").setMemo(pXMLEnvio);
    if (!pXMLRetorno.empty())
        q.param("xml_retorno").setMemo(pXMLRetorno);
    q.param("id_reinf_evento") = pIdEvento;
    q.execSql();
}

void TGenericReinf::excluirEventoNaoEnviado(EnumTipoEvento pTipoEvento, double pIdReinfApuracao) const
{
    db::Query q(database());
    // Finding no matching row is not an error; the delete then changes nothing.
    q.setSql("delete from kalvo_fis.reinf_evento\n"
             " where tipo_evento = :tipo_evento\n"
             "   and situacao_rfb = 'NE'\n"
             "   and id_reinf_apuracao = :id_reinf_apuracao");
    q.param("tipo_evento") = tipoEventoStr(pTipoEvento);
    q.param("id_reinf_apuracao") = pIdReinfApuracao;
    q.execSql();
}

double TGenericReinf::eventoAutorizadoNaReceita(EnumTipoEvento pTipoEvento, double pIdApuracaoReinf) const
{
    db::Query q(database());
    // A referencing row hides the event whatever its own state, so an exclusion that is merely
    // prepared already counts. With authorised events 10 and 14 and a row 20 referencing 10, the
    // result is 14; without row 20 it is 10, the lowest key.
    q.setSql("select e.*\n"
             "  from kalvo_fis.reinf_evento e\n"
             " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
             "   and e.tipo_evento = :tipo_evento\n"
             "   and e.situacao_rfb = 'A'\n"
             "   and not exists (select 1 from kalvo_fis.reinf_evento ee\n"
             "                    where ee.id_reinf_evento_referencia = e.id_reinf_evento)\n"
             " order by e.id_reinf_evento");
    q.param("id_reinf_apuracao") = pIdApuracaoReinf;
    q.param("tipo_evento") = tipoEventoStr(pTipoEvento);
    q.open();
    if (q.eof())
        return 0;
    return q.field("id_reinf_evento").asDouble();
}

} // namespace kalvo::reinf
