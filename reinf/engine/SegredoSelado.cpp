/*
 * Turns a secret into a one-line sealed text and back, with AES-256-GCM from OpenSSL under the key
 * that ChaveSegredos supplies. Sealing builds a textual header, feeds it to the cipher as
 * authenticated data and appends nonce, ciphertext and tag in base64. Opening takes the same
 * layout apart and refuses a malformed text before it loads the key. Both directions must agree on
 * the sizes and on the exact header bytes, or the tag check fails. The key is loaded anew for each
 * seal and for each sealed text opened.
 */
#include "reinf/engine/SegredoSelado.h"

#include "reinf/engine/ChaveSegredos.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kalvo::reinf {

namespace {

// Part of the authenticated header and the one version abrir accepts: changing it makes the texts
// already stored impossible to open here.
constexpr const char* kVersao = "v1";
// Nonce and tag sizes in raw bytes: a secret of 10 bytes gives 12 + 10 + 16 = 38 bytes, which
// become 52 base64 characters.
constexpr std::size_t kNonce = 12;
constexpr std::size_t kEtiqueta = 16;
// Counted in characters of hexadecimal text, not in raw bytes.
constexpr std::size_t kImpressao = 16;

// Frees the cipher context on every way out, including the throws in the middle of selar and
// abrir.
struct ContextoDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Contexto = std::unique_ptr<EVP_CIPHER_CTX, ContextoDeleter>;

// Bytes wiped when they are given back: the clear text while it is being produced or consumed.
class BytesSigilosos {
public:
    // The size is fixed from the start: a vector that grew would give back its old block with the
    // clear bytes still in it.
    explicit BytesSigilosos(std::size_t tamanho) : bytes_(tamanho) {}
    ~BytesSigilosos()
    {
        if (!bytes_.empty())
            OPENSSL_cleanse(bytes_.data(), bytes_.size());
    }
    BytesSigilosos(const BytesSigilosos&) = delete;
    BytesSigilosos& operator=(const BytesSigilosos&) = delete;
    unsigned char* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<unsigned char> bytes_;
};

const char* const kAlfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::vector<unsigned char>& dados)
{
    // EVP_EncodeBlock also writes a NUL after the characters; it falls on the string's own
    // terminator, so the size counts the characters alone: 38 bytes give 4 * ((38 + 2) / 3) = 52.
    std::string texto(4 * ((dados.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(texto.data()), dados.data(),
                                  static_cast<int>(dados.size()));
    texto.resize(static_cast<std::size_t>(n));
    return texto;
}

// Strict base64 (padded, canonical, no blanks); nullopt for anything else.
std::optional<std::vector<unsigned char>> deBase64(const std::string& texto)
{
    // An empty text passes here and gives an empty vector, which abrir then refuses for its size.
    if (texto.size() % 4 != 0)
        return std::nullopt;
    std::vector<unsigned char> dados;
    dados.reserve(texto.size() / 4 * 3);
    for (std::size_t i = 0; i < texto.size(); i += 4) {
        const bool ultimo = i + 4 == texto.size();
        int valores[4];
        int preenchimento = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = texto[i + static_cast<std::size_t>(j)];
            // Padding is accepted only in the last group, as the fourth character, or as the third
            // when the fourth is '=' too: "QQ==" and "QUI=" pass, "Q===" and "QQ=A" do not.
            if (c == '=' && ultimo && j >= 2 && (j == 3 || texto[i + 3] == '=')) {
                valores[j] = 0;
                ++preenchimento;
                continue;
            }
            // strchr finds the alphabet's own terminator when asked for a NUL, so a NUL in the
            // text is turned away first.
            const char* p = c ? std::strchr(kAlfabeto, c) : nullptr;
            if (!p || preenchimento > 0)
                return std::nullopt;
            valores[j] = static_cast<int>(p - kAlfabeto);
        }
        // The bits a padded group leaves unused must be zero: one sealed text has one spelling only.
        if ((preenchimento == 1 && (valores[2] & 0x3) != 0) || (preenchimento == 2 && (valores[1] & 0xf) != 0))
            return std::nullopt;
        // Four 6-bit values make 24 bits: "QUJD" gives 16, 20, 9 and 3, that is 0x414243, the
        // bytes "ABC".
        const unsigned bloco = (static_cast<unsigned>(valores[0]) << 18) | (static_cast<unsigned>(valores[1]) << 12) |
                               (static_cast<unsigned>(valores[2]) << 6) | static_cast<unsigned>(valores[3]);
        dados.push_back(static_cast<unsigned char>(bloco >> 16));
        if (preenchimento < 2)
            dados.push_back(static_cast<unsigned char>((bloco >> 8) & 0xff));
        if (preenchimento < 1)
            dados.push_back(static_cast<unsigned char>(bloco & 0xff));
    }
    return dados;
}

// Checked before the fingerprint is compared or quoted in a message, so a damaged one is reported
// as altered and not as belonging to another key.
bool impressaoValida(const std::string& texto)
{
    if (texto.size() != kImpressao)
        return false;
    for (char c : texto)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

[[noreturn]] void alterado()
{
    throw std::runtime_error("O segredo selado guardado no banco foi alterado ou está incompleto e não pode ser "
                             "aberto: grave-o de novo (kalvo-reinf certificado).");
}

[[noreturn]] void falhaDaCifra()
{
    throw std::runtime_error("Falha da biblioteca de criptografia ao selar ou abrir um segredo.");
}

} // namespace

SegredoSelado::SegredoSelado(std::filesystem::path arquivoChave) : arquivoChave_(std::move(arquivoChave)) {}

std::filesystem::path SegredoSelado::arquivoChave() const
{
    return arquivoChave_ ? *arquivoChave_ : ChaveSegredos::arquivoPadrao();
}

bool SegredoSelado::selado(const std::string& texto) { return texto.rfind(kPrefixo, 0) == 0; }

std::string SegredoSelado::selar(const std::string& claro) const
{
    // Only sealing may create the key: one made while opening could not decipher a text sealed
    // before it existed.
    const ChaveSegredos chave(arquivoChave(), ChaveSegredos::Modo::CriarSeFaltar);
    const std::string cabecalho = std::string(kPrefixo) + kVersao + ":" + chave.impressao();

    // One buffer in its final order: nonce at 0, ciphertext at 12, tag at 12 + claro.size(). GCM
    // adds no padding, so the ciphertext is as long as the clear text.
    std::vector<unsigned char> selo(kNonce + claro.size() + kEtiqueta);
    // GCM loses its protection when a nonce repeats under the same key, hence fresh random bytes
    // for each seal.
    if (RAND_bytes(selo.data(), static_cast<int>(kNonce)) != 1)
        falhaDaCifra();
    Contexto ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    // The order matters: cipher, nonce length, key with nonce, then the header. An update with a
    // null output takes authenticated data, which must go in before the secret.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonce), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, chave.bytes(), selo.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(cabecalho.data()),
                          static_cast<int>(cabecalho.size())) != 1)
        falhaDaCifra();
    int escritos = 0;
    // An empty secret skips this step and still gets a tag, so its seal is 12 + 16 = 28 bytes.
    if (!claro.empty() &&
        EVP_EncryptUpdate(ctx.get(), selo.data() + kNonce, &escritos,
                          reinterpret_cast<const unsigned char*>(claro.data()), static_cast<int>(claro.size())) != 1)
        falhaDaCifra();
    int finais = 0;
    // The tag can be read only after the final step.
    if (EVP_EncryptFinal_ex(ctx.get(), selo.data() + kNonce + escritos, &finais) != 1 ||
        static_cast<std::size_t>(escritos + finais) != claro.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kEtiqueta),
                            selo.data() + kNonce + claro.size()) != 1)
        falhaDaCifra();
    return cabecalho + ":" + base64(selo);
}

