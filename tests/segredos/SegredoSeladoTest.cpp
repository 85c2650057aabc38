// Secrets at rest: sealing and opening with AES-256-GCM under a key kept in a private file, what happens to an
// altered text or another key, a value the ERP wrote in clear, and the key file's creation and the refusals of a
// key file that is not private.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "reinf/engine/ChaveSegredos.h"
#include "reinf/engine/SegredoSelado.h"

namespace {

namespace fs = std::filesystem;
using kalvo::reinf::ChaveSegredos;
using kalvo::reinf::SegredoSelado;

const std::string kSenha = "Senha#Secreta-4471";

// mkdtemp replaces the X's inside `modelo` itself and creates the folder, so the same string is
// then the path returned. Each test thus gets a folder of its own.
fs::path pastaTemporaria()
{
    std::string modelo = (fs::temp_directory_path() / "kalvo-segredos-XXXXXX").string();
    if (!mkdtemp(modelo.data()))
        throw std::runtime_error("mkdtemp falhou");
    return modelo;
}

// Permission bits only, without the file type: a private file gives 0600. A path that cannot be
// examined gives 0, which differs from every mode the tests expect.
unsigned modo(const fs::path& p)
{
    struct stat st{};
    if (::stat(p.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

std::string conteudo(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void escrever(const fs::path& p, const std::string& bytes, unsigned permissoes)
{
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before the permissions change. An existing file is truncated first, and its mode is
    // replaced, not combined with the new one.
    std::ofstream(p, std::ios::binary) << bytes;
    fs::permissions(p, static_cast<fs::perms>(permissoes));
}

// The error text of `acao`, or nullopt when it did not throw.
template <typename F>
std::optional<std::string> erroDe(F&& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// An empty `parte` is found in any text, so callers must not use this to prove that an empty value
// is absent.
bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Gives each test an empty folder and a key path two levels below it. Nothing creates those levels
// here, so a test starts with neither key nor parent folders.
class SegredoSeladoTest : public testing::Test {
protected:
    void SetUp() override
    {
        pasta_ = pastaTemporaria();
        chave_ = pasta_ / "config" / "kalvo" / "segredos.chave";
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error code version does not throw, so a failed cleanup cannot hide the result of the
        // test.
        fs::remove_all(pasta_, ec);
    }

    fs::path pasta_;
    fs::path chave_;
};

TEST_F(SegredoSeladoTest, SealsAndOpensEveryKindOfText)
{
    const SegredoSelado selo(chave_);
    // The explicit length 8 keeps the zero byte and what follows it (3 + 1 + 4); without it the
    // text would end at "com". The others cover an empty text, a single character, multi-byte
    // characters and a text much longer than one cipher block.
    const std::vector<std::string> textos{"", "1", kSenha, "ção, ñ e 🙂", std::string("com\0zero", 8),
                                          std::string(5000, 'x')};
    for (const auto& claro : textos) {
        SCOPED_TRACE(claro.substr(0, 20));
        const std::string selado = selo.selar(claro);
        EXPECT_TRUE(SegredoSelado::selado(selado));
        EXPECT_EQ(selado.rfind("kalvo-selo:v1:", 0), 0u) << selado;
        // Very short texts are left out: the empty one is part of every string, and "1" can turn
        // up by chance in the encoded seal, or is already there in "v1".
        if (claro.size() > 3)
            EXPECT_FALSE(contem(selado, claro));
        EXPECT_EQ(selo.abrir(selado).texto(), claro);
    }
    // A new nonce for every seal: the same text never seals twice the same way.
    std::set<std::string> selos;
    // A set keeps equal strings once, so a single repeated seal would leave fewer than 20.
    for (int i = 0; i < 20; ++i)
        selos.insert(selo.selar(kSenha));
    EXPECT_EQ(selos.size(), 20u);
}

TEST_F(SegredoSeladoTest, TheFirstSealCreatesAPrivateKeyFile)
{
    ::umask(022);
    ASSERT_FALSE(fs::exists(chave_));
    const std::string selado = SegredoSelado(chave_).selar(kSenha);
    ASSERT_TRUE(fs::is_regular_file(chave_));
    EXPECT_EQ(fs::file_size(chave_), ChaveSegredos::kTamanho);
    // With the umask 022 set above, files and folders created with the usual modes would come out
    // as 0644 and 0755. The private modes must therefore be asked for explicitly, for the file and
    // for both folders created on the way to it.
    EXPECT_EQ(modo(chave_), 0600u);
    EXPECT_EQ(modo(chave_.parent_path()), 0700u);
    EXPECT_EQ(modo(chave_.parent_path().parent_path()), 0700u);
    EXPECT_FALSE(contem(conteudo(chave_), kSenha));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(chave_.parent_path()), fs::directory_iterator()), 1);

    // Later seals use the same key: what was sealed before still opens.
    const std::string chave = conteudo(chave_);
    // Each SegredoSelado here is a new object, so the key has to come from the file and not from
    // the memory of the object that created it.
    EXPECT_EQ(SegredoSelado(chave_).abrir(SegredoSelado(chave_).selar("outra")).texto(), "outra");
    EXPECT_EQ(SegredoSelado(chave_).abrir(selado).texto(), kSenha);
    // Neither sealing nor opening may rewrite an existing key: everything sealed under the old
    // bytes would stop opening.
    EXPECT_EQ(conteudo(chave_), chave);
}

// Eight threads stand in for the processes, each with its own SegredoSelado and no key file at the
// start. If two keys were created and one overwrote the other, some seals would be left without
// their key.
TEST_F(SegredoSeladoTest, ProcessesCreatingTheKeyAtOnceEndWithOneKey)
{
    // Both vectors have their final size before any thread starts, and each thread writes only its
    // own position, so no lock is needed.
    std::vector<std::string> selados(8);
    std::vector<std::optional<std::string>> erros(selados.size());
    {
        // The block ends the life of the jthreads, which joins them; the results are read only
        // after that. Errors are stored as text because an exception leaving a thread would end
        // the program.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < selados.size(); ++i)
            threads.emplace_back([&, i] { erros[i] = erroDe([&] { selados[i] = SegredoSelado(chave_).selar(kSenha); }); });
    }
    for (std::size_t i = 0; i < selados.size(); ++i) {
        ASSERT_FALSE(erros[i]) << *erros[i];
        // All eight must open with the one key now in the file, including the seals of threads
        // that lost the race to create it.
        EXPECT_EQ(SegredoSelado(chave_).abrir(selados[i]).texto(), kSenha);
    }
}

TEST_F(SegredoSeladoTest, AClearValueIsReadAsItIsWithoutAnyKey)
{
    const fs::path semChave = pasta_ / "nao-existe" / "segredos.chave";
    // The last two come close to the prefix: "kalvo-sel" stops before its end, and the other has
    // it in capitals. Both count as clear text, so the prefix must match in full and in the same
    // case.
    for (const std::string claro : {"", "1234", kSenha.c_str(), "kalvo-sel", "KALVO-SELO:v1:abc"}) {
        EXPECT_FALSE(SegredoSelado::selado(claro)) << claro;
        EXPECT_EQ(SegredoSelado(semChave).abrir(claro).texto(), claro);
    }
    // Not even the parent folder may appear: a clear value must be returned before any work on the
    // key file.
    EXPECT_FALSE(fs::exists(semChave.parent_path()));
}

TEST_F(SegredoSeladoTest, AnAlteredOrCutSealIsAnErrorNeverGarbage)
{
    const SegredoSelado selo(chave_);
    const std::string selado = selo.selar(kSenha);
    // The last colon ends the fingerprint, so this is the position of the first base64 character.
    // The body itself has no colon.
    const std::size_t corpo = selado.rfind(':') + 1;

    // Every character of the body changed, one at a time.
    for (std::size_t i = corpo; i < selado.size(); ++i) {
        // Padding carries no data and is not a character of the message, so it is left alone.
        if (selado[i] == '=')
            continue;
        std::string alterado = selado;
        // The replacement always differs from the original. When the last character before padding
        // is 'A', changing it to 'B' touches only bits that base64 leaves unused, and even that
        // form must be refused.
        alterado[i] = selado[i] == 'A' ? 'B' : 'A';
        const auto erro = erroDe([&] { selo.abrir(alterado); });
        ASSERT_TRUE(erro) << "position " << i << " of " << selado;
        EXPECT_TRUE(contem(*erro, "foi alterado ou está incompleto")) << *erro;
        EXPECT_FALSE(contem(*erro, kSenha)) << *erro;
    }

    // A seal is the prefix, the version, a fingerprint of 16 hexadecimal digits and the base64
    // body. "kalvo-selo:v1:" has 14 characters, hence substr(14) for everything after the version.
    // The cut and the extra text are 4 characters, one base64 group, so the length alone does not
    // give them away. The last case has a well-formed fingerprint, and so must be told apart from
    // damage.
    const struct {
        const char* caso;
        std::string texto;
        const char* mensagem;
    } casos[] = {
        {"cut body", selado.substr(0, selado.size() - 4), "foi alterado ou está incompleto"},
        {"body shorter than nonce and tag", selado.substr(0, corpo) + "AAAA", "foi alterado ou está incompleto"},
        {"empty body", selado.substr(0, corpo), "foi alterado ou está incompleto"},
        {"extra characters", selado + "AAAA", "foi alterado ou está incompleto"},
        {"not base64", selado.substr(0, corpo) + "!!!!" + selado.substr(corpo + 4), "foi alterado ou está incompleto"},
        {"blank inside", selado.substr(0, corpo) + " " + selado.substr(corpo + 1), "foi alterado ou está incompleto"},
        {"no fingerprint", "kalvo-selo:v1:" + selado.substr(corpo), "foi alterado ou está incompleto"},
        {"fingerprint not hexadecimal", "kalvo-selo:v1:" + std::string(16, 'z') + ":" + selado.substr(corpo),
         "foi alterado ou está incompleto"},
        {"prefix only", "kalvo-selo:", "foi alterado ou está incompleto"},
        {"unknown version", "kalvo-selo:v2:" + selado.substr(14), "versão que este módulo não conhece"},
        {"fingerprint of another key", "kalvo-selo:v1:0123456789abcdef:" + selado.substr(corpo), "outra chave"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto erro = erroDe([&] { selo.abrir(c.texto); });
        ASSERT_TRUE(erro);
        EXPECT_TRUE(contem(*erro, c.mensagem)) << *erro;
        EXPECT_FALSE(contem(*erro, kSenha)) << *erro;
    }
}

// The seal carries the fingerprint of its key, so a wrong key can be named as such instead of
// being reported as an altered text.
TEST_F(SegredoSeladoTest, AValueSealedUnderAnotherKeyIsNamedSo)
{
    const std::string selado = SegredoSelado(chave_).selar(kSenha);
    const fs::path outra = pasta_ / "outra.chave";
    SegredoSelado(outra).selar("qualquer");  // creates the other key
    const std::string outraAntes = conteudo(outra);

    const auto erro = erroDe([&] { SegredoSelado(outra).abrir(selado); });
    ASSERT_TRUE(erro);
    EXPECT_TRUE(contem(*erro, "selado com outra chave")) << *erro;
    EXPECT_TRUE(contem(*erro, outra.string())) << *erro;
    // The message must give both the file that was tried and the fingerprint of the key that is
    // needed, which lets an operator find the right file.
    EXPECT_TRUE(contem(*erro, ChaveSegredos(chave_, ChaveSegredos::Modo::Existente).impressao())) << *erro;
    EXPECT_FALSE(contem(*erro, kSenha)) << *erro;
    // The refusal leaves the other key as it was; replacing it would lose whatever had been sealed
    // under it.
    EXPECT_EQ(conteudo(outra), outraAntes);

    // The key file replaced by another key of the same form: the same refusal, not a wrong clear text.
    escrever(chave_, outraAntes, 0600);
    // The path is now the original one and only its bytes differ, so the comparison must go by the
    // key's content and not by where it is kept.
    const auto trocada = erroDe([&] { SegredoSelado(chave_).abrir(selado); });
    ASSERT_TRUE(trocada);
    EXPECT_TRUE(contem(*trocada, "selado com outra chave")) << *trocada;
}

TEST_F(SegredoSeladoTest, OpeningNeedsTheKeyFileAndNeverCreatesIt)
{
    const std::string selado = SegredoSelado(chave_).selar(kSenha);
    // A key created at this point could never open the existing seal, and would only hide that the
    // real one is missing. The folder "sem" must therefore not appear either.
    const fs::path ausente = pasta_ / "sem" / "segredos.chave";
    const auto erro = erroDe([&] { SegredoSelado(ausente).abrir(selado); });
    ASSERT_TRUE(erro);
    EXPECT_TRUE(contem(*erro, ausente.string() + ": o arquivo não existe")) << *erro;
    EXPECT_TRUE(contem(*erro, "KALVO_CHAVE_SEGREDOS")) << *erro;
    EXPECT_FALSE(fs::exists(ausente.parent_path()));
}

TEST_F(SegredoSeladoTest, AKeyFileThatIsNotPrivateIsRefusedAndLeftAsItIs)
{
    const std::string selado = SegredoSelado(chave_).selar(kSenha);
    const std::string chave = conteudo(chave_);
    const fs::path ruim = pasta_ / "ruim.chave";
    // The first four cases have a valid key and wrong permissions; the last three have private
    // permissions and a wrong size, one byte either side of 32 and none at all. Each case thus has
    // a single reason to be refused.
    const struct {
        const char* caso;
        std::string bytes;
        unsigned permissoes;
        const char* mensagem;
    } casos[] = {
        {"readable by the group", chave, 0640, "permissões 0640). Restrinja-o ao dono: chmod 600"},
        {"readable by everyone", chave, 0644, "permissões 0644)"},
        {"readable by others only", chave, 0604, "permissões 0604)"},
        {"writable by the group", chave, 0620, "permissões 0620)"},
        {"short", chave.substr(0, 31), 0600, "não contém uma chave válida (32 bytes)"},
        {"long", chave + "x", 0600, "não contém uma chave válida (32 bytes)"},
        {"empty", "", 0600, "não contém uma chave válida (32 bytes)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        escrever(ruim, c.bytes, c.permissoes);
        // Sealing is tried as well as opening: since it may create a missing key, it could be
        // tempted to replace or repair a bad one.
        for (const bool selando : {true, false}) {
            const auto erro =
                erroDe([&] { selando ? (void)SegredoSelado(ruim).selar(kSenha) : (void)SegredoSelado(ruim).abrir(selado); });
            ASSERT_TRUE(erro) << (selando ? "selar" : "abrir");
            EXPECT_TRUE(contem(*erro, "Arquivo de chave dos segredos " + ruim.string() + ": ")) << *erro;
            EXPECT_TRUE(contem(*erro, c.mensagem)) << *erro;
            EXPECT_FALSE(contem(*erro, kSenha)) << *erro;
        }
        // The refusal must not tighten the mode or rewrite the content; that is left to the owner
        // of the file.
        EXPECT_EQ(modo(ruim), c.permissoes);
        EXPECT_EQ(conteudo(ruim), c.bytes);
    }

    // Not a regular file: a folder, a FIFO (refused without blocking).
    fs::remove(ruim);
    // The name is freed and reused for each kind of object. The folder is empty, so a plain remove
    // is enough afterwards.
    fs::create_directory(ruim);
    auto erro = erroDe([&] { SegredoSelado(ruim).abrir(selado); });
    ASSERT_TRUE(erro);
    EXPECT_TRUE(contem(*erro, "não é um arquivo comum")) << *erro;
    fs::remove(ruim);
    // Opening a FIFO for reading normally waits for a writer, and there is none here: if that
    // protection were lost, the test would hang rather than fail.
    ASSERT_EQ(::mkfifo(ruim.c_str(), 0600), 0);
    erro = erroDe([&] { SegredoSelado(ruim).selar(kSenha); });
    ASSERT_TRUE(erro);
    EXPECT_TRUE(contem(*erro, "não é um arquivo comum")) << *erro;
    fs::remove(ruim);

    // A symbolic link to a private key file is followed (a secret store may mount the key that way).
    fs::create_symlink(chave_, ruim);
    // What counts is the file the link leads to: its type, owner and mode are the ones of the
    // original key, which is private.
    EXPECT_EQ(SegredoSelado(ruim).abrir(selado).texto(), kSenha);
}

TEST_F(SegredoSeladoTest, AKeyFileOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    // The seal is made while the key still belongs to this user, since creating and using it must
    // succeed first.
    const std::string selado = SegredoSelado(chave_).selar(kSenha);
    ASSERT_EQ(::chown(chave_.c_str(), 65534, 65534), 0);
    // Root can read the file whoever owns it, so the error can only come from an explicit check of
    // the owner, not from a failed read.
    const auto erro = erroDe([&] { SegredoSelado(chave_).abrir(selado); });
    ASSERT_TRUE(erro);
    EXPECT_TRUE(contem(*erro, "pertence a outro usuário (uid 65534)")) << *erro;
}

// The variables that place the key file, each over the next.
TEST(ChaveSegredosTest, TheKeyFileIsFoundFromTheEnvironment)
{
    // Saves a variable on construction and puts it back on destruction, so the environment is
    // restored also when the test ends early. `antes` without a value means it was not set at all,
    // which is different from being set to an empty text.
    struct Variavel {
        const char* nome;
        std::optional<std::string> antes;
        explicit Variavel(const char* n) : nome(n)
        {
            // The text is copied because the pointer from getenv may stop being valid at the next
            // setenv.
            if (const char* v = std::getenv(n))
                antes = v;
        }
        ~Variavel()
        {
            if (antes)
                ::setenv(nome, antes->c_str(), 1);
            else
                ::unsetenv(nome);
        }
        void definir(const char* valor) const
        {
            if (valor)
                ::setenv(nome, valor, 1);
            else
                ::unsetenv(nome);
        }
    };
    const Variavel chave("KALVO_CHAVE_SEGREDOS"), xdg("XDG_CONFIG_HOME"), home("HOME");
    // A null leaves the variable unset and "" sets it empty; both must fall through to the next
    // one. With an empty first variable and "/x" in the second, the result is
    // "/x/kalvo/segredos.chave". A relative XDG_CONFIG_HOME is ignored, as if it were absent, and
    // HOME is used with ".config" added.
    const struct {
        const char* chave;
        const char* xdg;
        const char* home;
        const char* esperado;
    } casos[] = {
        {"/srv/kalvo/chave", "/x", "/h", "/srv/kalvo/chave"},
        {"", "/x", "/h", "/x/kalvo/segredos.chave"},
        {nullptr, "/x", "/h", "/x/kalvo/segredos.chave"},
        {nullptr, "", "/h", "/h/.config/kalvo/segredos.chave"},
        {nullptr, "relativa", "/h", "/h/.config/kalvo/segredos.chave"},
        {nullptr, nullptr, "/home/operador", "/home/operador/.config/kalvo/segredos.chave"},
    };
    // All three are set again in each case, so nothing is carried over from the one before.
    for (const auto& c : casos) {
        chave.definir(c.chave);
        xdg.definir(c.xdg);
        home.definir(c.home);
        EXPECT_EQ(ChaveSegredos::arquivoPadrao(), fs::path(c.esperado)) << c.esperado;
    }
}

} // namespace
