// The demonstration month sent to reinf-sim with the certificate password kept sealed, on both backends: the send
// works, and the password is in no output, no database column and (SQLite) no byte of the database's files.
#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/Database.h"
#include "db/Value.h"
#include "reinf/engine/SegredoSelado.h"
#include "tests/schema/CommandRunner.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using kalvo::db::Value;
using kalvo::test::CommandRunner;

// Unlike the test PKI's "1234", a text that cannot turn up by chance in a database file.
const std::string kSenha = "Envio#Selado-8c31f";

// The whole file as raw bytes, so a search also covers binary content and embedded zero bytes. A
// file that cannot be opened gives an empty string rather than an error.
std::string conteudo(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The test PKI's client certificate (trusted by the simulator) written again as a PFX with password `nova`.
void reexportar(const std::string& pfx, const std::string& senha, const std::string& nova, const fs::path& destino)
{
    const std::string bytes = conteudo(pfx);
    // The memory BIO reads straight from `bytes` without copying it, so `bytes` must outlive
    // `entrada`.
    std::unique_ptr<BIO, decltype(&BIO_free)> entrada(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())),
                                                      BIO_free);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12_bio(entrada.get(), nullptr), PKCS12_free);
    // PKCS12_parse hands back objects the caller must free. They start as null so that the owners
    // below hold either a real object or nothing; `cadeia` stays null when the PFX carries no
    // extra certificates.
    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    if (!p12 || PKCS12_parse(p12.get(), senha.c_str(), &chave, &certificado, &cadeia) != 1)
        throw std::runtime_error("o PFX de teste não abriu");
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chaveDona(chave, EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificadoDono(certificado, X509_free);
    // A stack needs its own deleter: freeing only the stack would leak the certificates in it, so
    // each element goes through X509_free as well.
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> cadeiaDona(
        cadeia, [](STACK_OF(X509)* s) { sk_X509_pop_free(s, X509_free); });
    // The zeros leave the algorithms, iteration counts and key usage to OpenSSL's defaults. The
    // raw pointers are only lent here; the owners above still free them.
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> novo(
        PKCS12_create(nova.c_str(), "cliente", chave, certificado, cadeia, 0, 0, 0, 0, 0), PKCS12_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> saida(BIO_new_file(destino.c_str(), "wb"), BIO_free);
    if (!novo || !saida || i2d_PKCS12_bio(saida.get(), novo.get()) != 1)
        throw std::runtime_error("o PFX de teste não foi gravado");
}

// Runs the real command line against a simulator process and keeps everything it prints, so one
// search at the end covers the output of all the commands.
class EnvioSeladoTest : public kalvo::test::BackendParam {
protected:
    void TearDown() override
    {
        // The simulator goes before the folder, and the base class last, once nothing of this test
        // is left running. The folder is still empty as a path when the test stopped before
        // creating it, and the error code keeps a failed removal from throwing.
        sim_.reset();
        std::error_code ec;
        if (!pasta_.empty())
            fs::remove_all(pasta_, ec);
        BackendParam::TearDown();
    }

    // Every command gets the test's own database and the password through the environment, never
    // as an argument. Output and errors are both added to `saidas_`, also when the command fails,
    // so an error message that quoted the password would be found too.
    CommandRunner::Result cli(std::vector<std::string> args)
    {
        args.insert(args.end(), {"--db", testDatabase().url()});
        auto r = CommandRunner::run(args, {{"KALVO_CERTIFICADO_SENHA", kSenha}});
        saidas_ += r.out + r.err;
        return r;
    }

    fs::path pasta_;
    std::unique_ptr<kalvo::reinf::simtest::SimuladorProcesso> sim_;
    std::string saidas_;
};

TEST_P(EnvioSeladoTest, TheMonthIsSentAndThePasswordIsNowhereInClear)
{
    // The PFX must exist under the new password before `demo` names it, and the simulator must be
    // running before its address is configured.
    const auto& pki = kalvo::reinf::simtest::pki();
    pasta_ = kalvo::test::TestDatabase::tempFolder("kalvo-envio-selado-");
    const fs::path pfx = pasta_ / "cliente.pfx";
    reexportar(pki.arquivo("client.pfx"), pki.senha, kSenha, pfx);
    sim_ = std::make_unique<kalvo::reinf::simtest::SimuladorProcesso>(
        std::vector<std::string>{"--atraso-processamento-ms", "0"});

    auto r = cli({"demo", "--certificado", pfx.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Checked right after `demo`, before anything is sent: each row must already hold a sealed
    // value. A null would mean that a company was left without a password, hence the stop before
    // asString().
    for (const auto& linha : db().execute("SELECT dfe_senha_certificado FROM kalvo_nfe.parametros").rows) {
        ASSERT_FALSE(linha[0].isNull());
        EXPECT_TRUE(kalvo::reinf::SegredoSelado::selado(linha[0].asString())) << linha[0].asString();
    }
    // All four host settings point to the simulator, so the send reaches it whichever of them the
    // engine picks.
    for (const char* chave : {"ws.producao.host", "ws.homologacao.host", "ws.soap.producao.host",
                              "ws.soap.homologacao.host"})
        ASSERT_EQ(cli({"configurar", chave, sim_->url()}).status, 0);
    ASSERT_EQ(cli({"configurar", "ws.ca_bundle", pki.arquivo("ca.pem")}).status, 0);

    // The demo's open apuração: the head office's, August 2026.
    const auto linhas = db().execute("SELECT id_reinf_apuracao FROM kalvo_fis.reinf_apuracao WHERE codigo_empresa = 1 "
                                     "AND data_inicial = :d",
                                     {{"d", Value(kalvo::db::DateTime::fromString("2026-08-01"))}})
                            .rows;
    // The id is taken from the database instead of being fixed here; more than one row would make
    // the choice ambiguous.
    ASSERT_EQ(linhas.size(), 1u);
    const std::string apuracao = linhas[0][0].asString();
    // The order matters: the apuração is calculated, closed and then sent. The first command that
    // fails ends the test, with its output in the message.
    for (const char* comando : {"apurar", "fechar", "enviar"}) {
        r = cli({comando, apuracao});
        ASSERT_EQ(r.status, 0) << comando << "\n" << r.err << r.out;
    }
    EXPECT_EQ(db().execute("SELECT situacao FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = :id",
                           {{"id", Value(std::stod(apuracao))}})
                  .rows.at(0)
                  .at(0)
                  .asString(),
              "EV");
    EXPECT_EQ(db().execute("SELECT COUNT(*) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :id "
                           "AND situacao_rfb <> 'A'",
                           {{"id", Value(std::stod(apuracao))}})
                  .rows.at(0)
                  .at(0)
                  .asInt64(),
              0);

    // By now `saidas_` holds the output of the demo, the five settings and the three steps of the
    // month.
    EXPECT_EQ(saidas_.find(kSenha), std::string::npos) << saidas_;
    // The key file must hold exactly a 32-byte key, with no trace of the password it protects.
    const std::string chave = conteudo(std::getenv("KALVO_CHAVE_SEGREDOS"));
    EXPECT_EQ(chave.size(), 32u);
    EXPECT_EQ(chave.find(kSenha), std::string::npos);
    if (backend() == kalvo::test::Backend::Sqlite) {
        // The URL is "sqlite:" followed by a folder, so cutting the first 7 characters leaves the
        // folder whose files are read one by one.
        const fs::path banco = testDatabase().url().substr(std::string("sqlite:").size());
        std::size_t arquivos = 0;
        for (const auto& e : fs::directory_iterator(banco)) {
            ++arquivos;
            EXPECT_EQ(conteudo(e.path()).find(kSenha), std::string::npos) << e.path();
        }
        // Guards the loop above from passing on an empty or wrong folder, where nothing would have
        // been searched.
        EXPECT_GT(arquivos, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, EnvioSeladoTest, kalvo::test::allBackends(), kalvo::test::backendName);

} // namespace
