// The bounds of what the HTTPS transport takes from a server: an answer body past the cap stops the transfer
// (announced or not, it is never received whole), and a failure's message carries only the beginning of the
// answer, cut where a UTF-8 character begins.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "reinf/documents/HttpTransport.h"
#include "reinf/documents/TWebServices.h"

namespace {

using namespace kalvo::reinf;
namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024u * 1024u;
constexpr std::size_t kGigante = 1024u * kMiB;  // what the server offers: far more than any cap

bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// A text of `bytes` bytes made of two-byte UTF-8 characters after one ASCII byte, so every even cut falls
// inside a character.
std::string textoAcentuado(std::size_t bytes)
{
    std::string s = "x";
    while (s.size() + 2 <= bytes)
        s += "\xC3\xA7";  // "ç"
    s.resize(bytes, 'x');
    return s;
}

// Whether `s` is well-formed UTF-8 as far as multi-byte sequences go (no sequence cut short).
bool utf8Inteiro(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// A local HTTPS server (certificate of the test PKI) that offers oversized answers and counts what it managed
// to hand to the connection.
class TransporteLimites : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pasta_ = (fs::temp_directory_path() / ("kalvo-transporte-" + std::to_string(getpid()))).string();
        const std::string comando = "/bin/bash '" KALVO_TEST_PKI_SCRIPT "' '" + pasta_ + "' 1234 >/dev/null 2>&1";
        ASSERT_EQ(std::system(comando.c_str()), 0);
        servidor_ = std::make_unique<httplib::SSLServer>((pasta_ + "/server.pem").c_str(),
                                                         (pasta_ + "/server.key").c_str());
        ASSERT_TRUE(servidor_->is_valid());
        servidor_->Get("/anunciado", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kGigante, "application/xml", [](size_t offset, size_t, httplib::DataSink& sink) {
                return escrever(offset, sink);
            });
        });
        servidor_->Get("/sem-tamanho", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/xml", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= kGigante) {
                    sink.done();
                    return true;
                }
                return escrever(offset, sink);
            });
        });
        // The consultation of a batch answered with a long error page.
        servidor_->Get(R"(.*/lotes/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(textoAcentuado(kMiB), "text/plain; charset=utf-8");
        });
        porta_ = servidor_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(porta_, 0);
        // Bound and listening already: connections wait in the backlog until the loop accepts them.
        linha_ = std::thread([] { servidor_->listen_after_bind(); });
    }
    static void TearDownTestSuite()
    {
        if (servidor_)
            servidor_->stop();
        if (linha_.joinable())
            linha_.join();
        servidor_.reset();
        fs::remove_all(pasta_);
    }
    void SetUp() override { enviados_ = 0; }

    static bool escrever(size_t offset, httplib::DataSink& sink)
    {
        static const std::string bloco(64 * 1024, 'a');
        const std::size_t n = std::min(bloco.size(), kGigante - offset);
        if (!sink.write(bloco.data(), n))
            return false;
        enviados_ += n;
        return true;
    }

    static HttpTransport::Config config()
    {
        HttpTransport::Config c;
        c.caBundle = pasta_ + "/ca.pem";
        return c;
    }
    static std::string url(const std::string& caminho) { return "https://127.0.0.1:" + std::to_string(porta_) + caminho; }

    // The transport's failure on `caminho`.
    static std::string falha(HttpTransport::Config c, const std::string& caminho)
    {
        HttpTransport t(std::move(c));
        try {
            t.executar({url(caminho), {}, "application/xml", {}});
        } catch (const HttpTransportError& e) {
            return e.what();
        }
        ADD_FAILURE() << "a resposta de " << caminho << " deveria ser recusada";
        return {};
    }

    static inline std::string pasta_;
    static inline std::unique_ptr<httplib::SSLServer> servidor_;
    static inline std::thread linha_;
    static inline int porta_ = 0;
    static inline std::atomic<std::size_t> enviados_{0};
};

TEST_F(TransporteLimites, AnAnswerAnnouncedOverTheDefaultCapIsRefusedWithoutReadingIt)
{
    const std::string erro = falha(config(), "/anunciado");
    EXPECT_TRUE(contem(erro, "A resposta do serviço passa do limite de 64 MiB e a transferência foi interrompida."))
        << erro;
    EXPECT_LT(enviados_.load(), 64 * kMiB);
}

