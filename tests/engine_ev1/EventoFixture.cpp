/*
 * Prepares a demonstration database for tests and checks single documents. SetUp lets the base
 * class open a backend, loads the SQL scripts, hands the database to the TGenericReinf singleton
 * and builds eventos from the filled cfg; TearDown undoes the hand-over first. conferir runs a
 * loaded document through generation, signing and validation and turns problems into test
 * failures. The SQL helpers work on the same db().
 */
#include "tests/engine_ev1/EventoFixture.h"

#include "db/DateTime.h"
#include "db/SchemaInstaller.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/server/ServerPackage.h"
#include "tests/pki/PkiFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kalvo::test {

namespace {
std::shared_ptr<const reinf::Certificate> certificado() {
    // Loaded on the first call and then shared by later tests in the process, so the PFX is read
    // once.
    static const auto c = reinf::Certificate::fromPfxFile(kalvo::testpki::PkiFixture::shared().signerPfx(),
                                                          kalvo::testpki::PkiFixture::password());
    return c;
}
} // namespace

void EventoFixture::SetUp() {
    BackendParam::SetUp();
    // A skip or fatal failure in the base SetUp returns only to this point, so it must be tested
    // before db() is used.
    if (IsSkipped() || HasFatalFailure()) return;
    reinf::registerServerPackage();
    const std::filesystem::path demo = std::filesystem::path(KALVO_SQL_DIR) / "demo";
    executarArquivo(demo / "demo.sql");
    executarArquivo(demo / "601_producao_rural.sql");
    executarArquivo(demo / "602_fornecedor_natureza.sql");
    executarArquivo(demo / (db().kind() == db::Database::Kind::Sqlite ? "sqlite" : "postgresql") /
                    "sequencias.sql");
    reinf::TGenericReinf::getInstance().useDatabase(&db());
    cfg.PathSchemas = KALVO_TEST_SCHEMA_DIR;
    cfg.Certificado = certificado();
    eventos = std::make_unique<reinf::TEventos>(cfg);
}

void EventoFixture::TearDown() {
    // The singleton outlives the test, so its pointer is cleared before the base class tears the
    // database down.
    reinf::TGenericReinf::getInstance().useDatabase(nullptr);
    BackendParam::TearDown();
}

void EventoFixture::executarArquivo(const std::string& arquivo) {
    std::ifstream in(arquivo);
    ASSERT_TRUE(in) << arquivo;
    std::stringstream texto;
    texto << in.rdbuf();
    for (const auto& instrucao : db::SchemaInstaller::splitStatements(texto.str())) db().executeScript(instrucao);
}

std::string EventoFixture::conferir(reinf::TReinfEvento& evento) {
    EXPECT_TRUE(evento.GerarXML(cfg));
    // Copied before Assinar, so the caller gets the text as GerarXML left it, even when signing or
    // validation throws.
    const std::string gerado = evento.XML;
    for (const auto& a : evento.Alertas) ADD_FAILURE() << evento.TipoEvento() << " alerta: " << a;
    try {
        evento.Assinar(cfg);
        evento.Validar(cfg);
    } catch (const std::exception& e) {
        ADD_FAILURE() << evento.TipoEvento() << ": " << e.what() << "\n" << gerado;
    }
    return gerado;
}

double EventoFixture::numero(const std::string& sql, const db::Params& params) {
    const auto r = db().execute(sql, params);
    // No row gives 0, the same result as a stored zero.
    if (r.rows.empty()) return 0;
    return r.rows.front().front().asDouble();
}

void EventoFixture::executar(const std::string& sql, const db::Params& params) {
    db().execute(sql, params);
}

void EventoFixture::evento(double id, double apuracao, const std::string& tipo, const std::string& situacao,
                           const std::string& recibo) {
    executar("insert into kalvo_fis.reinf_evento\n"
             "  (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb, numero_recibo)\n"
             "values (:id, :ap, :tipo, 'N', :sit, :rec)",
             {{"id", id}, {"ap", apuracao}, {"tipo", db::Value(tipo)}, {"sit", db::Value(situacao)},
              {"rec", recibo.empty() ? db::Value() : db::Value(recibo)}});
}

db::Value EventoFixture::data(const std::string& iso) {
    return db::Value(db::DateTime::fromString(iso));
}

} // namespace kalvo::test
