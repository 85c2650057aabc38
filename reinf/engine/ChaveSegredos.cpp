/*
 * Keeps the key that seals the stored secrets in a private file of the user, and hands it over
 * only after checking that file. The constructor tries to read the key; if the file is missing and
 * the mode allows it, a key is created and then read back through the same checks, so a new key
 * and an old one take the same path. A short fingerprint is then derived from the key. Buffers
 * that held key bytes are wiped on success and on failure alike.
 */
#include "reinf/engine/ChaveSegredos.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kalvo::reinf {

namespace {

// A file descriptor closed on every path.
class Descritor {
public:
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor()
    {
        // A failed open leaves a negative number here, and there is nothing to close.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice, perhaps after the number had been reused for
    // another file.
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string prefixo(const std::filesystem::path& arquivo)
{
    return "Arquivo de chave dos segredos " + arquivo.string() + ": ";
}

std::string textoDoErro(int erro) { return std::strerror(erro); }

std::string permissoes(mode_t modo)
{
    // The mask drops the file type bits and leaves at most four octal digits, which fit with the
    // terminator: mode 0100644 gives 0644.
    char texto[8];
    std::snprintf(texto, sizeof texto, "%04o", static_cast<unsigned>(modo & 07777));
    return texto;
}

// The home folder: $HOME when absolute, else the user database's entry of the effective user.
std::string pastaPessoal()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    // sysconf may give -1 when the system sets no limit, hence the fallback size.
    long tamanho = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> area(static_cast<std::size_t>(tamanho > 0 ? tamanho : 16384));
    passwd entrada{};
    passwd* achada = nullptr;
    // A zero result with a null pointer means the user has no entry. The folder name points into
    // the local buffer, so it is copied into the returned string before that buffer goes away.
    if (::getpwuid_r(::geteuid(), &entrada, area.data(), area.size(), &achada) == 0 && achada && achada->pw_dir &&
        achada->pw_dir[0] == '/')
        return achada->pw_dir;
    return {};
}

// Makes the missing folders of `pasta`, each 0700; folders that exist are left as they are.
void criarPastas(const std::filesystem::path& pasta, const std::filesystem::path& arquivo)
{
    // A key file given as a bare name has an empty parent path: it lives in the current folder and
    // nothing has to be made.
    if (pasta.empty())
        return;
    struct stat st{};
    if (::stat(pasta.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            throw std::runtime_error(prefixo(arquivo) + pasta.string() + " não é uma pasta.");
        return;
    }
    if (errno != ENOENT)
        throw std::runtime_error(prefixo(arquivo) + "a pasta " + pasta.string() + " não pôde ser lida (" +
                                 textoDoErro(errno) + ").");
    // Parents are made first, so with only the home folder present .config is created before
    // .config/kalvo. The root is its own parent, and the comparison stops the recursion there.
    if (pasta.has_parent_path() && pasta.parent_path() != pasta)
        criarPastas(pasta.parent_path(), arquivo);
    // EEXIST is accepted because another process may have made the folder since the stat above.
    if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error(prefixo(arquivo) + "a pasta " + pasta.string() + " não pôde ser criada (" +
                                 textoDoErro(errno) + ").");
}

// write() may take only part of the data: if 6 of 10 bytes go out, the next round starts at byte 6
// with 4 left. A zero result counts as failure, so the loop cannot spin for ever.
void escreverTudo(int fd, const unsigned char* dados, std::size_t tamanho, const std::filesystem::path& arquivo)
{
    while (tamanho > 0) {
        const ssize_t n = ::write(fd, dados, tamanho);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error(prefixo(arquivo) + "a chave não pôde ser gravada (" + textoDoErro(errno) + ").");
        dados += n;
        tamanho -= static_cast<std::size_t>(n);
    }
}

// A new random key written whole under a temporary name (mkstemp: 0600) and linked to the file's name: link()
// never replaces a file, so when another process created the key meanwhile its key stays and this one is dropped.
void criarChave(const std::filesystem::path& arquivo)
{
    criarPastas(arquivo.parent_path(), arquivo);
    std::array<unsigned char, ChaveSegredos::kTamanho> chave{};
    // Wipes the local key on every way out, exceptions included; OPENSSL_cleanse is used because a
    // plain memset before the end of a lifetime may be optimised away.
    struct Apagar {
        std::array<unsigned char, ChaveSegredos::kTamanho>& chave;
        ~Apagar() { OPENSSL_cleanse(chave.data(), chave.size()); }
    } apagar{chave};
    if (RAND_priv_bytes(chave.data(), static_cast<int>(chave.size())) != 1)
        throw std::runtime_error(prefixo(arquivo) + "não foi possível gerar uma chave aleatória.");

    // The temporary file sits in the key's own folder because link() cannot cross file systems.
    // mkostemp replaces the X characters in place, so this string then holds the real name.
    std::string temporario = arquivo.string() + ".XXXXXX";
    Descritor fd(::mkostemp(temporario.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throw std::runtime_error(prefixo(arquivo) + "o arquivo não pôde ser criado (" + textoDoErro(errno) + ").");
    // Declared only after the file exists. It removes the temporary name whatever happens next;
    // once linked, the content lives on under the key's name.
    struct Remover {
        const std::string& nome;
        ~Remover() { ::unlink(nome.c_str()); }
    } remover{temporario};
    if (::fchmod(fd.get(), 0600) != 0)
        throw std::runtime_error(prefixo(arquivo) + "as permissões não puderam ser ajustadas (" +
                                 textoDoErro(errno) + ").");
    escreverTudo(fd.get(), chave.data(), chave.size(), arquivo);
    // Flushed before the link, so the final name is not given to a key whose bytes have yet to
    // reach the disk.
    if (::fsync(fd.get()) != 0)
        throw std::runtime_error(prefixo(arquivo) + "a chave não pôde ser gravada (" + textoDoErro(errno) + ").");
    if (::link(temporario.c_str(), arquivo.c_str()) != 0 && errno != EEXIST)
        throw std::runtime_error(prefixo(arquivo) + "o arquivo não pôde ser criado (" + textoDoErro(errno) + ").");
}

// Reads the key into `chave`; false when the file does not exist. Refuses a file that is not private to the user.
bool lerChave(const std::filesystem::path& arquivo, std::array<unsigned char, ChaveSegredos::kTamanho>& chave)
{
    // O_NONBLOCK: a FIFO put in the key's place is refused by its status below instead of blocking the open.
    Descritor fd(::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return false;
        throw std::runtime_error(prefixo(arquivo) + "o arquivo não pôde ser aberto (" + textoDoErro(errno) + ").");
    }
    struct stat st{};
    // The status is taken from the open descriptor, not the path, so the checks concern the very
    // file that is read even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0)
        throw std::runtime_error(prefixo(arquivo) + "o arquivo não pôde ser lido (" + textoDoErro(errno) + ").");
    if (!S_ISREG(st.st_mode))
        throw std::runtime_error(prefixo(arquivo) + "não é um arquivo comum.");
    if (st.st_uid != ::geteuid())
        throw std::runtime_error(prefixo(arquivo) + "pertence a outro usuário (uid " + std::to_string(st.st_uid) +
                                 "); a chave deve pertencer ao usuário que executa o módulo (uid " +
                                 std::to_string(::geteuid()) + ").");
    // Any group or other bit refuses the file: 0640 leaves 040 and fails, while 0600 and 0400
    // leave 0 and pass.
    if ((st.st_mode & 077) != 0)
        throw std::runtime_error(prefixo(arquivo) + "outros usuários podem lê-lo ou alterá-lo (permissões " +
                                 permissoes(st.st_mode) + "). Restrinja-o ao dono: chmod 600 " + arquivo.string() +
                                 ".");
    if (st.st_size != static_cast<off_t>(ChaveSegredos::kTamanho))
        throw std::runtime_error(prefixo(arquivo) + "não contém uma chave válida (" +
                                 std::to_string(ChaveSegredos::kTamanho) + " bytes).");
    std::size_t lidos = 0;
    while (lidos < chave.size()) {
        const ssize_t n = ::read(fd.get(), chave.data() + lidos, chave.size() - lidos);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early, having shrunk since its size was checked.
        if (n <= 0)
            throw std::runtime_error(prefixo(arquivo) + "a chave não pôde ser lida por inteiro.");
        lidos += static_cast<std::size_t>(n);
    }
    return true;
}

std::string impressaoDe(const std::array<unsigned char, ChaveSegredos::kTamanho>& chave)
{
    // The label goes in front of the key, so the fingerprint differs from a plain hash of the key;
    // the terminator is left out.
    static constexpr char kRotulo[] = "kalvo-selo impressao da chave";
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    std::vector<unsigned char> entrada(kRotulo, kRotulo + sizeof kRotulo - 1);
    entrada.insert(entrada.end(), chave.begin(), chave.end());
    // The outcome is kept in a variable so that the buffer holding the key is wiped before a
    // failure throws.
    const bool ok = EVP_Digest(entrada.data(), entrada.size(), resumo, &tamanho, EVP_sha256(), nullptr) == 1;
    OPENSSL_cleanse(entrada.data(), entrada.size());
    if (!ok)
        throw std::runtime_error("Não foi possível calcular a impressão da chave dos segredos.");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string texto;
    // Only the first 8 bytes of the digest are shown, as 16 hex digits, high half first: 0xa7
    // becomes a7.
    for (unsigned int i = 0; i < 8 && i < tamanho; ++i) {
        texto += kHex[resumo[i] >> 4];
        texto += kHex[resumo[i] & 0x0f];
    }
    return texto;
}

} // namespace

std::filesystem::path ChaveSegredos::arquivoPadrao()
{
    // The variable wins and is taken as written, even when relative; the configuration folder
    // counts only when absolute, so /cfg gives /cfg/kalvo/segredos.chave.
    if (const char* arquivo = std::getenv("KALVO_CHAVE_SEGREDOS"); arquivo && *arquivo)
        return arquivo;
    if (const char* configuracao = std::getenv("XDG_CONFIG_HOME"); configuracao && configuracao[0] == '/')
        return std::filesystem::path(configuracao) / "kalvo" / "segredos.chave";
    const std::string home = pastaPessoal();
    if (home.empty())
        throw std::runtime_error("Não foi possível saber onde fica o arquivo de chave dos segredos (o usuário não tem "
                                 "pasta pessoal): informe-o na variável de ambiente KALVO_CHAVE_SEGREDOS.");
    return std::filesystem::path(home) / ".config" / "kalvo" / "segredos.chave";
}

ChaveSegredos::ChaveSegredos(const std::filesystem::path& arquivo, Modo modo) : arquivo_(arquivo)
{
    try {
        if (!lerChave(arquivo_, chave_)) {
            if (modo == Modo::Existente)
                throw std::runtime_error(prefixo(arquivo_) +
                                         "o arquivo não existe. Sem a chave que os selou, os segredos guardados no "
                                         "banco não podem ser abertos: indique o arquivo em KALVO_CHAVE_SEGREDOS ou "
                                         "grave-os de novo (kalvo-reinf certificado).");
            criarChave(arquivo_);
            // Read back rather than kept from the creation: if another process linked its key
            // first, that key is the one in the file and both must use it.
            if (!lerChave(arquivo_, chave_))
                throw std::runtime_error(prefixo(arquivo_) + "o arquivo criado desapareceu.");
        }
        impressao_ = impressaoDe(chave_);
    } catch (...) {
        // The destructor does not run for an object that was never built: whatever was read is wiped here.
        OPENSSL_cleanse(chave_.data(), chave_.size());
        throw;
    }
}

ChaveSegredos::~ChaveSegredos() { OPENSSL_cleanse(chave_.data(), chave_.size()); }

} // namespace kalvo::reinf
