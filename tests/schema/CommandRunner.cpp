#include "tests/schema/CommandRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace kalvo::test {

namespace {

std::string slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A posix_spawn file-actions object, destroyed on every path.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// The key that seals the secrets kalvo-reinf stores (the certificate password) lives, for a test process that runs
// it, in a temporary folder of that process (made when the process starts, removed when it ends), never in the home
// folder; the programs it starts inherit the variable. A key file the environment already names is used as it is.
const struct ChaveDosTestes {
    std::filesystem::path pasta;
    ChaveDosTestes()
    {
        if (const char* arquivo = std::getenv("KALVO_CHAVE_SEGREDOS"); arquivo && *arquivo)
            return;
        char modelo[] = "/tmp/kalvo-chave-XXXXXX";
        if (!mkdtemp(modelo)) {
            std::perror("kalvo-chave: mkdtemp");
            std::abort();
        }
        pasta = modelo;
        setenv("KALVO_CHAVE_SEGREDOS", (pasta / "segredos.chave").c_str(), 1);
    }
    ~ChaveDosTestes()
    {
        std::error_code ec;
        if (!pasta.empty())
            std::filesystem::remove_all(pasta, ec);
    }
} chaveDosTestes;

}  // namespace

CommandRunner::Background::Background(const std::vector<std::string>& args,
                                      const std::map<std::string, std::string>& env)
{
    char pattern[] = "/tmp/kalvo-cmd-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("mkstemp falhou");
    close(fd);
    out_ = std::string(pattern) + ".out";
    err_ = std::string(pattern) + ".err";
    std::filesystem::remove(pattern);

    std::vector<std::string> words{KALVO_REINF_BIN};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!env.count(name))
            envText.push_back(entry);
    }
    for (const auto& [name, value] : env)
        envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    FileActions fa;
    // Never the terminal the tests were started from: a program that would ask something reads an end of file.
    posix_spawn_file_actions_addopen(&fa.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa.actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa.actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, argv[0], &fa.actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error(std::string("não foi possível executar ") + argv[0]);
}

CommandRunner::Background::~Background()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove(out_, ec);
    std::filesystem::remove(err_, ec);
}

void CommandRunner::Background::kill(int sinal)
{
    if (pid_ > 0)
        ::kill(pid_, sinal);
}

CommandRunner::Result CommandRunner::Background::wait()
{
    Result r;
    if (pid_ <= 0)
        return r;
    int wstatus = 0;
    waitpid(pid_, &wstatus, 0);
    pid_ = -1;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = slurp(out_);
    r.err = slurp(err_);
    return r;
}

CommandRunner::Result CommandRunner::run(const std::vector<std::string>& args,
                                         const std::map<std::string, std::string>& env)
{
    return Background(args, env).wait();
}

}  // namespace kalvo::test
