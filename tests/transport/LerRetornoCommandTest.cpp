// "kalvo-reinf ler-retorno": the JSON of each kind of saved answer, and failure on an unreadable file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/transport/ReaderFixtures.h"

// POSIX leaves the declaration of environ to the program. It is handed to posix_spawn so that the
// child runs with this process's environment.
extern char** environ;

namespace {

using namespace kalvo::reinf::fixtures;

// A status of -1 means the program was not started or did not exit normally, for example when a
// signal ended it.
struct Saida {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing output file looks the same
// as an empty one.
std::string lerArquivo(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program to its end and returns its exit status and both output streams. The streams go
// to files instead of pipes, so the child cannot block on a full pipe while this process waits for
// it.
Saida executar(const std::string& arquivo, bool json)
{
    const auto pasta = std::filesystem::temp_directory_path();
    // The process id keeps parallel test processes apart. Calls within one process reuse the same
    // names, which works because each call waits for its child and removes the files.
    const std::string base = (pasta / ("kalvo-ler-" + std::to_string(getpid()))).string();
    std::vector<std::string> argv = {KALVO_TEST_REINF_EXE, "ler-retorno", arquivo};
    if (json)
        argv.push_back("--json");
    // These pointers refer to the strings in argv, so argv must be complete before this loop and
    // unchanged until the spawn. The list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // The open happens in the child, before the program starts. POSIX has the path copied here, so
    // the temporary string may go away after this statement.
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, (base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, (base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Saida s;
    // posix_spawn returns an error number, with 0 for success, and does not search PATH, so the
    // executable must be given as a path.
    if (posix_spawn(&pid, args[0], &acoes, nullptr, args.data(), environ) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        s.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    posix_spawn_file_actions_destroy(&acoes);
    // Read after waitpid, when the child can no longer write.
    s.out = lerArquivo(base + ".out");
    s.err = lerArquivo(base + ".err");
    std::filesystem::remove(base + ".out");
    std::filesystem::remove(base + ".err");
    return s;
}

class LerRetorno : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together give each test its own folder, also when tests run in
        // parallel processes.
        pasta_ = std::filesystem::temp_directory_path() /
                 ("kalvo-ler-retorno-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(pasta_);
    }
    void TearDown() override { std::filesystem::remove_all(pasta_); }
    std::string gravar(const std::string& nome, const std::string& conteudo)
    {
        const auto p = pasta_ / nome;
        // The temporary stream is closed at the end of this statement, so the content is on file
        // before the path reaches the child. Binary mode keeps the bytes as they are.
        std::ofstream(p, std::ios::binary) << conteudo;
        return p.string();
    }
    std::filesystem::path pasta_;
};

TEST_F(LerRetorno, JsonOfEachKindOfAnswer)
{
    // The fragments are matched literally, so key order and the lack of spaces in the JSON are
    // part of the expectation. A fragment ending in "}," also shows that another occurrence
    // follows.
    const struct {
        const char* nome;
        std::string conteudo;
        std::vector<std::string> trechos;
    } casos[] = {
        {"lote2.xml", kRetornoV2,
         {"{\"tipo\":\"lote 2.x\",\"status\":{\"codigo\":\"3\",\"descricao\":\"Lote processado com erros.\",\"ocorrencias\":"
          "[{\"codigo\":\"MS0001\",\"descricao\":\"Primeira\",\"tipo\":\"1\",\"localizacao\":\"/a\"},",
          "\"protocolo\":\"2.202512.0000042\",\"dhRecepcao\":\"2025-12-15T10:20:30.123-03:00\"",
          "{\"id\":\"ID1123456780000002025121512000000001\",\"documento\":\"R-9001\",\"cdRetorno\":\"1\",\"descRetorno\":"
          "\"ERRO\",\"tpEv\":\"R-2010\",\"dhProcess\":\"2025-12-15T10:21:00-03:00\",\"nrProtEntr\":\"2.202512.0000042\","
          "\"nrProtLote\":\"\",\"nrRecArqBase\":\"\",\"ocorrencias\":[{\"tpOcorr\":\"1\",\"codResp\":\"MS1\",\"dscResp\":"
          "\"um\",\"localErroAviso\":\"/x\"},",
          "\"documento\":\"R-9005\"", "\"nrRecArqBase\":\"5-02-4020-2511-5\"", "\"documento\":\"R-9011\""}},
        {"lote1.xml", kRetornoV1,
         {"\"tipo\":\"lote 1.x\"", "\"documento\":\"R-5001\"", "\"nrRecArqBase\":\"9-01-2010-2511-9\"", "\"tpEv\":\"2010\""}},
        {"r5011.xml", kR5011, {"\"tipo\":\"R-5011\"", "\"documento\":\"R-5011\"", "\"codResp\":\"MS0008\""}},
        {"r9015.xml", kR9015, {"\"tipo\":\"R-9015\"", "\"nrProtLote\":\"2.202512.0000043\"", "\"id\":\"ID6\""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = executar(gravar(c.nome, c.conteudo), true);
        EXPECT_EQ(s.status, 0) << s.err;
        for (const auto& t : c.trechos)
            EXPECT_NE(s.out.find(t), std::string::npos) << t << "\n" << s.out;
    }
    const Saida texto = executar(gravar("t.xml", kRetornoV2), false);
    EXPECT_EQ(texto.status, 0);
    EXPECT_NE(texto.out.find("Protocolo: 2.202512.0000042"), std::string::npos) << texto.out;
}

TEST_F(LerRetorno, UnreadableFileGivesTheReaderFailureAndNonZeroExit)
{
    // The first row is cut at half its length and fails as malformed. The second is well-formed
    // but of an unknown kind, and needs a different message.
    const struct {
        const char* nome;
        std::string conteudo;
        std::string mensagem;
    } casos[] = {
        {"truncado.xml", kRetornoV2.substr(0, kRetornoV2.size() / 2), "XML malformado em resposta do webservice"},
        {"outro.xml", "<nota><valor>1</valor></nota>", "O arquivo não é um retorno do EFD-Reinf reconhecido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = executar(gravar(c.nome, c.conteudo), true);
        EXPECT_NE(s.status, 0);
        EXPECT_NE(s.err.find(c.mensagem), std::string::npos) << s.err;
        // Nothing may reach standard output on failure, so a consumer of the JSON does not get a
        // partial document.
        EXPECT_TRUE(s.out.empty());
    }
    // The folder exists but this file was not written, which separates a failed read from a failed
    // parse.
    const Saida ausente = executar((pasta_ / "nao-existe.xml").string(), false);
    EXPECT_NE(ausente.status, 0);
    EXPECT_NE(ausente.err.find("Não foi possível ler o arquivo"), std::string::npos);
}

}  // namespace
