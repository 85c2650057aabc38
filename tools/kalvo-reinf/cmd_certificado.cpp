// "kalvo-reinf certificado --arquivo PFX --empresa N": opens a company's signing certificate with its password and
// stores the path and the password, sealed, in the company's electronic-document parameters.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <regex>
#include <stdexcept>
#include <string>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/Cnpj.h"
#include "reinf/engine/CertificadoEmpresa.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/SegredoEmClaro.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

using kalvo::reinf::Certificate;
using kalvo::reinf::CertificadoEmpresa;
using kalvo::reinf::SegredoEmClaro;

constexpr std::size_t kSenhaMaxima = 1023;

// While alive, the terminal of `fd` does not echo what is typed. The previous mode comes back in the destructor and
// also when Ctrl-C or a termination signal ends the program meanwhile.
class TerminalSemEco {
public:
    explicit TerminalSemEco(int fd)
    {
        if (tcgetattr(fd, &salvo()) != 0)
            throw std::runtime_error("Não foi possível preparar o terminal para ler a senha.");
        fd_() = fd;
        struct sigaction sa {};
        sa.sa_handler = restaurarESair;
        sigemptyset(&sa.sa_mask);
        for (std::size_t i = 0; i < kSinais.size(); ++i)
            sigaction(kSinais[i], &sa, &anteriores_[i]);
        termios semEco = salvo();
        semEco.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
        if (tcsetattr(fd, TCSAFLUSH, &semEco) != 0) {
            restaurarSinais();
            throw std::runtime_error("Não foi possível desligar o eco do terminal para ler a senha.");
        }
    }
    ~TerminalSemEco()
    {
        tcsetattr(fd_(), TCSAFLUSH, &salvo());
        restaurarSinais();
    }
    TerminalSemEco(const TerminalSemEco&) = delete;
    TerminalSemEco& operator=(const TerminalSemEco&) = delete;

private:
    static constexpr std::array<int, 4> kSinais{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

    static termios& salvo()
    {
        static termios modo{};
        return modo;
    }
    static int& fd_()
    {
        static int fd = -1;
        return fd;
    }
    // Only async-signal-safe calls: the terminal back as it was, then the signal's own end.
    static void restaurarESair(int sinal)
    {
        tcsetattr(fd_(), TCSAFLUSH, &salvo());
        signal(sinal, SIG_DFL);
        raise(sinal);
    }
    void restaurarSinais()
    {
        for (std::size_t i = 0; i < kSinais.size(); ++i)
            sigaction(kSinais[i], &anteriores_[i], nullptr);
    }

    std::array<struct sigaction, kSinais.size()> anteriores_{};
};

// One line typed on the terminal `fd` without echo, after the prompt on stderr (shown once the echo is off, so
// nothing typed after it is echoed).
SegredoEmClaro senhaDigitada(int fd)
{
    std::string linha;
    linha.reserve(kSenhaMaxima + 1);  // never reallocated: no copy of the password is left behind
    struct Apagar {
        std::string& texto;
        ~Apagar()
        {
            if (!texto.empty())
                OPENSSL_cleanse(texto.data(), texto.size());
        }
    } apagar{linha};
    bool fimDeLinha = false;
    {
        const TerminalSemEco semEco(fd);
        std::cerr << "Senha do certificado: " << std::flush;
        char c = 0;
        while (true) {
            const ssize_t n = ::read(fd, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            if (c == '\n' || c == '\r') {
                fimDeLinha = true;
                break;
            }
            if (linha.size() == kSenhaMaxima)
                throw std::runtime_error("Senha do certificado longa demais (mais de " + std::to_string(kSenhaMaxima) +
                                         " caracteres).");
            linha.push_back(c);
        }
        c = 0;
    }
    std::cerr << "\n";
    if (!fimDeLinha && linha.empty())
        throw std::runtime_error("Nenhuma senha foi digitada; nada foi gravado.");
    return SegredoEmClaro(std::move(linha));
}

// The certificate's password: the environment variable KALVO_CERTIFICADO_SENHA when it is set, else typed on the
// terminal. Never a command-line argument, which every user of the machine can see.
SegredoEmClaro senhaDoCertificado()
{
    if (const char* senha = std::getenv("KALVO_CERTIFICADO_SENHA"))
        return SegredoEmClaro(std::string(senha));
    if (isatty(STDIN_FILENO) != 1)
        throw std::runtime_error("Informe a senha do certificado digitando-a num terminal ou na variável de ambiente "
                                 "KALVO_CERTIFICADO_SENHA; nada foi gravado.");
    return senhaDigitada(STDIN_FILENO);
}

std::string dataHora(Certificate::TimePoint instante)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(instante);
    std::tm local{};
    localtime_r(&t, &local);
    char texto[32];
    std::strftime(texto, sizeof texto, "%d/%m/%Y %H:%M", &local);
    return texto;
}

int empresaDe(const kalvo::cli::CommandLine& args)
{
    const auto empresa = args.value("empresa");
    if (!empresa)
        throw std::runtime_error("Informe a empresa com --empresa N.");
    if (!std::regex_match(*empresa, std::regex("[0-9]{1,9}")))
        throw std::runtime_error("Número inválido para --empresa: " + *empresa);
    return std::stoi(*empresa);
}

// The first eight characters of a CNPJ in its normal form; empty when it has fewer.
std::string raiz(const std::string& cnpj)
{
    const std::string normal = kalvo::reinf::Cnpj::normalizar(cnpj);
    return normal.size() >= 8 ? normal.substr(0, 8) : std::string();
}

int certificado(kalvo::cli::CommandLine& args)
{
    // The password given as an option (or a stray word) is refused without repeating it.
    if (args.has("senha"))
        throw std::runtime_error("A senha do certificado não é aceita na linha de comando, onde todos os usuários da "
                                 "máquina a veem: digite-a no terminal ou use a variável KALVO_CERTIFICADO_SENHA.");
    if (!args.positional().empty())
        throw std::runtime_error("O comando certificado não recebe argumentos soltos (veja kalvo-reinf certificado "
                                 "--help).");
    args.rejectUnknown({"db", "arquivo", "empresa"});
    const auto arquivo = args.value("arquivo");
    if (!arquivo || arquivo->empty())
        throw std::runtime_error("Informe o arquivo PFX com --arquivo ARQUIVO.");
    const int empresa = empresaDe(args);

    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    CertificadoEmpresa::Gravado gravado;
    {
        const SegredoEmClaro senha = senhaDoCertificado();
        gravado = CertificadoEmpresa(sessao.database()).gravar(empresa, *arquivo, senha);
    }
    const Certificate& c = *gravado.certificado;
    const std::string cnpj = c.cnpj();
    std::cout << "Certificado gravado para a empresa " << empresa
              << (gravado.razaoSocial.empty() ? "" : " (" + gravado.razaoSocial + ")") << ": " << gravado.caminho
              << "\n"
              << "Titular: " << c.subject() << "\n"
              << "CNPJ do certificado: " << (cnpj.empty() ? "(não consta)" : cnpj) << "\n"
              << "Válido de " << dataHora(c.notBefore()) << " até " << dataHora(c.notAfter()) << "\n";
    const auto agora = std::chrono::system_clock::now();
    if (c.expiredAt(agora))
        std::cerr << "Atenção: o certificado venceu em " << dataHora(c.notAfter())
                  << "; a Receita recusará os envios assinados com ele.\n";
    else if (agora < c.notBefore())
        std::cerr << "Atenção: o certificado só vale a partir de " << dataHora(c.notBefore()) << ".\n";
    if (!cnpj.empty() && !raiz(gravado.cnpj).empty() && raiz(cnpj) != raiz(gravado.cnpj))
        std::cerr << "Atenção: a raiz do CNPJ do certificado (" << raiz(cnpj) << ") não é a da empresa ("
                  << raiz(gravado.cnpj) << "); a Receita só aceita os envios assinados com ele havendo uma procuração "
                                           "da empresa.\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "certificado", "grava o certificado digital (PFX) de uma empresa e a sua senha, selada",
    "Uso: kalvo-reinf certificado --arquivo ARQUIVO --empresa N [--db URL]\n\n"
    "Abre o certificado PFX com a sua senha e, só quando ele abre, grava nos parâmetros da empresa\n"
    "(kalvo_nfe.parametros) o caminho do arquivo e a senha selada; mostra de quem é o certificado (titular,\n"
    "CNPJ) e o período de validade. Um arquivo ilegível ou uma senha errada é recusado e nada é gravado.\n\n"
    "  --arquivo ARQUIVO  o certificado PFX (PKCS#12) da empresa\n"
    "  --empresa N        o código da empresa (kalvo_fis.empresa) que assina com ele\n"
    "  --db URL           sqlite:PASTA ou uma conexão PostgreSQL (ou a variável KALVO_DB)\n\n"
    "A senha é pedida no terminal, sem eco, ou lida da variável de ambiente KALVO_CERTIFICADO_SENHA quando ela\n"
    "existe; nunca da linha de comando. Ela é guardada selada (AES-256-GCM) com uma chave fora do banco, no\n"
    "arquivo da variável KALVO_CHAVE_SEGREDOS ou em ~/.config/kalvo/segredos.chave ($XDG_CONFIG_HOME/kalvo\n"
    "quando definida), criado na primeira vez, legível só pelo usuário que executa o módulo. Uma senha que o\n"
    "ERP gravou sem selo continua sendo lida.\n",
    certificado, {"db", "arquivo", "empresa", "senha"}};

}  // namespace
