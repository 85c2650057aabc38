// Each fault mode of reinf-sim, and the certificate checks on both sides, give the user the exact error.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "reinf/documents/HttpTransport.h"
#include "reinf/documents/SchemaValidator.h"
#include "tests/sim/SimTestSupport.h"

using namespace kalvo::reinf;
using namespace kalvo::reinf::simtest;

namespace {

// Selects the layout for both the connection and the document: with kV2 the event is sent as
// built, with kV1 its version is changed to v1_05_01.
constexpr int kV2 = 6;
constexpr int kV1 = 4;
// The fixed middle of a wrapped send error. Before it stands "WebService: " with the service's
// name, after it the detail of what failed.
const std::string kInoperante = "\r\n- Inativo ou Inoperante tente novamente.\r\n";
// With the older layout the wrapped error names this SOAP action as the service, while the URL
// line further down still shows the address.
const std::string kAcaoV1 = "http://sped.fazenda.gov.br/RecepcaoLoteReinf/ReceberLoteEventos";

class SimFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The answer delay of 2500 ms is far above the 300 ms limits set in the tests, so a
        // delayed answer cannot arrive in time by chance. The processing delay of 200 ms applies
        // to each batch taken.
        sim_ = new SimuladorProcesso({"--atraso-processamento-ms", "200", "--atraso-resposta-ms", "2500"});
    }
    static void TearDownTestSuite()
    {
        delete sim_;
        sim_ = nullptr;
    }
    // The simulator is shared and erroDoEnvio leaves its fault switched on, so each test has to
    // end by clearing it.
    void TearDown() override { controle(sim_->porta(), "falha=nenhuma"); }

    static std::string evento(int layout)
    {
        // The Id is new on each call, so repeated sends for this taxpayer are not refused as an Id
        // already received.
        const std::string xml = r1000(novoId("12345678"), "12345678");
        // The version is changed before signing; afterwards it would break the signature.
        return assinar(layout == kV2 ? xml : comVersao(xml, "v1_05_01"), "evtInfoContri");
    }
    // The error text of a send under `modo`, or "" when the send succeeded.
    static std::string erroDoEnvio(const std::string& modo, int layout, TReinfConexao cx)
    {
        // The fault is set before the send and is not cleared here. Tests that go on to make
        // ordinary requests have to reset it themselves.
        controle(sim_->porta(), "falha=" + modo);
        TWebServices ws(std::move(cx));
        // Only the send is guarded. An exception from building the services is not turned into
        // text and fails the test.
        try {
            ws.EnvioLote.Enviar({evento(layout)});
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    // Whether the simulator's ledger holds an accepted event with this Id.
    static bool registrado(const std::string& id)
    {
        // The bars on both sides make the match cover a whole field of the ledger line.
        return requisitar(sim_->porta(), "/controle/eventos").corpo.find("|" + id + "|") != std::string::npos;
    }

    static SimuladorProcesso* sim_;
};
SimuladorProcesso* SimFaults::sim_ = nullptr;

TEST_F(SimFaults, TransportFaultsOfTheSendGiveTheWrappedErrorText)
{
    const std::string url2 = sim_->url() + "/recepcao/lotes";
    const std::string url1 = sim_->url() + "/WsREINF/RecepcaoLoteReinf.svc";
    struct Caso {
        const char* modo;
        int layout;
        std::string esperado;  // exact text, or its beginning when `prefixo`
        bool prefixo;
    };
    // The same fault reads differently per layout: on a 500 the newer one reports an answer
    // without the Reinf element, the older one the HTTP status. http400 appears only for the older
    // layout, because the newer one reads the body of such an answer and does not fail. A broken
    // connection shows HTTP 200 since the status had arrived before the break.
    const Caso casos[] = {
        {"http500", kV2,
         "WebService: " + url2 + kInoperante + "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + url2 +
             "\r\nA resposta do serviço não contém o elemento Reinf.\r\nErro interno do servidor (falha simulada).",
         false},
        {"http500", kV1,
         "WebService: " + kAcaoV1 + kInoperante + "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + url1 +
             "\r\nO serviço respondeu com o status HTTP 500.\r\nErro interno do servidor (falha simulada).",
         false},
        {"http400", kV1, "WebService: " + kAcaoV1 + kInoperante + "Erro Interno: 0\r\nErro HTTP: 400\r\nURL: " + url1, true},
        {"xml-malformado", kV2, "WebService: " + url2 + kInoperante + "XML malformado em resposta do webservice (", true},
        {"xml-malformado", kV1, "WebService: " + kAcaoV1 + kInoperante + "XML malformado em resposta do webservice (", true},
        {"conexao-interrompida", kV2, "WebService: " + url2 + kInoperante + "Erro Interno: 18\r\nErro HTTP: 200\r\nURL: " + url2 + "\r\n", true},
        {"conexao-interrompida", kV1, "WebService: " + kAcaoV1 + kInoperante + "Erro Interno: 18\r\nErro HTTP: 200\r\nURL: " + url1 + "\r\n", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modo) + " layout " + std::to_string(c.layout));
        const std::string erro = erroDoEnvio(c.modo, c.layout, conexao(sim_->porta(), c.layout));
        if (c.prefixo)
            EXPECT_EQ(erro.substr(0, c.esperado.size()), c.esperado) << erro;
        else
            EXPECT_EQ(erro, c.esperado);
    }
}

