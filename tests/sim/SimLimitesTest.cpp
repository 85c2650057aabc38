// reinf-sim bounds what one client can make it hold: a request body past the cap is answered 413 without being
// kept, while such a request is still arriving the other clients are served, and a client that stops sending
// mid-request is dropped.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/sim/SimTestSupport.h"

using namespace kalvo::reinf;
using namespace kalvo::reinf::simtest;

namespace {

constexpr std::size_t kLimite = 64u * 1024u * 1024u;

// A POST body produced as curl asks for it, held back after its first `parada` bytes until liberar().
class CorpoRetido {
public:
    CorpoRetido(std::size_t total, std::size_t parada) : total_(total), parada_(parada) {}

    static size_t ler(char* buf, size_t size, size_t n, void* user)
    {
        auto* c = static_cast<CorpoRetido*>(user);
        std::unique_lock lock(c->m_);
        if (c->enviados_ >= c->parada_ && !c->liberado_) {
            c->retido_ = true;
            c->cv_.notify_all();
            c->cv_.wait(lock, [c] { return c->liberado_; });
        }
        const std::size_t ate = c->enviados_ < c->parada_ ? c->parada_ : c->total_;
        const std::size_t k = std::min(size * n, ate - c->enviados_);
        std::memset(buf, '<', k);
        c->enviados_ += k;
        return k;
    }
    // Whether the first part left and the rest is held back (waits at most 60 s).
    bool esperarRetido()
    {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(60), [this] { return retido_; });
    }
    void liberar()
    {
        std::lock_guard lock(m_);
        liberado_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::size_t total_, parada_, enviados_ = 0;
    bool retido_ = false, liberado_ = false;
};

struct Resultado {
    CURLcode rc = CURLE_FAILED_INIT;
    long status = 0;
};

// POST /recepcao/lotes of `corpo.total` bytes with the client certificate of the test PKI.
Resultado postar(int porta, CorpoRetido& corpo, std::size_t total)
{
    Resultado r;
    CURL* c = curl_easy_init();
    if (!c)
        return r;
    const std::string url = "https://127.0.0.1:" + std::to_string(porta) + "/recepcao/lotes";
    const std::string ca = pki().arquivo("ca.pem"), cert = pki().arquivo("client.pem"), chave = pki().arquivo("client.key");
    curl_slist* cabecalhos = curl_slist_append(nullptr, "Content-Type: application/xml");
    cabecalhos = curl_slist_append(cabecalhos, "Expect:");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
    curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(c, CURLOPT_SSLCERT, cert.c_str());
    curl_easy_setopt(c, CURLOPT_SSLKEY, chave.c_str());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(total));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &CorpoRetido::ler);
    curl_easy_setopt(c, CURLOPT_READDATA, &corpo);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void*) { return size * n; });
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 120L);
    r.rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(c);
    return r;
}

// Sends `pedido` (a request whose body stops short of its Content-Length) over TLS with the client certificate
// and then nothing more; returns the first bytes the simulator answers, "" when it answers nothing in 60 s.
std::string respostaAoPedidoAbandonado(int porta, const std::string& pedido)
{
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free);
    if (!ctx || SSL_CTX_load_verify_locations(ctx.get(), pki().arquivo("ca.pem").c_str(), nullptr) != 1 ||
        SSL_CTX_use_certificate_chain_file(ctx.get(), pki().arquivo("client.pem").c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx.get(), pki().arquivo("client.key").c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("contexto TLS do cliente");
    struct Socket {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ~Socket() { ::close(fd); }
    } s;
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_port = htons(static_cast<uint16_t>(porta));
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s.fd, reinterpret_cast<sockaddr*>(&end), sizeof end) != 0)
        throw std::runtime_error("conexão ao simulador");
    timeval espera{60, 0};
    ::setsockopt(s.fd, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ctx.get()), &SSL_free);
    SSL_set_fd(ssl.get(), s.fd);
    if (SSL_connect(ssl.get()) != 1 || SSL_write(ssl.get(), pedido.data(), static_cast<int>(pedido.size())) <= 0)
        throw std::runtime_error("envio ao simulador");
    char buf[256];
    const int n = SSL_read(ssl.get(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

TEST(SimLimites, AnOversizedPostIsAnswered413WhileAnotherClientIsServed)
{
    SimuladorProcesso sim;
    const std::size_t total = kLimite + 1;
    CorpoRetido corpo(total, 1024u * 1024u);
    Resultado grande;
    std::thread envio([&] { grande = postar(sim.porta(), corpo, total); });

    const bool retido = corpo.esperarRetido();
    EXPECT_TRUE(retido) << "o começo do corpo grande não saiu";
    // The large request is still arriving: another client is answered meanwhile.
    if (retido) {
        const auto outro = requisitar(sim.porta(), "/controle/eventos");
        EXPECT_EQ(outro.status, 200);
    }
    corpo.liberar();
    envio.join();
    EXPECT_EQ(grande.rc, CURLE_OK) << curl_easy_strerror(grande.rc);
    EXPECT_EQ(grande.status, 413);

    // At the cap the body is taken and judged as a batch (refused for its content, not its size).
    CorpoRetido noLimite(kLimite, kLimite);
    noLimite.liberar();
    const Resultado r = postar(sim.porta(), noLimite, kLimite);
    EXPECT_EQ(r.rc, CURLE_OK) << curl_easy_strerror(r.rc);
    EXPECT_NE(r.status, 413);
    EXPECT_NE(r.status, 0);
}

TEST(SimLimites, AClientThatStopsSendingMidRequestIsDroppedByTheSimulator)
{
    SimuladorProcesso sim;
    const std::string pedido = "POST /recepcao/lotes HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/xml\r\n"
                               "Content-Length: 65536\r\n\r\n<Reinf";
    const std::string resposta = respostaAoPedidoAbandonado(sim.porta(), pedido);
    EXPECT_EQ(resposta.substr(0, 12), "HTTP/1.1 400") << resposta;
    // And the simulator still serves.
    EXPECT_EQ(requisitar(sim.porta(), "/controle/eventos").status, 200);
}

}  // namespace
