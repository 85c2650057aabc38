#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/SchemaCatalog.h"
#include "reinf/documents/XmlSigner.h"
#include "tools/reinf-sim/SimEstado.h"
#include "tools/reinf-sim/SimRecibos.h"

namespace kalvo::reinf::sim {

// The tax authority's side of the exchange: reads batches, checks each event (schema, signature, business
// rules), keeps the outcome in the state and writes the answers (batch answers and the signed return
// documents R-9001, R-9005, R-9011, R-9015 for 2.x; R-5001 and R-5011 for 1.x). Every accepted event is
// entered in the ledger of receipts (SimRecibos), which answers the receipt query and refuses a second
// original declaration of an identity that already has an active one (MS1006).
// Thread-safe: one batch or consultation at a time. The methods throw std::runtime_error (Portuguese) only
// when the state cannot be read or written, or, for soapV1, when the request is not a known SOAP operation.
class SimProcessador {
public:
    struct Config {
        std::string pastaSchemas;
        std::shared_ptr<const Certificate> assinatura;  // signs the return documents
        bool producao = false;                          // protocols "1." (production) or "2." (restricted)
        int atrasoProcessamentoMs = 2000;               // 2.x: time until a batch is processed
        // Powers of attorney: taxpayer (CNPJ root or CPF; "*" for any) -> the holders (CNPJ roots or CPFs) that
        // may send for it besides its own certificates.
        std::map<std::string, std::set<std::string>> procuracoes;
    };
    // Programmed faults that change the processing (the transport faults live in the server).
    struct Falhas {
        bool namespaceRejeitado = false;  // every event answered with the MS0030 namespace rejection
        std::string eventoRejeitado;      // this event Id (or the sequence number ending it) is rejected
    };
    // Checks an event's signatures; returns an empty text when valid, else the reason.
    using VerificadorAssinatura = std::function<std::string(const std::string& xml)>;

    SimProcessador(Config config, SimEstado& estado, VerificadorAssinatura verificador);

    // 2.x: the body of POST /recepcao/lotes -> the retornoLoteEventosAssincrono document. `transmissor` is the
    // inscription of the client certificate's holder (CNPJ or CPF, empty when the certificate names none): a
    // batch of a taxpayer whose root is not the holder's, and for which the holder has no power of attorney,
    // is refused whole (MS0015), as the authority does.
    std::string receberLoteV2(const std::string& corpo, const Falhas& falhas, const std::string& transmissor);
    // 2.x: GET /consulta/lotes/{protocolo} -> the retornoLoteEventosAssincrono document.
    std::string consultarLoteV2(const std::string& protocolo);
    // GET /consulta/reciboevento/{caminho} -> the retornoRecibosChaveEvento document (see SimRecibos).
    std::string consultarRecibos(const std::string& caminho);
    // The ledger's lines for GET /controle/eventos (see SimRecibos::listagem).
    std::string listarEventos();
    // 2.x answers of the programmed faults that stand for the service's answer; nothing is recorded.
    // A refused batch (cdResposta 7, its occurrences, no protocol); `corpo` is the batch sent.
    std::string recusarLoteV2(const std::string& corpo);
    // An internal error of the service (cdResposta 99, no protocol); `corpo` is the request's body, if any.
    std::string erroInternoV2(const std::string& corpo);
    // A consultation answered with a status the service does not define (cdResposta 9).
    std::string consultaInvalidaV2(const std::string& protocolo);
    // 1.x: a SOAP request (ReceberLoteEventos, ConsultaInformacoesConsolidadas or
    // ConsultaResultadoFechamento2099) -> the SOAP answer envelope. `cnpjTransmissor` names the client.
    std::string soapV1(const std::string& corpo, const std::string& cnpjTransmissor, const Falhas& falhas);

    void setAtrasoProcessamento(int ms);

    // Who an inscription stands for in a power of attorney: the root of a CNPJ (14 -> 8 characters); a root or
    // a CPF as it is.
    static std::string titular(const std::string& inscricao);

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
        std::string indRetif;    // periodic events: "1" original, "2" retification
        std::string nrRecibo;    // the receipt a retification replaces
        std::vector<Ocorrencia> ocorrencias;
        bool aceito() const { return ocorrencias.empty(); }
    };

private:
    // The reception an event belongs to: its time, the end of its batch's processing time (0 for 1.x) and
    // the batch protocol (empty for 1.x).
    struct Recepcao {
        long long agoraMs = 0;
        long long liberacaoMs = 0;
        std::string protocolo;
    };
    Resultado processarEvento(const std::string& id, const std::string& documento, bool v2, const Falhas& falhas,
                              const Recepcao& recepcao);
    void regrasDeNegocio(Resultado& r, const std::string& dado, const Recepcao& recepcao);
    bool podeTransmitir(const std::string& transmissor, const std::string& contribuinte) const;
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
    SimRecibos recibos_;
    std::mutex mutex_;
};

}  // namespace kalvo::reinf::sim