TEST_F(SimFaults, AnswerLaterThanTheTimeOutIsATransportTimeOut)
{
    TReinfConexao cx = conexao(sim_->porta(), kV2);
    // All three limits are lowered, so whichever one governs the wait runs out after 300 ms.
    cx.settings.timeoutConexaoMs = cx.settings.timeoutEnvioMs = cx.settings.timeoutRecepcaoMs = 300;
    const auto inicio = std::chrono::steady_clock::now();
    const std::string erro = erroDoEnvio("atraso", kV2, cx);
    const std::string url = sim_->url() + "/recepcao/lotes";
    const std::string esperado = "WebService: " + url + kInoperante + "Erro Interno: 28\r\nErro HTTP: 0\r\nURL: " + url + "\r\n";
    EXPECT_EQ(erro.substr(0, esperado.size()), esperado) << erro;
    // Below the simulator's 2500 ms delay, so passing shows that the client gave up by itself and
    // did not wait for the late answer.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(2400));
}

TEST_F(SimFaults, RestAnswerWithStatus400AndXmlBodyIsStillRead)
{
    controle(sim_->porta(), "falha=http400");
    TWebServices ws(conexao(sim_->porta(), kV2));
    // The send counts as done although the HTTP status is 400: the body is a readable batch
    // answer, and the refusal is found in its status and occurrence.
    ASSERT_TRUE(ws.EnvioLote.Enviar({evento(kV2)}));
    EXPECT_EQ(ws.EnvioLote.StatusHttp(), 400);
    const auto& st = ws.EnvioLote.RetEnvioLote.Status;
    EXPECT_EQ(st.cdStatus, 7);
    ASSERT_EQ(st.Ocorrencias.size(), 1u);
    EXPECT_EQ(st.Ocorrencias[0].Codigo, "MS0400");
    EXPECT_TRUE(ws.EnvioLote.RetEnvioLote.dadosRecepcaoLote.protocoloEnvio.empty());
}

TEST_F(SimFaults, ConsultationFailureRaisesTheUnderlyingMessageAfterALineBreak)
{
    TWebServices ws(conexao(sim_->porta(), kV2));
    // No batch was sent, so this protocol is unknown to the simulator; the fault answers in place
    // of the lookup.
    controle(sim_->porta(), "falha=http500");
    const std::string url = sim_->url() + "/consulta/lotes/2.202512.0000001";
    try {
        ws.Consultar.Consultar("2.202512.0000001");
        FAIL() << "a consulta deveria falhar";
    } catch (const std::exception& e) {
        // Unlike a send error, this text has no "WebService:" heading and starts with a bare line
        // break before the transport's message.
        EXPECT_EQ(std::string(e.what()), "\r\nErro Interno: 0\r\nErro HTTP: 500\r\nURL: " + url +
                                             "\r\nA resposta do serviço não contém o elemento "
                                             "retornoLoteEventosAssincrono.\r\nErro interno do servidor (falha simulada).");
    }
}

