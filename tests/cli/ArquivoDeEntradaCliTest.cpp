// The files "validar" and "ler-retorno" read: only regular files, refused by their status before any read (a FIFO
// without a writer does not hang the command, /dev/zero is not read forever), and never more than the size cap.
#include "tests/schema/CommandRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLimite = 64u * 1024u * 1024u;

bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

class ArquivoDeEntradaCli : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        pasta_ = fs::temp_directory_path() / ("kalvo-entrada-" + std::to_string(getpid()));
        fs::create_directories(pasta_);
    }
    void TearDown() override { fs::remove_all(pasta_); }

    // The command run on `arquivo`: its exit status and everything it printed.
    CommandRunner::Result rodar(const std::string& arquivo) { return CommandRunner::run({GetParam(), arquivo}); }

    // A sparse file of `tamanho` bytes (no disk blocks used).
    std::string esparso(const std::string& nome, std::uintmax_t tamanho)
    {
        const fs::path p = pasta_ / nome;
        { std::ofstream(p).put('<'); }
        fs::resize_file(p, tamanho);
        return p.string();
    }

    fs::path pasta_;
};

TEST_P(ArquivoDeEntradaCli, RefusesFilesThatAreNotRegularByTheirKind)
{
    const std::string fifo = (pasta_ / "fila.xml").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Caso {
        std::string arquivo;
        std::string tipo;
    };
    const std::vector<Caso> casos = {
        {fifo, "é um FIFO (pipe nomeado), não um arquivo comum"},
        {"/dev/zero", "é um dispositivo, não um arquivo comum"},
        {pasta_.string(), "é uma pasta, não um arquivo comum"},
    };
    for (const auto& c : casos) {
        const auto r = rodar(c.arquivo);
        EXPECT_NE(r.status, 0) << c.arquivo;
        EXPECT_TRUE(contem(r.out + r.err, "Não foi possível ler o arquivo: " + c.arquivo + ": " + c.tipo))
            << c.arquivo << "\n" << r.out << r.err;
    }
}

TEST_P(ArquivoDeEntradaCli, RefusesAFileOverTheCapAndReadsOneAtTheCap)
{
    const auto acima = rodar(esparso("grande.xml", kLimite + 1));
    EXPECT_NE(acima.status, 0);
    EXPECT_TRUE(contem(acima.out + acima.err, "passa do limite de 64 MiB (67108864 bytes)")) << acima.out << acima.err;

    // At the cap the file is read and reaches the XML reader, which refuses its content, not its size.
    const auto noLimite = rodar(esparso("limite.xml", kLimite));
    EXPECT_NE(noLimite.status, 0);
    EXPECT_FALSE(contem(noLimite.out + noLimite.err, "passa do limite")) << noLimite.out << noLimite.err;
    EXPECT_FALSE(contem(noLimite.out + noLimite.err, "Não foi possível ler o arquivo")) << noLimite.out << noLimite.err;
}

TEST_P(ArquivoDeEntradaCli, HelpTellsTheCap)
{
    const auto r = CommandRunner::run({GetParam(), "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contem(r.out, "arquivo comum de até 64 MiB")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Comandos, ArquivoDeEntradaCli, ::testing::Values("validar", "ler-retorno"),
                         [](const auto& info) { return info.param == "validar" ? "validar" : "ler_retorno"; });

}  // namespace
}  // namespace kalvo::test
