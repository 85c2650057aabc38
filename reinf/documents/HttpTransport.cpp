/*
 * Sends one HTTPS request at a time through a long-lived libcurl handle and turns the outcome into
 * a status with a body or an HttpTransportError. executar clears the handle's options, sets them
 * again from the request and the stored configuration, and runs the transfer while appendBody
 * collects the answer up to the cap. Buffers local to executar are lent to the handle meanwhile,
 * so the error buffer and header list are detached before it returns or throws.
 */
#include "reinf/documents/HttpTransport.h"

#include <mutex>

namespace kalvo::reinf {

namespace {

// Global initialisation belongs to the process, not to one object; call_once makes threads that
// construct transports at the same time wait for a single run.
void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body being received, refused past its cap.
struct Recepcao {
    std::string& corpo;
    std::size_t limite;
    bool excedeu = false;
};

// libcurl calls this once per chunk received. The subtraction cannot wrap, because the body never
// grows past the limit: with a limit of 10 and 8 bytes held, a chunk of 2 is appended, while a
// chunk of 3 is refused whole and the body stays at 8.
size_t appendBody(char* data, size_t size, size_t n, void* user)
{
    auto* r = static_cast<Recepcao*>(user);
    if (size * n > r->limite - r->corpo.size()) {
        r->excedeu = true;
        return 0;  // stops the transfer
    }
    r->corpo.append(data, size * n);
    return size * n;
}

// Uses MiB only for exact multiples, so the figure shown is never rounded: 67108864 gives "64
// MiB", 1000000 gives "1000000 bytes".
std::string limiteLegivel(std::size_t bytes)
{
    constexpr std::size_t mib = 1024u * 1024u;
    if (bytes >= mib && bytes % mib == 0)
        return std::to_string(bytes / mib) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// The beginning of an answer to show in a message: at most `limite` bytes, never ending inside a UTF-8
// character, with a line telling the size of the whole.
std::string inicioDaResposta(const std::string& resposta, std::size_t limite)
{
    if (resposta.size() <= limite)
        return resposta;
    // fim is the first byte left out. While that byte is a continuation byte the cut would split a
    // character, so it moves back: with a limit of 4, "abcé..." has its second é byte at index 4,
    // and the text is cut to "abc".
    std::size_t fim = limite;
    while (fim > 0 && (static_cast<unsigned char>(resposta[fim]) & 0xC0) == 0x80)
        --fim;
    return resposta.substr(0, fim) + "\r\n[resposta cortada: mostrados " + std::to_string(fim) + " de " +
           std::to_string(resposta.size()) + " bytes]";
}

struct SlistFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

HttpTransportError::HttpTransportError(int codigoInterno, long statusHttp, const std::string& url,
                                       const std::string& descricao, const std::string& resposta)
    : std::runtime_error("Erro Interno: " + std::to_string(codigoInterno) + "\r\nErro HTTP: " +
                         std::to_string(statusHttp) + "\r\nURL: " + url + "\r\n" + descricao + "\r\n" +
                         inicioDaResposta(resposta, kLimiteRespostaNaMensagem)),
      codigoInterno_(codigoInterno), statusHttp_(statusHttp)
{
}

HttpTransport::HttpTransport(Config config) : config_(std::move(config))
{
    initCurl();
    curl_.reset(curl_easy_init());
    if (!curl_)
        throw std::runtime_error("Não foi possível iniciar a biblioteca de comunicação HTTPS.");
}

HttpTransport::Resposta HttpTransport::executar(const Pedido& pedido)
{
    CURL* c = curl_.get();
    // Without the reset, a POST body or a header from the previous request would carry over into
    // this one.
    curl_easy_reset(c);  // keeps the connection cache
    Resposta resposta;
    Recepcao recepcao{resposta.corpo, config_.limiteRespostaBytes};
    char erro[CURL_ERROR_SIZE] = {0};

    std::unique_ptr<curl_slist, SlistFree> headers;
    auto addHeader = [&](const std::string& h) { headers.reset(curl_slist_append(headers.release(), h.c_str())); };
    if (!pedido.contentType.empty())
        addHeader("Content-Type: " + pedido.contentType);
    if (!pedido.soapAction.empty())
        addHeader("SOAPAction: \"" + pedido.soapAction + "\"");
    // A header name with nothing after the colon removes the header, so libcurl does not pause a
    // larger POST to wait for "100 Continue".
    addHeader("Expect:");

    curl_easy_setopt(c, CURLOPT_URL, pedido.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // libcurl keeps only the pointer to the body, so pedido must stay unchanged until the transfer
    // ends. The explicit size lets the body contain zero bytes.
    if (!pedido.corpo.empty()) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, pedido.corpo.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(pedido.corpo.size()));
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &recepcao);
    // Refuses an answer by its announced length; appendBody enforces the same cap when no length
    // is announced.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(config_.limiteRespostaBytes));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config_.timeoutConexaoMs));
    // This limit includes the connection phase, hence the sum: the defaults give 5000 + 5000 +
    // 5000 = 15000 ms.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(config_.timeoutConexaoMs) + config_.timeoutEnvioMs + config_.timeoutRecepcaoMs);

    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!config_.caBundle.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, config_.caBundle.c_str());
    // Sets a minimum, so later TLS versions can still be negotiated.
    if (config_.tls12Minimo)
        curl_easy_setopt(c, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
    if (!config_.certificadoPem.empty()) {
        // CURL_BLOB_COPY makes libcurl take its own copy, so these local blobs may go out of scope
        // before the transfer. The const_cast is there only because curl_blob holds a non-const
        // pointer.
        curl_blob cert{const_cast<char*>(config_.certificadoPem.data()), config_.certificadoPem.size(),
                       CURL_BLOB_COPY};
        curl_blob key{const_cast<char*>(config_.chavePem.data()), config_.chavePem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
        curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &cert);
        curl_easy_setopt(c, CURLOPT_SSLKEYTYPE, "PEM");
        curl_easy_setopt(c, CURLOPT_SSLKEY_BLOB, &key);
    }

    const CURLcode rc = curl_easy_perform(c);
    // Read before the error checks so that both exceptions can carry it; it is 0 when no status
    // line arrived.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.status);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    // Tested before the general failure: a refusal by appendBody reaches rc as a mere write error,
    // whose text would not mention the limit.
    if (recepcao.excedeu || rc == CURLE_FILESIZE_EXCEEDED)
        throw HttpTransportError(static_cast<int>(rc), resposta.status, pedido.url,
                                 "A resposta do serviço passa do limite de " +
                                     limiteLegivel(config_.limiteRespostaBytes) +
                                     " e a transferência foi interrompida.",
                                 resposta.corpo);
    if (rc != CURLE_OK) {
        // The error buffer is more specific but may be left empty, in which case the generic text
        // for the code is used.
        const std::string descricao = erro[0] ? erro : curl_easy_strerror(rc);
        throw HttpTransportError(static_cast<int>(rc), resposta.status, pedido.url, descricao, resposta.corpo);
    }
    return resposta;
}

std::string HttpTransport::segmentoDeCaminho(const std::string& valor, const std::string& rotulo)
{
    struct CurlStrFree {
        void operator()(char* p) const { curl_free(p); }
    };
    // The empty value is caught here because curl_easy_escape would return an empty string for it,
    // not null. Otherwise reserved characters become percent codes: "12/3 4" gives "12%2F3%204".
    std::unique_ptr<char, CurlStrFree> e(
        valor.empty() ? nullptr : curl_easy_escape(nullptr, valor.c_str(), static_cast<int>(valor.size())));
    if (!e)
        throw std::runtime_error(rotulo + " inválido para a consulta: \"" + valor + "\".");
    return e.get();
}

}  // namespace kalvo::reinf