TEST_F(SimFaults, NamespaceRejectionIsLoggedOrRaisedAsConfigured)
{
    // Compared letter for letter, spelling included, so it must stay identical to the client's
    // text.
    const std::string aviso = "Atenção: Os schemas da versão 2_01_02 ainda não estão diponíveis ou foram "
                              "descontinuados do ambiente utilizado";
    for (const bool exibir : {true, false}) {
        SCOPED_TRACE(exibir);
        controle(sim_->porta(), "falha=ms0030");
        // The connection gets a pointer to this vector. Being declared first, it outlives the
        // services that write to it.
        std::vector<std::string> log;
        TReinfConexao cx = conexao(sim_->porta(), kV2, "client.pfx", &log);
        cx.settings.exibirErroSchema = exibir;
        TWebServices ws(std::move(cx));
        ws.EnvioLote.Enviar({evento(kV2)});
        const std::string protocolo = ws.EnvioLote.RetEnvioLote.dadosRecepcaoLote.protocoloEnvio;
        // The fault is on only while the batch is sent. The rejection read later is the one kept
        // with the event, not one made up at the consultation.
        controle(sim_->porta(), "falha=nenhuma");
        // Twice the 200 ms processing delay, so the batch has its result when it is consulted.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // The setting decides how the same notice reaches the user. When true, the consultation
        // completes, the occurrence can be read and the notice is the last log line; when false,
        // the consultation throws the notice after a line break.
        if (exibir) {
            ws.Consultar.Consultar(protocolo);
            ASSERT_EQ(ws.Consultar.RetEnvioLote.evento.size(), 1u);
            const auto& oc = ws.Consultar.RetEnvioLote.evento[0].evtTotal.IdeStatus.regOcorrs;
            ASSERT_EQ(oc.size(), 1u);
            EXPECT_EQ(oc[0].codResp, "MS0030");
            EXPECT_EQ(ws.Consultar.RetEnvioLote.evento[0].evtTotal.IdeStatus.cdRetorno, "1");
            EXPECT_EQ(log.back(), aviso);
        } else {
            try {
                ws.Consultar.Consultar(protocolo);
                FAIL() << "a consulta deveria falhar";
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()), "\r\n" + aviso);
            }
        }
    }
}

