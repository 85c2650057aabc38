#pragma once
#include <string>
#include <vector>

#include "reinf/documents/HttpTransport.h"
#include "reinf/documents/TWebServices.h"

namespace kalvo::reinf::simtest {

// The test PKI (tools/pki/gerar-pki-teste.sh) made once per process in a temporary folder, removed at exit.
struct Pki {
    std::string pasta;
    std::string senha = "1234";
    std::string arquivo(const std::string& nome) const { return pasta + "/" + nome; }
};
const Pki& pki();

// reinf-sim run as a child process on 127.0.0.1 with the test PKI. The constructor waits (at most 20 s)
// for the "porta N" line; the destructor stops the process (SIGTERM, then SIGKILL after 5 s).
class SimuladorProcesso {
public:
    explicit SimuladorProcesso(std::vector<std::string> argumentos = {});
    ~SimuladorProcesso();
    SimuladorProcesso(const SimuladorProcesso&) = delete;
    SimuladorProcesso& operator=(const SimuladorProcesso&) = delete;

    int porta() const { return porta_; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(porta_); }
    void parar();

private:
    int pid_ = -1;
    int porta_ = 0;
};

// Settings pointing every host at the simulator, trusting the test CA, with short time-outs.
ReinfWebServiceSettings settingsPara(int porta);
// A connection for `layout` with the client PFX `pfx` of the test PKI; `log` collects the messages. Its batches
// are of the taxpayer whose CNPJ root is `raiz` (a batch takes only that taxpayer's events).
TReinfConexao conexao(int porta, int layout, const std::string& pfx = "client.pfx",
                      std::vector<std::string>* log = nullptr, const std::string& raiz = "12345678");
// POST /controle?<query> with the client certificate; throws when the simulator refuses.
void controle(int porta, const std::string& query);
// A request to the simulator with the client certificate: a POST of `corpo`, or a GET when it is empty.
// Returns any answer that arrived; throws HttpTransportError when none did within `timeoutMs` (each of the
// connection, send and receive time-outs).
HttpTransport::Resposta requisitar(int porta, const std::string& caminho, const std::string& corpo = {},
                                   int timeoutMs = 5000);
// The 2.x batch envelope (envioLoteEventosAssincrono) of the signed events, for the taxpayer root `nrInsc`.
std::string lote(const std::string& nrInsc, const std::vector<std::string>& assinados);

// The outcome of one event sent alone through the 2.x client and consulted until processed (bounded).
struct Retorno {
    std::string cdRetorno;
    std::string codResp;  // first occurrence, "" when none
    std::string dscResp;  // its text
    std::string recibo;
    std::string protocolo;
};
// The batch is of the taxpayer the event's Id names.
Retorno enviar(int porta, const std::string& assinado);

// GET /consulta/reciboevento/<parametros>, read.
struct ReciboConsultado {
    std::string id;
    std::string dtHoraRecebimento;
    std::string nrProtocolo;
    std::string nrRecibo;
    std::string situacaoEvento;
};
struct ConsultaRecibos {
    long status = 0;
    std::string xml;
    std::string cdRetorno;
    std::string localErro;  // the first occurrence's localErroAviso
    std::string dscErro;    // and its text
    std::vector<ReciboConsultado> eventos;
};
ConsultaRecibos consultarRecibos(int porta, const std::string& parametros);

// A fresh event id for the taxpayer root `nrInsc` (unique within the process).
std::string novoId(const std::string& nrInsc);

// The head office's CNPJ (establishment 0001, right check digits) of the root `raiz`.
std::string matriz(const std::string& raiz);

// Unsigned, schema-valid event documents of layout 2_01_02 (`ns` replaces the version for 1.x tests).
std::string r1000(const std::string& id, const std::string& nrInsc, const std::string& operacao = "inclusao");
// R-2010 of the head office and the provider `cnpjPrestador`; a retification of `nrRecibo` when it is given.
std::string r2010(const std::string& id, const std::string& nrInsc, const std::string& perApur,
                  const std::string& cnpjPrestador = "11222333000181", const std::string& nrRecibo = {});
std::string r2098(const std::string& id, const std::string& nrInsc, const std::string& perApur);
std::string r2099(const std::string& id, const std::string& nrInsc, const std::string& perApur);
std::string r4099(const std::string& id, const std::string& nrInsc, const std::string& perApur, const std::string& fechRet);
std::string r9000(const std::string& id, const std::string& nrInsc, const std::string& tpEvento,
                  const std::string& nrRecEvt, const std::string& perApur);
// The document with its namespace version "v2_01_02" replaced by `versao` ("v1_05_01").
std::string comVersao(const std::string& xml, const std::string& versao);
// Signed with the test PKI's `pfx`; `elemento` is the event element (evtInfoContri ...).
std::string assinar(const std::string& xml, const std::string& elemento, const std::string& pfx = "client.pfx");

std::string schemaFile(const std::string& relativo);  // "v2_01_02/evtTotal-v2_01_02.xsd"

}  // namespace kalvo::reinf::simtest
