// "kalvo-reinf certificado" and the demonstration's certificate, run as an operator runs them on both backends: the
// PFX opened before anything is saved, the password stored sealed (never in clear in a database file, an output or
// an error), asked on a terminal without echo or taken from the environment, and every refusal saving nothing.
#include "db/Database.h"
#include "db/Value.h"
#include "reinf/engine/SegredoSelado.h"
#include "tests/pki/PkiFixture.h"
#include "tests/schema/CommandRunner.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// Declared outside the namespaces because it is the C library's own variable; inside them the name
// would mean another one.
extern char** environ;

namespace kalvo::test {
namespace {

namespace fs = std::filesystem;
using db::Value;
using testpki::PkiFixture;

// A password the ERP wrote in clear before, distinct from the certificate's.
const std::string kSenhaAntiga = "Antiga#Clara-5519";

bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Reads in binary so that the bytes of a database file come through unchanged, zero bytes
// included. A file that cannot be opened gives an empty text.
std::string conteudo(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a program wrote on its terminal and how it ended.
struct Sessao {
    // Stays -1 unless the program ended by itself, so a killed run matches neither 0 nor 1.
    int status = -1;
    std::string tela;
};

// Runs kalvo-reinf on a new pseudo-terminal without KALVO_CERTIFICADO_SENHA and types `digitado` once the prompt
// appears. Bounded to 60 s.
Sessao noTerminal(const std::vector<std::string>& args, const std::string& digitado)
{
    // The argv entries point into these strings, so the vector must be complete before the first
    // pointer is taken: growth could move the strings. The same holds for ambiente and envp below.
    std::vector<std::string> palavras{KALVO_REINF_BIN};
    palavras.insert(palavras.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& p : palavras)
        argv.push_back(p.data());
    argv.push_back(nullptr);
    std::vector<std::string> ambiente;
    // The "=" in the compared text limits the removal to this exact variable; one whose name
    // merely begins the same way is kept.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KALVO_CERTIFICADO_SENHA=", 0) != 0)
            ambiente.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : ambiente)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int mestre = -1;
    // The child gets the new terminal as its input, output, error output and controlling terminal,
    // so a password prompt works as it would for a person.
    const pid_t pid = forkpty(&mestre, nullptr, nullptr, nullptr);
    if (pid < 0)
        throw std::runtime_error("forkpty falhou");
    // All memory was prepared before the fork, leaving only execve here. If that fails, _exit ends
    // the child without running the exit handlers inherited from the test process, and the parent
    // sees status 127.
    if (pid == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    Sessao s;
    bool digitou = false;
    bool terminou = false;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Leaves with terminou set when the terminal closes. Leaving by the time limit or by a failed
    // write keeps it false, which leads to the kill below.
    while (!terminou && std::chrono::steady_clock::now() < limite) {
        pollfd p{mestre, POLLIN, 0};
        // Waiting at most 200 ms at a time lets the loop look at the deadline even when the
        // program prints nothing. An interrupted poll is retried in the same way.
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char buf[512];
        const ssize_t n = ::read(mestre, buf, sizeof buf);
        if (n <= 0) {
            terminou = true;  // EIO: the program closed its terminal
            break;
        }
        s.tela.append(buf, static_cast<std::size_t>(n));
        // Searches everything received so far, because the prompt may arrive split between two
        // reads. It stays in that text, so digitou is what prevents typing the password again.
        if (!digitou && contem(s.tela, "Senha do certificado: ")) {
            // The line break plays the Enter key; a terminal in line mode hands over nothing
            // before it.
            const std::string linha = digitado + "\n";
            if (::write(mestre, linha.data(), linha.size()) != static_cast<ssize_t>(linha.size()))
                break;
            digitou = true;
        }
    }
    // A program still waiting for input would make the waitpid below block forever, so it is
    // killed first. waitpid is needed in both cases, to collect the status and leave no zombie
    // process.
    if (!terminou)
        ::kill(pid, SIGKILL);
    ::close(mestre);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    s.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return s;
}

// Starts each test with three companies and two parameter rows holding clear passwords, so a test
// can see both what a command changed and what it left alone.
class CertificadoCliTest : public BackendParam {
protected:
    void SetUp() override
    {
        BackendParam::SetUp();
        // On a skipped backend nothing below may touch the database.
        if (IsSkipped())
            return;
        // Where the password comes from is each case's own choice.
        ::unsetenv("KALVO_CERTIFICADO_SENHA");
        // Company 1 shares the certificate's CNPJ root and already has parameters with a clear password (as the
        // ERP writes them), stored before those of company 3; company 2 is of another root and has none.
        db().execute("INSERT INTO kalvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES "
                     "(1, 'Laticínios Serra Azul Ltda', '12.345.678/0001-90'), "
                     "(2, 'Transportes Vale Ltda', '11.222.333/0001-81'), "
                     "(3, 'Cooperativa Campo Alto', '12.345.678/0002-76')");
        // The serial number is there to be kept: the tests later expect 4F2A unchanged beside the
        // new path and password.
        db().execute("INSERT INTO kalvo_nfe.parametros (codigo_empresa, dfe_caminho_certificado, dfe_senha_certificado, "
                     "dfe_numero_serie) VALUES (1, '/antigo/certificado.pfx', :s, '4F2A')",
                     {{"s", Value(kSenhaAntiga)}});
        db().execute("INSERT INTO kalvo_nfe.parametros (codigo_empresa, dfe_caminho_certificado, dfe_senha_certificado) "
                     "VALUES (3, '/outro/certificado.pfx', 'Outra#Clara-7730')");
    }

    // By default the right password is in the environment. A case that passes an empty map runs
    // without the variable, which SetUp removed from this process.
    CommandRunner::Result cli(std::vector<std::string> args, std::map<std::string, std::string> env = {
                                                                 {"KALVO_CERTIFICADO_SENHA", PkiFixture::password()}})
    {
        args.insert(args.end(), {"--db", testDatabase().url()});
        return CommandRunner::run(args, env);
    }

    // Every parameters row, one text each.
    std::vector<std::string> parametros()
    {
        std::vector<std::string> linhas;
        // The fixed order by company lets the tests address rows by position, and a row reads like
        // "1|path|password|4F2A|", with "<null>" for a missing value.
        for (const auto& r : db().execute("SELECT codigo_empresa, dfe_caminho_certificado, dfe_senha_certificado, "
                                          "dfe_numero_serie FROM kalvo_nfe.parametros ORDER BY codigo_empresa")
                                 .rows) {
            std::string linha;
            for (const auto& v : r)
                linha += (v.isNull() ? std::string("<null>") : v.asString()) + "|";
            linhas.push_back(linha);
        }
        return linhas;
    }
    std::string senhaGuardada(int empresa)
    {
        const auto rows = db().execute("SELECT dfe_senha_certificado FROM kalvo_nfe.parametros "
                                       "WHERE codigo_empresa = :e",
                                       {{"e", Value(empresa)}})
                              .rows;
        // A company without a row and one with a NULL password both give an empty text.
        return rows.empty() || rows[0][0].isNull() ? std::string() : rows[0][0].asString();
    }
    // Whether `texto` is in any byte of the SQLite database's files (always false on PostgreSQL).
    bool nosArquivos(const std::string& texto)
    {
        if (backend() != Backend::Sqlite)
            return false;
        // The URL from its eighth character on is used as a folder. Every file in it is searched,
        // not just the main one, so text left in a side file is found too.
        for (const auto& e : fs::directory_iterator(testDatabase().url().substr(7)))
            if (contem(conteudo(e.path()), texto))
                return true;
        return false;
    }
};

// Follows one successful storage through the output, the stored row and the raw database files.
TEST_P(CertificadoCliTest, OpensThePfxStoresItSealedAndSaysWhoseItIs)
{
    const auto& pki = PkiFixture::shared();
    const auto r = cli({"certificado", "--arquivo", pki.signerPfx(), "--empresa", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contem(r.out, "Certificado gravado para a empresa 1 (Laticínios Serra Azul Ltda): " + pki.signerPfx() +
                                  "\n"))
        << r.out;
    EXPECT_TRUE(contem(r.out, "\nTitular: ")) << r.out;
    EXPECT_TRUE(contem(r.out, "CN=")) << r.out;
    EXPECT_TRUE(contem(r.out, std::string("\nCNPJ do certificado: ") + PkiFixture::signerCnpj + "\n")) << r.out;
    EXPECT_TRUE(contem(r.out, "\nVálido de ")) << r.out;
    EXPECT_TRUE(contem(r.out, " até ")) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;

    const std::string guardada = senhaGuardada(1);
    // Two separate facts: the stored text has the sealed form, and opening it gives back the
    // password. Either one alone would let a clear or an unusable value through.
    EXPECT_TRUE(reinf::SegredoSelado::selado(guardada)) << guardada;
    EXPECT_EQ(reinf::SegredoSelado().abrir(guardada).texto(), PkiFixture::password());
    EXPECT_EQ(parametros().at(0), "1|" + pki.signerPfx() + "|" + guardada + "|4F2A|");
    // Company 3 has the same CNPJ root as company 1, yet its row must stay as it was: the command
    // writes only the company it was given.
    EXPECT_EQ(parametros().at(1), "3|/outro/certificado.pfx|Outra#Clara-7730|<null>|");
    // Neither the new password nor the clear one it replaced is left in the database's files.
    EXPECT_FALSE(nosArquivos(PkiFixture::password()));
    EXPECT_FALSE(nosArquivos(kSenhaAntiga));
    EXPECT_FALSE(contem(r.out + r.err, PkiFixture::password()));
}

// Company 2 differs from the others in two ways used here: it has no parameters row, so one must
// be inserted, and its root 11222333 is not the certificate's 12345678.
TEST_P(CertificadoCliTest, ACompanyWithoutParametersGetsItsRowAndACnpjOfAnotherRootIsPointedOut)
{
    const auto& pki = PkiFixture::shared();
    // A relative path is kept absolute.
    const fs::path pasta = fs::path(pki.signerPfx()).parent_path();
    // The working directory belongs to the whole process, so it is put back right after the
    // command and before any check; a fatal check in between would leave the later tests in the
    // wrong folder.
    const std::string atual = fs::current_path().string();
    fs::current_path(pasta);
    const auto r = cli({"certificado", "--arquivo", fs::path(pki.signerPfx()).filename().string(), "--empresa", "2"});
    fs::current_path(atual);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contem(r.err, "Atenção: a raiz do CNPJ do certificado (12345678) não é a da empresa (11222333); a Receita só aceita "
                              "os envios assinados com ele havendo uma procuração da empresa.\n"))
        << r.err;
    const auto linhas = parametros();
    ASSERT_EQ(linhas.size(), 3u);
    // The command received only the file name, so finding the full path here shows that it was
    // completed before being stored.
    EXPECT_EQ(linhas[1], "2|" + pki.signerPfx() + "|" + senhaGuardada(2) + "|<null>|");
    // The new row falls between companies 1 and 3, which moves the untouched row of company 3 to
    // index 2.
    EXPECT_EQ(linhas[2], "3|/outro/certificado.pfx|Outra#Clara-7730|<null>|");
    EXPECT_EQ(reinf::SegredoSelado().abrir(senhaGuardada(2)).texto(), PkiFixture::password());
}

// Expiry is a warning and not a refusal: the status is 0 and the certificate's data is still
// printed, with the notice on the error output.
TEST_P(CertificadoCliTest, AnExpiredCertificateIsStoredWithAWarning)
{
    const auto r = cli({"certificado", "--arquivo", PkiFixture::shared().expiredPfx(), "--empresa", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contem(r.err, "Atenção: o certificado venceu em ")) << r.err;
    EXPECT_TRUE(contem(r.out, std::string("CNPJ do certificado: ") + PkiFixture::expiredCnpj)) << r.out;
}

// One table of bad calls, each compared with the same initial rows, so that a partial save by any
// of them is noticed.
TEST_P(CertificadoCliTest, EveryRefusalSavesNothingAndNeverShowsThePassword)
{
    const auto& pki = PkiFixture::shared();
    // The file gets a folder of its own, which also serves as the path of the "a folder" case and
    // is removed whole at the end.
    const fs::path texto = TestDatabase::tempFolder("kalvo-cert-texto") / "nao-e-pfx.pfx";
    std::ofstream(texto) << "isto não é um PFX";
    const std::string senha = PkiFixture::password();
    const std::map<std::string, std::string> comSenha{{"KALVO_CERTIFICADO_SENHA", senha}};
    // The members are filled by position, so their order must match the rows below. An env of {}
    // means no password at all, while comSenha isolates the other faults from the password.
    const struct {
        const char* caso;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string mensagem;
    } casos[] = {
        {"wrong password", {"certificado", "--arquivo", pki.signerPfx(), "--empresa", "1"},
         {{"KALVO_CERTIFICADO_SENHA", "Errada#Senha-0001"}}, "Senha incorreta para o certificado: " + pki.signerPfx()},
        {"not a PFX", {"certificado", "--arquivo", texto.string(), "--empresa", "1"}, comSenha,
         "O arquivo não é um certificado PFX (PKCS#12) válido: " + texto.string()},
        {"missing file", {"certificado", "--arquivo", "/nao/existe.pfx", "--empresa", "1"}, comSenha,
         "O arquivo do certificado não existe ou não é um arquivo comum: /nao/existe.pfx"},
        {"a folder", {"certificado", "--arquivo", texto.parent_path().string(), "--empresa", "1"}, comSenha,
         "não existe ou não é um arquivo comum"},
        {"a certificate without its key", {"certificado", "--arquivo", pki.certificateOnlyPfx(), "--empresa", "1"},
         comSenha, "O certificado não contém"},
        {"unknown company", {"certificado", "--arquivo", pki.signerPfx(), "--empresa", "9"}, comSenha,
         "Empresa 9 não encontrada."},
        {"no company", {"certificado", "--arquivo", pki.signerPfx()}, comSenha, "Informe a empresa com --empresa N."},
        {"no file", {"certificado", "--empresa", "1"}, comSenha, "Informe o arquivo PFX com --arquivo ARQUIVO."},
        {"no password and no terminal", {"certificado", "--arquivo", pki.signerPfx(), "--empresa", "1"}, {},
         "Informe a senha do certificado digitando-a num terminal ou na variável de ambiente KALVO_CERTIFICADO_SENHA"},
        {"password as an option", {"certificado", "--arquivo", pki.signerPfx(), "--empresa", "1", "--senha", senha},
         comSenha, "A senha do certificado não é aceita na linha de comando"},
        {"password as an option with =",
         {"certificado", "--arquivo", pki.signerPfx(), "--empresa", "1", "--senha=" + senha}, comSenha,
         "A senha do certificado não é aceita na linha de comando"},
        {"password as a loose word", {"certificado", "--arquivo", pki.signerPfx(), "--empresa", "1", senha}, comSenha,
         "não recebe argumentos soltos"},
    };
    const auto antes = parametros();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto r = cli(c.args, c.env);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contem(r.err, c.mensagem)) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        // Matters most for the cases that put the password among the arguments: the message must
        // refuse the word without repeating it.
        EXPECT_FALSE(contem(r.out + r.err, senha)) << r.err;
        EXPECT_FALSE(contem(r.out + r.err, "Errada#Senha-0001")) << r.err;
        EXPECT_EQ(parametros(), antes);
    }
    fs::remove_all(texto.parent_path());
}

// Both attempts run on a real pseudo-terminal, a wrong password and then the right one, over the
// same stored row.
TEST_P(CertificadoCliTest, ThePasswordIsAskedOnTheTerminalWithoutEcho)
{
    const auto& pki = PkiFixture::shared();
    // Includes --db itself, because noTerminal starts the program directly and does not pass
    // through cli().
    const std::vector<std::string> args{"certificado", "--arquivo", pki.signerPfx(), "--empresa", "1", "--db",
                                        testDatabase().url()};
    const auto errada = noTerminal(args, "Errada#Senha-0002");
    EXPECT_EQ(errada.status, 1) << errada.tela;
    EXPECT_TRUE(contem(errada.tela, "Senha incorreta para o certificado")) << errada.tela;
    // A terminal with echo on would copy the typed text into tela, so its absence covers the echo
    // as well as the program's messages.
    EXPECT_FALSE(contem(errada.tela, "Errada#Senha-0002")) << errada.tela;
    // The refused attempt must leave the old clear password in place; it is also the starting
    // point of the second attempt.
    EXPECT_EQ(senhaGuardada(1), kSenhaAntiga);

    const auto certa = noTerminal(args, PkiFixture::password());
    EXPECT_EQ(certa.status, 0) << certa.tela;
    EXPECT_TRUE(contem(certa.tela, "Senha do certificado: ")) << certa.tela;
    EXPECT_TRUE(contem(certa.tela, "Certificado gravado para a empresa 1")) << certa.tela;
    EXPECT_FALSE(contem(certa.tela, PkiFixture::password())) << certa.tela;
    EXPECT_EQ(reinf::SegredoSelado().abrir(senhaGuardada(1)).texto(), PkiFixture::password());
}

INSTANTIATE_TEST_SUITE_P(Backends, CertificadoCliTest, allBackends(), backendName);

// The demonstration's certificate must open with the password before anything is loaded.
class DemoCertificadoTest : public BackendParam {
protected:
    // Starts without the three companies of the other fixture, so any company found afterwards was
    // loaded by this command.
    CommandRunner::Result demo(const std::string& certificado, const std::string& senha)
    {
        return CommandRunner::run({"demo", "--db", testDatabase().url(), "--certificado", certificado},
                                  {{"KALVO_CERTIFICADO_SENHA", senha}});
    }
    std::int64_t empresas() { return db().execute("SELECT COUNT(*) FROM kalvo_fis.empresa").rows.at(0).at(0).asInt64(); }
};

// The refusals come first, on an empty database, and the same database then takes a successful
// load, which shows that they left nothing in its way.
TEST_P(DemoCertificadoTest, AMissingCertificateOrAWrongPasswordLoadsNothing)
{
    const auto& pki = PkiFixture::shared();
    const struct {
        const char* caso;
        std::string certificado;
        std::string senha;
        std::string mensagem;
    } casos[] = {
        {"missing certificate", "/nao/existe/cliente.pfx", PkiFixture::password(),
         "O certificado das empresas de demonstração não foi encontrado, e nada foi carregado: "
         "/nao/existe/cliente.pfx"},
        {"wrong password", pki.signerPfx(), "Errada#Senha-0003",
         "O certificado das empresas de demonstração não pôde ser aberto com a senha informada, e nada foi "
         "carregado. Senha incorreta para o certificado: " + pki.signerPfx()},
        {"no password for a protected file", pki.signerPfx(), "", "Senha incorreta para o certificado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto r = demo(c.certificado, c.senha);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contem(r.err, c.mensagem)) << r.err;
        EXPECT_FALSE(contem(r.out + r.err, "Errada#Senha-0003")) << r.err;
        // Counted after every case, so a load that began before the certificate was opened would
        // show as companies present.
        EXPECT_EQ(empresas(), 0);
    }

    const auto r = demo(pki.signerPfx(), PkiFixture::password());
    ASSERT_EQ(r.status, 0) << r.err;
    // Gives the zeros above their meaning: with a good certificate the same command does load
    // companies.
    EXPECT_GT(empresas(), 0);
    EXPECT_FALSE(contem(r.out + r.err, PkiFixture::password()));
    // Goes over every parameters row, since the demonstration has several companies and each
    // stored password must be sealed and open to the certificate's.
    for (const auto& linha : db().execute("SELECT dfe_senha_certificado FROM kalvo_nfe.parametros").rows)
        EXPECT_EQ(reinf::SegredoSelado().abrir(linha.at(0).asString()).texto(), PkiFixture::password());
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoCertificadoTest, allBackends(), backendName);

}  // namespace
}  // namespace kalvo::test