TEST_F(SimFaults, ClientAndServerCertificatesAreChecked)
{
    const std::string url = sim_->url() + "/recepcao/lotes";
    struct Caso {
        const char* nome;
        const char* pfx;          // nullptr: no client certificate
        const char* caServidor;   // CA the client trusts
        std::string esperado;     // beginning of the error
    };
    // The expired certificate gives a message about its date and no transport error. For the
    // missing certificate and the one from another CA the expected text stops at "Erro Interno: ",
    // leaving the number open; the last check in the loop then requires it not to be 0.
    const Caso casos[] = {
        {"certificado vencido", "client-expired.pfx", "ca.pem",
         "WebService: " + url + kInoperante + "Data de Validade do Certificado já expirou: 01/01/2021"},
        {"sem certificado", nullptr, "ca.pem", "WebService: " + url + kInoperante + "Erro Interno: "},
        {"certificado de outra AC", "client-other.pfx", "ca.pem", "WebService: " + url + kInoperante + "Erro Interno: "},
        {"servidor não confiável", "client.pfx", "other-ca.pem",
         "WebService: " + url + kInoperante + "Erro Interno: 60\r\nErro HTTP: 0\r\nURL: " + url + "\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // conexao is always given a certificate file, so for the case without one it loads
        // client.pfx and the certificate is taken out afterwards.
        TReinfConexao cx = conexao(sim_->porta(), kV2, c.pfx ? c.pfx : "client.pfx");
        if (!c.pfx)
            cx.certificado.reset();
        cx.settings.caBundle = pki().arquivo(c.caServidor);
        // No fault is simulated, so an error here can come only from the certificates.
        const std::string erro = erroDoEnvio("nenhuma", kV2, std::move(cx));
        ASSERT_FALSE(erro.empty()) << "a requisição deveria ser recusada";
        EXPECT_EQ(erro.substr(0, c.esperado.size()), c.esperado) << erro;
        // An internal error of 0 appears where the server did answer over HTTP. These requests
        // must fail before any such answer.
        EXPECT_EQ(erro.find("Erro Interno: 0\r\n"), std::string::npos) << erro;
    }
}

TEST_F(SimFaults, MalformedBatchEnvelopeIsAnsweredWithSchemaRejection)
{
    const auto cert = Certificate::fromPfxFile(pki().arquivo("client.pfx"), pki().senha);
    HttpTransport::Config cfg;
    cfg.caBundle = pki().arquivo("ca.pem");
    cfg.certificadoPem = cert->pemCertificate();
    cfg.chavePem = cert->pemPrivateKey();
    // Goes through the transport directly, because the envelope has to be written by hand: it
    // holds an empty eventos element and nothing else.
    HttpTransport t(cfg);
    const auto r = t.executar({sim_->url() + "/recepcao/lotes",
                               "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/envioLoteEventosAssincrono/"
                               "v1_00_00\"><envioLoteEventos><eventos/></envioLoteEventos></Reinf>",
                               "application/xml", ""});
    TRetEnvioLote ret;
    // The refusal is itself a well-formed batch answer, so it is read like any other: status 8, at
    // least one occurrence and no protocol.
    ASSERT_TRUE(ret.LerXml(r.corpo)) << ret.Erro();
    EXPECT_EQ(ret.Status.cdStatus, 8);
    EXPECT_FALSE(ret.Status.Ocorrencias.empty());
    EXPECT_TRUE(ret.dadosRecepcaoLote.protocoloEnvio.empty());
}

TEST_F(SimFaults, BatchRouteFaultsAnswerValidDocumentsAndRecordOnlyWhatTheyTake)
{
    const std::string xsd = schemaFile("v2_01_02/retornoLoteEventosAssincrono-v1_00_00.xsd");
    struct Caso {
        const char* modo;
        bool consulta;  // GET /consulta/lotes of a batch taken before; else POST /recepcao/lotes
        long status;
        int cdResposta;
        bool protocolo;
        bool registrado;         // POST only
        bool ocorrenciaLocaliza;  // every occurrence carries its localizacao
    };
    // The first row is the control without a fault. consulta-invalida appears twice to show that
    // it leaves a send alone, which is taken and recorded, and affects only the consultation.
    // Refused sends give neither a protocol nor a ledger entry.
    const Caso casos[] = {
        {"nenhuma", false, 200, 1, true, true, false},
        {"recusar-lote", false, 200, 7, false, false, true},
        {"http500-xml", false, 500, 99, false, false, false},
        {"http400", false, 400, 7, false, false, true},
        {"consulta-invalida", false, 200, 1, true, true, false},
        {"consulta-invalida", true, 200, 9, false, false, true},
        {"http500-xml", true, 500, 99, false, false, false},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modo) + (c.consulta ? " consulta" : " envio"));
        // Gives each case its own taxpayer, 71000000, 71000001 and so on. The counter must stay a
        // single digit to keep the number at eight.
        const std::string nr = "7100000" + std::to_string(n++);
        const std::string id = novoId(nr);
        const std::string evento = assinar(r1000(id, nr), "evtInfoContri");
        std::string caminho = "/recepcao/lotes", corpo = lote(nr, {evento});
        // A consultation needs a batch that was really taken, so it is sent here before the fault
        // is switched on. The protocol goes into the path, and the emptied body turns the request
        // into a GET.
        if (c.consulta) {
            TRetEnvioLote recebido;
            ASSERT_TRUE(recebido.LerXml(requisitar(sim_->porta(), caminho, corpo).corpo));
            caminho = "/consulta/lotes/" + recebido.dadosRecepcaoLote.protocoloEnvio;
            corpo.clear();
        }
        controle(sim_->porta(), std::string("falha=") + c.modo);
        const auto resposta = requisitar(sim_->porta(), caminho, corpo);
        // Cleared right after the one request under test, so the ledger query below and the next
        // case's preparation are answered normally.
        controle(sim_->porta(), "falha=nenhuma");

        EXPECT_EQ(resposta.status, c.status);
        const auto erros = SchemaValidator::validate(resposta.corpo, xsd);
        // The message after << is evaluated only on failure, so front() is never called on an
        // empty list.
        EXPECT_TRUE(erros.empty()) << erros.front() << "\n" << resposta.corpo;
        TRetEnvioLote ret;
        ASSERT_TRUE(ret.LerXml(resposta.corpo)) << ret.Erro();
        EXPECT_EQ(ret.Status.cdStatus, c.cdResposta);
        EXPECT_EQ(!ret.dadosRecepcaoLote.protocoloEnvio.empty(), c.protocolo);
        // Occurrences must be absent exactly when the status is 1 and present for each other
        // status in the table.
        EXPECT_EQ(ret.Status.Ocorrencias.empty(), c.cdResposta == 1);
        for (const auto& o : ret.Status.Ocorrencias) {
            EXPECT_FALSE(o.Codigo.empty());
            EXPECT_FALSE(o.Descricao.empty());
            // Reads as an implication: the location is required only where the case asks for it.
            EXPECT_TRUE(!c.ocorrenciaLocaliza || !o.Localizacao.empty()) << o.Codigo;
        }
        // In a consultation case the event was recorded before the fault was set, so the ledger
        // would say nothing about the fault.
        if (!c.consulta) {
            EXPECT_EQ(registrado(id), c.registrado);
        }
    }
}

