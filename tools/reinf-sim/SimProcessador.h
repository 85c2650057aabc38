#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/SchemaCatalog.h"
#include "reinf/documents/XmlSigner.h"
#include "tools/reinf-sim/SimEstado.h"

namespace kalvo::reinf::sim {

// The tax authority's side of the exchange: reads batches, checks each event (schema, signature, business
// rules), keeps the outcome in the state and writes the answers (batch answers and the signed return
// documents R-9001, R-9005, R-9011, R-9015 for 2.x; R-5001 and R-5011 for 1.x).
// Thread-safe: one batch or consultation at a time.
class SimProcessador {
public:
    struct Config {
        std::string pastaSchemas;
        std::shared_ptr<const Certificate> assinatura;  // signs the return documents
        bool producao = false;                          // protocols "1." (production) or "2." (restricted)
        int atrasoProcessamentoMs = 2000;               // 2.x: time until a batch is processed
    };
    // Programmed faults that change the processing (the transport faults live in the server).
    struct Falhas {
        bool namespaceRejeitado = false;  // every event answered with the MS0030 namespace rejection
        std::string eventoRejeitado;      // this event Id (or the sequence number ending it) is rejected
    };
    // Checks an event's signatures; returns an empty text when valid, else the reason.
    using VerificadorAssinatura = std::function<std::string(const std::string& xml)>;

    SimProcessador(Config config, SimEstado& estado, VerificadorAssinatura verificador);

    // 2.x: the body of POST /recepcao/lotes -> the retornoLoteEventosAssincrono document.
    std::string receberLoteV2(const std::string& corpo, const Falhas& falhas);
    // 2.x: GET /consulta/lotes/{protocolo} -> the retornoLoteEventosAssincrono document.
    std::string consultarLoteV2(const std::string& protocolo);
    // 1.x: a SOAP request (ReceberLoteEventos, ConsultaInformacoesConsolidadas or
    // ConsultaResultadoFechamento2099) -> the SOAP answer envelope. `cnpjTransmissor` names the client.
    std::string soapV1(const std::string& corpo, const std::string& cnpjTransmissor, const Falhas& falhas);

    void setAtrasoProcessamento(int ms);

    struct Ocorrencia {
        int tipo = 1;  // 1 error, 2 warning
        std::string codigo;
        std::string descricao;
        std::string local;
    };
    struct Resultado {
        std::string id;        // the event's Id in the batch
        std::string elemento;  // evtServTom ...
        std::string tipo;      // "2010"
        std::string perApur;
        std::string nrInsc;
        std::string hash;
        std::string recibo;
        std::string fechRet;  // R-4099: "0" closing, "1" reopening
        std::string identidade;  // periodic events: establishment and counterpart declared
        std::vector<Ocorrencia> ocorrencias;
        bool aceito() const { return ocorrencias.empty(); }
    };

private:
    Resultado processarEvento(const std::string& id, const std::string& documento, bool v2, const Falhas& falhas,
                              long long agoraMs, long long liberacaoMs);
    void regrasDeNegocio(Resultado& r, const std::string& documento, long long agoraMs);
    void registrar(const Resultado& r, long long liberacaoMs);
    std::string assinar(const std::string& xml, const std::string& elemento) const;
    std::string idRetorno(const std::string& nrInsc);
    std::string novoProtocolo();
    std::string documentoV2(const Resultado& r, const std::string& protocolo, const std::string& dh,
                            const char* tipoDoc);
    std::string respostaV2(const std::string& nrInsc, int cdResposta, const std::string& desc,
                           const std::vector<Ocorrencia>& ocorrencias, const std::string& dhRecepcao,
                           const std::string& protocolo, const std::string& eventos);
    std::string processadoV2(const std::vector<Resultado>& resultados, const std::string& nrInsc,
                             const std::string& dh, const std::string& protocolo);
    static std::string serializar(const std::vector<Resultado>& resultados);
    static std::vector<Resultado> desserializar(const std::string& texto);
    std::string consultarV1(const std::string& protocolo, const std::string& operacao);

    Config config_;
    SimEstado& estado_;
    VerificadorAssinatura verificador_;
    SchemaCatalog catalogo_;
    std::unique_ptr<XmlSigner> signer_;
    std::mutex mutex_;
};

}  // namespace kalvo::reinf::sim
