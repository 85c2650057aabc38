/*
 * Builds the demonstration database for event tests and offers helpers to query it and add event
 * rows. SetUp runs the SQL scripts, attaches the database to the TGenericReinf singleton and
 * creates eventos with the test certificate, the schema path and the taHomologacao environment;
 * TearDown detaches it. gerarAssinarValidar processes the documents held by eventos, while evento,
 * numero and texto work directly on the tables.
 */
#include "tests/engine_ev2/EventosFixture.h"

#include "db/Query.h"
#include "db/SchemaInstaller.h"
#include "reinf/documents/Certificate.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/server/ServerPackage.h"
#include "tests/pki/PkiFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kalvo::test {
namespace {

void executarArquivo(db::Database& db, const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo);
    // ASSERT_TRUE needs a void function and returns from this one only, not from SetUp.
    ASSERT_TRUE(in) << arquivo;
    std::stringstream texto;
    texto << in.rdbuf();
    for (const auto& instrucao : db::SchemaInstaller::splitStatements(texto.str())) db.executeScript(instrucao);
}

} // namespace

void EventosFixture::SetUp() {
    reinf::registerServerPackage();
    BackendParam::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::filesystem::path demo = std::filesystem::path(KALVO_TEST_SQL_DIR) / "demo";
    executarArquivo(db(), demo / "demo.sql");
    executarArquivo(db(), demo / "601_producao_rural.sql");
    executarArquivo(db(), demo / "602_fornecedor_natureza.sql");
    // Chosen by backend kind and run last, after the three scripts both backends share.
    executarArquivo(db(), demo / (db().kind() == db::Database::Kind::Sqlite ? "sqlite" : "postgresql") /
                              "sequencias.sql");
    reinf::TGenericReinf::getInstance().useDatabase(&db());
    // Static, so the PFX is read by the first test and the later ones share the certificate.
    static const auto certificado = reinf::Certificate::fromPfxFile(kalvo::testpki::PkiFixture::shared().signerPfx(),
                                                                    kalvo::testpki::PkiFixture::password());
    cfg.PathSchemas = KALVO_TEST_SCHEMA_DIR;
    cfg.Certificado = certificado;
    cfg.Ambiente = reinf::TtpAmb::taHomologacao;
    eventos = std::make_unique<reinf::TEventos>(cfg);
}

void EventosFixture::TearDown() {
    // Detached before the base class tears the database down, as the singleton lives on into the
    // next test.
    reinf::TGenericReinf::getInstance().useDatabase(nullptr);
    BackendParam::TearDown();
}

void EventosFixture::gerarAssinarValidar() {
    try {
        // An exception becomes a non-fatal failure, so the test's remaining checks still run.
        eventos->GerarXMLs();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

double EventosFixture::numero(const std::string& sql, const db::Params& params) {
    auto rs = db().execute(sql, params);
    return rs.rows.empty() ? 0 : rs.rows.front().front().asDouble();
}

std::string EventosFixture::texto(const std::string& sql, const db::Params& params) {
    auto rs = db().execute(sql, params);
    return rs.rows.empty() ? "" : rs.rows.front().front().asString();
}

double EventosFixture::evento(double apuracao, const std::string& tipo, const std::string& situacao,
                              double referencia, const std::string& recibo) {
    // The key comes from the sequence, so callers need not choose one, and it is returned for use
    // as the referencia of another event. A referencia of 0 or less is stored as null.
    const double id = db().nextSequenceValue("kalvo_fis.sq_reinf_evento");
    db().execute("insert into kalvo_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento,"
                 " situacao_rfb, id_reinf_evento_referencia, numero_recibo) values (:id, :ap, :tipo, 'N', :sit, :ref, :rec)",
                 {{"id", id}, {"ap", apuracao}, {"tipo", tipo}, {"sit", situacao},
                  {"ref", referencia > 0 ? db::Value(referencia) : db::Value::null()},
                  {"rec", recibo.empty() ? db::Value::null() : db::Value(recibo)}});
    return id;
}

} // namespace kalvo::test