TEST_F(SimFaults, BatchWhoseAnswerComesLateOrNeverIsRecordedAllTheSame)
{
    const char* const modos[] = {"atraso", "perder-resposta"};
    int n = 0;
    for (const char* modo : modos) {
        SCOPED_TRACE(modo);
        const std::string nr = "7200000" + std::to_string(n++);
        const std::string id = novoId(nr);
        const std::string evento = assinar(r1000(id, nr), "evtInfoContri");
        controle(sim_->porta(), std::string("falha=") + modo);
        try {
            // The last argument limits the wait to 300 ms. With "atraso" the answer would come
            // after 2500 ms, with "perder-resposta" not at all, so both must end in a transport
            // error.
            const auto r = requisitar(sim_->porta(), "/recepcao/lotes", lote(nr, {evento}), 300);
            // Records the failure without leaving the function, so the fault is still cleared
            // below.
            ADD_FAILURE() << "resposta inesperada: " << r.status << " " << r.corpo;
        } catch (const HttpTransportError& e) {
            // Status 0 tells the caller that no HTTP answer was seen, which leaves open whether
            // the batch was taken.
            EXPECT_EQ(e.statusHttp(), 0) << e.what();
        }
        controle(sim_->porta(), "falha=nenhuma");

        // The authority holds the event although the client saw no answer: the receipt query finds it, and
        // sending it again is a resend of an Id already received.
        const auto recibos = consultarRecibos(sim_->porta(), "R1000/1/" + nr);
        ASSERT_EQ(recibos.eventos.size(), 1u) << recibos.xml;
        EXPECT_EQ(recibos.eventos[0].id, id);
        EXPECT_FALSE(recibos.eventos[0].nrRecibo.empty());
        EXPECT_FALSE(recibos.eventos[0].nrProtocolo.empty());
        EXPECT_EQ(enviar(sim_->porta(), evento).codResp, "MS1001");
    }
}

}  // namespace
