#pragma once

#include "db/DateTime.h"
#include "reinf/engine/U_ReinfConstants.h"

#include <memory>
#include <optional>
#include <string>

namespace kalvo::db {
class Database;
class Query;
} // namespace kalvo::db

namespace kalvo::reinf {

// The register of the event rows of kalvo_fis.reinf_evento: type text <-> EnumTipoEvento, creation, outcome
// recording, deletion of unsent rows and the "authorised and not superseded" question.
//
// One instance per process (getInstance). It works on the database attached with useDatabase (the module's
// data_base: Database1 after DBSync); the Database is not owned and must outlive its use here. Every
// operation runs one statement in whatever transaction the connection is in and never commits. Failures:
// DatabaseError from the layer unchanged; std::runtime_error with the Portuguese text for the register's
// own checks.
class TGenericReinf {
public:
    static TGenericReinf& getInstance();

    TGenericReinf(const TGenericReinf&) = delete;
    TGenericReinf& operator=(const TGenericReinf&) = delete;

    // Attaches the database every operation runs on (nullptr detaches).
    void useDatabase(db::Database* database);
    // The attached database; throws "Banco de dados não conectado." when none is attached.
    db::Database& database() const;
    // The attached database or nullptr.
    db::Database* attached() const { return database_; }

    // "R1000" ... "R9000"; an empty text for the types that are never stored.
    static std::string tipoEventoStr(EnumTipoEvento evento);
    // Reads the decimal digits of the text in order ("R-2010", "R2010" and "2010" give teR2010). Throws
    // "Não foi possivel converter o texto do tipo de evento" when there is no digit or the number is
    // not an event type of the register.
    static EnumTipoEvento tipoEvento(const std::string& pEventoStr);
    // The number the decimal digits of the text make, in order; nullopt without digits or beyond nine of them.
    static std::optional<int> numeroDoTipo(const std::string& pEventoStr);
    // The register's type of an event number (2010 -> teR2010); nullopt for any other number.
    static std::optional<EnumTipoEvento> tipoDoNumero(int pNumero);

    // A new, closed query on the attached database with pSql as its text; the caller owns it.
    std::unique_ptr<db::Query> getDataSet(const std::string& pSql) const;

    // Inserts a row in its initial state (situacao_evento "N", situacao_rfb "NE") keyed by the next value of
    // kalvo_fis.sq_reinf_evento and returns that key. An empty reference text stores null; a non-empty
    // pIdEventoReferencia must be a number (the key of the referenced row).
    double novoEvento(EnumTipoEvento pTipoEvento, const std::string& pReferencia,
                      const std::string& pIdEventoReferencia, double pIdApuracaoReinf) const;

    // Records the outcome of a transmission or consultation on the row pIdEvento: an empty protocol keeps
    // the stored one; a zero (or earlier than 1899-12-31) processing date stores today's date; the XML
    // columns are written only when the given text is non-empty.
    void atualizarEvento(double pIdEvento, const std::string& pProtocolo, const std::string& pMsgRetorno,
                         const db::DateTime& pDhProcesso, const std::string& pXMLEnvio,
                         const std::string& pXMLRetorno, const std::string& pSituacao) const;

    // Deletes the rows of that type and apuração still in "NE"; rows in "A" or "P" stay.
    void excluirEventoNaoEnviado(EnumTipoEvento pTipoEvento, double pIdReinfApuracao) const;

    // The key of an authorised event of that type in that apuração that no other row references, or 0.
    double eventoAutorizadoNaReceita(EnumTipoEvento pTipoEvento, double pIdApuracaoReinf) const;

private:
    TGenericReinf() = default;
    db::Database* database_ = nullptr;
};

} // namespace kalvo::reinf
