#pragma once
#include <functional>
#include <memory>
#include <string>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/HttpTransport.h"
#include "reinf/documents/ReinfWebServiceSettings.h"
#include "reinf/documents/TConsultar.h"
#include "reinf/documents/TConsultarReciboEvento.h"
#include "reinf/documents/TEnvioLote.h"
#include "reinf/documents/TReinfEndpoints.h"

namespace kalvo::reinf {

// What the send and the consultation need to know: layout (ordinal 0..6), environment, the taxpayer
// identification (the company's CNPJ as stored), the client certificate and the settings. `log` receives
// the informative messages (success text, the schemas-not-available notice); it may be empty.
struct TReinfConexao {
    int layout = 6;
    bool homologacao = true;
    std::string idContribuinte;
    std::shared_ptr<const Certificate> certificado;
    ReinfWebServiceSettings settings;
    std::function<void(const std::string&)> log;
};

// What the component is doing: idle, sending a batch or consulting a protocol.
enum class TStatusReinf { stIdle, stEnvLoteEventos, stConsultar };

// The web-service objects of the EFD-Reinf component: the batch send, the consultation by protocol and the
// receipt query,
// sharing one HTTPS transport so consecutive requests reuse the connection. Single-threaded use.
class TWebServices {
public:
    explicit TWebServices(TReinfConexao conexao = {});
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

    // Replaces the configuration; the next request opens a new connection with it.
    void Configurar(TReinfConexao conexao);
    const TReinfConexao& Conexao() const { return conexao_; }
    const TReinfEndpoints& Endpoints() const { return endpoints_; }

    TEnvioLote EnvioLote;
    TConsultar Consultar;
    TConsultarReciboEvento ConsultarReciboEvento;

    TStatusReinf Status() const { return status_; }
    // Sets the status for the life of the guard, then back to idle (also when an error passes).
    class StatusGuard {
    public:
        StatusGuard(TWebServices& ws, TStatusReinf s) : ws_(ws) { ws_.status_ = s; }
        ~StatusGuard() { ws_.status_ = TStatusReinf::stIdle; }
        StatusGuard(const StatusGuard&) = delete;
        StatusGuard& operator=(const StatusGuard&) = delete;

    private:
        TWebServices& ws_;
    };

    // Used by the send and the consultation: checks the certificate's expiry (when configured), then runs
    // the request. Throws the certificate's or the transport's Portuguese error.
    HttpTransport::Resposta requisitar(const HttpTransport::Pedido& pedido);
    // The namespace-rejection notice (MS0030): logged when full schema errors are on, else thrown.
    void verificarSchemasDisponiveis(const std::string& respostaBruta) const;
    void registrar(const std::string& mensagem) const;
    // The SOAP 1.1 envelope of a 1.x request whose body element (prefix v1) is `corpo`.
    std::string envelopeSoap(const std::string& corpo) const;

private:
    TReinfConexao conexao_;
    TReinfEndpoints endpoints_;
    std::unique_ptr<HttpTransport> transporte_;
    TStatusReinf status_ = TStatusReinf::stIdle;
};

}  // namespace kalvo::reinf