SegredoEmClaro SegredoSelado::abrir(const std::string& guardado) const
{
    // A copy is handed over because SegredoEmClaro wipes what it is given; the caller's string
    // stays as it was.
    if (!selado(guardado))
        return SegredoEmClaro(std::string(guardado));

    // kalvo-selo:<versão>:<impressão>:<base64>
    const std::size_t inicioVersao = std::strlen(kPrefixo);
    const std::size_t fimVersao = guardado.find(':', inicioVersao);
    if (fimVersao == std::string::npos)
        alterado();
    if (guardado.compare(inicioVersao, fimVersao - inicioVersao, kVersao) != 0)
        throw std::runtime_error("O segredo guardado no banco foi selado numa versão que este módulo não conhece e não "
                                 "pode ser aberto: atualize o módulo ou grave-o de novo (kalvo-reinf certificado).");
    const std::size_t fimImpressao = guardado.find(':', fimVersao + 1);
    if (fimImpressao == std::string::npos)
        alterado();
    const std::string impressao = guardado.substr(fimVersao + 1, fimImpressao - fimVersao - 1);
    const auto selo = deBase64(guardado.substr(fimImpressao + 1));
    // 28 bytes is the seal of an empty secret; the minimum also keeps the subtraction that gives
    // `tamanho` from wrapping round.
    if (!impressaoValida(impressao) || !selo || selo->size() < kNonce + kEtiqueta)
        alterado();

    const ChaveSegredos chave(arquivoChave(), ChaveSegredos::Modo::Existente);
    if (impressao != chave.impressao())
        throw std::runtime_error("O segredo guardado no banco foi selado com outra chave (impressão " + impressao +
                                 "), não com a do arquivo " + chave.arquivo().string() + " (impressão " +
                                 chave.impressao() +
                                 "): indique em KALVO_CHAVE_SEGREDOS o arquivo da chave que o selou ou grave-o de novo "
                                 "(kalvo-reinf certificado).");
    // Cut from the stored text up to, but without, the colon before the base64: the same bytes
    // that selar authenticated.
    const std::string cabecalho = guardado.substr(0, fimImpressao);
    const std::size_t tamanho = selo->size() - kNonce - kEtiqueta;
    BytesSigilosos claro(tamanho);
    Contexto ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonce), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, chave.bytes(), selo->data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(cabecalho.data()),
                          static_cast<int>(cabecalho.size())) != 1)
        falhaDaCifra();
    int lidos = 0;
    if (tamanho > 0 &&
        EVP_DecryptUpdate(ctx.get(), claro.data(), &lidos, selo->data() + kNonce, static_cast<int>(tamanho)) != 1)
        falhaDaCifra();
    // The control call takes a non-const pointer, so the tag is copied out of the const `selo`. It
    // must be set before the final step, which compares it.
    std::vector<unsigned char> etiqueta(selo->end() - static_cast<std::ptrdiff_t>(kEtiqueta), selo->end());
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kEtiqueta), etiqueta.data()) != 1)
        falhaDaCifra();
    int finais = 0;
    // The tag is checked here: until it passes, what was deciphered is not trusted (and is wiped by `claro`).
    if (EVP_DecryptFinal_ex(ctx.get(), claro.data() + lidos, &finais) != 1 ||
        static_cast<std::size_t>(lidos + finais) != tamanho)
        alterado();
    // The constructor wipes this temporary string, and `claro` wipes its own buffer on return.
    return SegredoEmClaro(std::string(reinterpret_cast<const char*>(claro.data()), tamanho));
}

} // namespace kalvo::reinf