TEST_F(TransporteLimites, AnAnswerWithoutLengthIsStoppedOnceItPassesTheCap)
{
    auto c = config();
    c.limiteRespostaBytes = kMiB;
    const std::string erro = falha(c, "/sem-tamanho");
    EXPECT_TRUE(contem(erro, "A resposta do serviço passa do limite de 1 MiB e a transferência foi interrompida."))
        << erro.substr(0, 600);
    EXPECT_GE(enviados_.load(), kMiB);
    EXPECT_LT(enviados_.load(), 64 * kMiB);
    // What was received before the stop is shown only in its beginning.
    EXPECT_LT(erro.size(), 5000u);
}

TEST_F(TransporteLimites, AServiceErrorOfOneMebibyteShowsOnlyItsFirstFourKibibytes)
{
    TReinfConexao cx;
    cx.settings.hostProducao = cx.settings.hostProducaoRestrita = "https://127.0.0.1:" + std::to_string(porta_);
    cx.settings.caBundle = pasta_ + "/ca.pem";
    TWebServices ws(std::move(cx));
    std::string erro;
    try {
        ws.Consultar.Consultar("2.202512.0000001");
        ADD_FAILURE() << "a consulta deveria falhar";
    } catch (const std::exception& e) {
        erro = e.what();
    }
    const std::string prefixo = "retornoLoteEventosAssincrono.\r\n";
    const auto inicio = erro.find(prefixo);
    ASSERT_NE(inicio, std::string::npos) << erro.substr(0, 600);
    const std::string cauda = "\r\n[resposta cortada: mostrados 4095 de 1048576 bytes]";
    ASSERT_GE(erro.size(), cauda.size());
    EXPECT_EQ(erro.substr(erro.size() - cauda.size()), cauda) << erro.substr(erro.size() - 200);
    const std::string mostrado = erro.substr(inicio + prefixo.size(), erro.size() - cauda.size() - inicio - prefixo.size());
    EXPECT_EQ(mostrado, textoAcentuado(kMiB).substr(0, 4095));
    EXPECT_TRUE(utf8Inteiro(mostrado));
}

// Where the answer is cut in a message: whole up to the limit, else at the last character that fits.
TEST(RespostaNaMensagem, IsCutWhereAUtf8CharacterBegins)
{
    constexpr std::size_t lim = HttpTransportError::kLimiteRespostaNaMensagem;
    ASSERT_EQ(lim, 4096u);
    const std::string tresBytes = "\xE2\x82\xAC";  // "€"
    struct Caso {
        std::string resposta;
        std::size_t mostrados;  // bytes of the answer kept; resposta.size() when not cut
    };
    const std::vector<Caso> casos = {
        {std::string(lim, 'a'), lim},
        {std::string(lim + 1, 'a'), lim},
        {textoAcentuado(lim + 100), lim - 1},              // byte 4096 is the second of a "ç"
        {std::string(lim - 1, 'a') + tresBytes, lim - 1},  // "€" would end past the limit
        {std::string(lim - 3, 'a') + tresBytes + "b", lim},
    };
    for (const auto& c : casos) {
        const std::string prefixo = "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: u\r\nd\r\n";
        const std::string msg = HttpTransportError(0, 500, "u", "d", c.resposta).what();
        ASSERT_EQ(msg.substr(0, prefixo.size()), prefixo);
        const std::string resto = msg.substr(prefixo.size());
        EXPECT_EQ(resto.substr(0, c.mostrados), c.resposta.substr(0, c.mostrados));
        if (c.mostrados == c.resposta.size()) {
            EXPECT_EQ(resto, c.resposta);
        } else {
            EXPECT_EQ(resto.substr(c.mostrados), "\r\n[resposta cortada: mostrados " + std::to_string(c.mostrados) +
                                                     " de " + std::to_string(c.resposta.size()) + " bytes]");
            EXPECT_TRUE(utf8Inteiro(resto.substr(0, c.mostrados)));
        }
    }
}

}  // namespace
