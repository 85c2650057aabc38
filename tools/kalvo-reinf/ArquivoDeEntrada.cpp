/*
 * Opens a path, checks what it points to, and reads it through one descriptor, so the file checked
 * is the file read. The reported size only sizes the first buffer; the cap is enforced again on
 * the bytes that really arrive. Failures leave as exceptions carrying the path, and the descriptor
 * is closed on every way out.
 */
#include "tools/kalvo-reinf/ArquivoDeEntrada.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvo::cli {

namespace {

struct Descritor {
    int fd;
    ~Descritor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

const char* tipoNaoComum(mode_t modo)
{
    if (S_ISDIR(modo))
        return "é uma pasta";
    if (S_ISFIFO(modo))
        return "é um FIFO (pipe nomeado)";
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return "é um dispositivo";
    if (S_ISSOCK(modo))
        return "é um socket";
    return "é de um tipo especial";
}

// Takes the error number as an argument, so building the text cannot change it first.
std::runtime_error naoLido(const std::string& caminho, int erro)
{
    return std::runtime_error("Não foi possível ler o arquivo: " + caminho + " (" + std::strerror(erro) + ")");
}

std::runtime_error grandeDemais(const std::string& caminho, std::uintmax_t limite)
{
    return std::runtime_error("O arquivo " + caminho + " passa do limite de " + ArquivoDeEntrada::limiteLegivel(limite) +
                              " (" + std::to_string(limite) + " bytes) de um arquivo de entrada e não foi lido");
}

}  // namespace

std::string ArquivoDeEntrada::limiteLegivel(std::uintmax_t limite)
{
    // Only whole mebibytes are shortened: 1048576 gives "1 MiB", 1500 gives "1500 bytes".
    constexpr std::uintmax_t mib = 1024u * 1024u;
    if (limite >= mib && limite % mib == 0)
        return std::to_string(limite / mib) + " MiB";
    return std::to_string(limite) + " bytes";
}

std::string ArquivoDeEntrada::ler(const std::string& caminho, std::uintmax_t limite)
{
    Descritor d{::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (d.fd < 0)
        throw naoLido(caminho, errno);
    struct stat st {};
    if (::fstat(d.fd, &st) != 0)
        throw naoLido(caminho, errno);
    if (!S_ISREG(st.st_mode))
        throw std::runtime_error("Não foi possível ler o arquivo: " + caminho + ": " + tipoNaoComum(st.st_mode) +
                                 ", não um arquivo comum");
    if (static_cast<std::uintmax_t>(st.st_size) > limite)
        throw grandeDemais(caminho, limite);

    std::string conteudo;
    // An empty file thus still gets a one-byte buffer, and its first read returns 0.
    conteudo.resize(static_cast<std::size_t>(st.st_size) + 1);  // one byte more tells a file that grew
    std::size_t lidos = 0;
    for (;;) {
        if (lidos == conteudo.size()) {
            if (conteudo.size() > limite)
                break;
            // Doubles, but never beyond one byte over the cap. With a limit of 10 and a reported
            // size of 4, the buffer goes 5, 10, 11; filling the 11th byte proves the excess.
            conteudo.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(limite + 1, conteudo.size() * 2)));
        }
        const ssize_t n = ::read(d.fd, conteudo.data() + lidos, conteudo.size() - lidos);
        if (n < 0) {
            // A signal interrupted the read before any byte came, so it is simply repeated.
            if (errno == EINTR)
                continue;
            throw naoLido(caminho, errno);
        }
        if (n == 0)
            break;
        lidos += static_cast<std::size_t>(n);
    }
    if (lidos > limite)
        throw grandeDemais(caminho, limite);
    conteudo.resize(lidos);
    return conteudo;
}

}  // namespace kalvo::cli
