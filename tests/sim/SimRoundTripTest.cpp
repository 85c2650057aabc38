// Round trips of both protocols against reinf-sim over loopback TLS; the answers and return documents the
// simulator produces are checked against the official schemas and their signatures verified.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "reinf/documents/SchemaValidator.h"
#include "reinf/documents/SignatureVerifier.h"
#include "tests/sim/SimTestSupport.h"

using namespace kalvo::reinf;
using namespace kalvo::reinf::simtest;

namespace {

// Drives TWebServices against one simulator process shared by the suite: events are signed, sent
// in a batch and followed up through the protocol number they receive. With layout index 6 the
// send only acknowledges the batch, and the return documents come from polling the consultation.
// With indexes 4 and 3 the send itself brings the return document, and only the closing needs a
// later consultation. As the process outlives each test, the events of different tests carry
// different registration numbers.
constexpr int kV2 = 6;         // v2_01_02
constexpr int kV1_0501 = 4;    // v1_05_01
constexpr int kV1_0500 = 3;    // v1_05_00

// Standard output of a command line (arguments without spaces).
std::string executarComando(const std::string& comando)
{
    std::string out;
    // When popen fails the result is an empty string, so the searches made on the output fail as
    // ordinary expectations.
    if (FILE* f = popen(comando.c_str(), "r")) {
        char buf[4096];
        // Reads until fread gives 0, so output longer than the buffer is kept whole; appending by
        // length needs no terminator.
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
            out.append(buf, n);
        pclose(f);
    }
    return out;
}

// The outermost Reinf document inside `xml`.
std::string docReinf(const std::string& xml)
{
    // First opening and last closing tag, so Reinf documents nested inside the outer one stay in
    // the cut.
    const auto ini = xml.find("<Reinf");
    const auto fim = xml.rfind("</Reinf>");
    // The 8 is the length of the closing tag. In ab<Reinf>x</Reinf> the tags start at 2 and 10,
    // giving 16 characters from position 2. Without both tags the text is returned unchanged and
    // left for the schema check to judge.
    return ini == std::string::npos || fim == std::string::npos ? xml : xml.substr(ini, fim + 8 - ini);
}

// Accepts a whole answer or a single document, since docReinf strips whatever surrounds it. The
// signature is verified over the text as received, not over a reserialized copy. Both checks are
// non-fatal, so a schema error does not hide a signature error.
void esperarValido(const std::string& raw, const std::string& xsd)
{
    const std::string xml = docReinf(raw);
    const auto erros = SchemaValidator::validate(xml, schemaFile(xsd));
    EXPECT_TRUE(erros.empty()) << xsd << ": " << (erros.empty() ? "" : erros.front()) << "\n" << xml;
    const auto assinatura = SignatureVerifier().verify(xml);
    EXPECT_EQ(assinatura.status, SignatureStatus::Valid) << assinatura.detail;
}

class SimRoundTrip : public ::testing::Test {
protected:
    // The 800 ms delay is what lets a test see a batch still waiting on its first consultation. It
    // must stay well under the polling limit of about 4 s.
    static void SetUpTestSuite() { sim_ = new SimuladorProcesso({"--atraso-processamento-ms", "800"}); }
    static void TearDownTestSuite()
    {
        delete sim_;
        sim_ = nullptr;
    }

    // Consults until the batch leaves "waiting" (bounded: 40 tries, 100 ms apart).
    static void consultarAteProcessar(TWebServices& ws, const std::string& protocolo)
    {
        // FAIL leaves only this helper, not the test that called it. The caller goes on with the
        // last answer read, so it has to check the status and the number of events itself.
        for (int i = 0; i < 40; ++i) {
            ws.Consultar.Consultar(protocolo);
            if (ws.Consultar.RetEnvioLote.Status.cdStatus != 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        FAIL() << "lote não processado a tempo";
    }

    // A pointer, so that the process starts with the suite and not during static initialization.
    static SimuladorProcesso* sim_;
};
SimuladorProcesso* SimRoundTrip::sim_ = nullptr;

TEST_F(SimRoundTrip, RestSendThenConsultGivesWaitingThenR9001WithReceipt)
{
    std::vector<std::string> log;
    TReinfConexao cx = conexao(sim_->porta(), kV2, "client.pfx", &log);
    TWebServices* wsp = nullptr;
    TStatusReinf statusDuranteEnvio = TStatusReinf::stIdle;
    // Replaces the hook set by conexao in order to read the client's status from inside the
    // callback. The hook must be in cx before ws is built from it, yet it needs ws; hence the
    // capture of wsp by reference, which has to point to ws before anything is logged.
    cx.log = [&](const std::string& m) {
        log.push_back(m);
        statusDuranteEnvio = wsp->Status();
    };
    TWebServices ws(cx);
    wsp = &ws;
    const std::string id = novoId("12345678");
    ASSERT_TRUE(ws.EnvioLote.Enviar({assinar(r1000(id, "12345678"), "evtInfoContri")}));
    // The status recorded by the callback shows that logging happens while the send is in
    // progress; once Enviar returns, the client is idle again.
    EXPECT_EQ(statusDuranteEnvio, TStatusReinf::stEnvLoteEventos);
    EXPECT_EQ(ws.Status(), TStatusReinf::stIdle);

    EXPECT_EQ(ws.EnvioLote.URL(), sim_->url() + "/recepcao/lotes");
    const auto& env = ws.EnvioLote.RetEnvioLote;
    EXPECT_EQ(env.Status.cdStatus, 1);
    const std::string protocolo = env.dadosRecepcaoLote.protocoloEnvio;
    EXPECT_TRUE(std::regex_match(protocolo, std::regex(R"(2\.\d{6}\.\d{7})"))) << protocolo;
    EXPECT_FALSE(env.dadosRecepcaoLote.dhRecepcao.empty());
    // The acknowledgement carries no event results; they arrive with the consultation.
    EXPECT_TRUE(env.evento.empty());
    // Fatal because log[0] is read next. It also pins one log entry per send.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Versão Layout: 2_01_02 \r\nAmbiente: 2 \r\nStatus Código: 1 \r\nStatus Descrição: Lote recebido "
                      "com sucesso. \r\n");
    EXPECT_TRUE(SchemaValidator::validate(ws.EnvioLote.Lote(),
                                          schemaFile("v2_01_02/envioLoteEventosAssincrono-v1_00_00.xsd"))
                    .empty());

    // Consulted right after the send, within the processing delay; a slow step placed before this
    // would turn the expected 1 into 2.
    ws.Consultar.Consultar(protocolo);
    EXPECT_EQ(ws.Consultar.URL(), sim_->url() + "/consulta/lotes/" + protocolo);
    EXPECT_EQ(ws.Consultar.RetEnvioLote.Status.cdStatus, 1);
    EXPECT_EQ(ws.Consultar.RetEnvioLote.Status.descRetorno, "Lote aguardando processamento.");

    consultarAteProcessar(ws, protocolo);
    const auto& ret = ws.Consultar.RetEnvioLote;
    EXPECT_EQ(ret.Status.cdStatus, 2);
    EXPECT_EQ(ret.dadosRecepcaoLote.protocoloEnvio, protocolo);
    EXPECT_TRUE(SchemaValidator::validate(ws.Consultar.RetornoWS(),
                                          schemaFile("v2_01_02/retornoLoteEventosAssincrono-v1_00_00.xsd"))
                    .empty());
    ASSERT_EQ(ret.evento.size(), 1u);
    const auto& ev = ret.evento[0];
    EXPECT_EQ(ev.Id, id);
    // An item fills either evtTotal or evtRet, and the empty Id tells which one is absent.
    EXPECT_FALSE(ev.evtTotal.Id.empty());
    EXPECT_TRUE(ev.evtRet.Id.empty());
    EXPECT_EQ(ev.evtTotal.IdeStatus.cdRetorno, "0");
    EXPECT_EQ(ev.evtTotal.InfoRecEv.tpEv, "R-1000");
    EXPECT_EQ(ev.evtTotal.InfoRecEv.idEv, id);
    EXPECT_EQ(ev.evtTotal.InfoRecEv.nrProtEntr, protocolo);
    // The third group repeats the event type, so a receipt such as 1-02-1000-2509-1 fits an R-1000
    // and one with 2010 there does not.
    EXPECT_TRUE(std::regex_match(ev.evtTotal.InfoRecEv.nrRecArqBase, std::regex(R"(\d+-02-1000-\d{4}-\d+)")))
        << ev.evtTotal.InfoRecEv.nrRecArqBase;
    EXPECT_FALSE(ev.evtTotal.InfoRecEv.dhProcess.empty());
    esperarValido(ev.XML, "v2_01_02/evtTotal-v2_01_02.xsd");

    // Every truncation of this real answer makes the reader fail, never crash or hang.
    const std::string resposta = ws.Consultar.RetornoWS();
    // Covers the prefixes from 1 byte to one byte short of the full answer, each with a fresh
    // reader so that nothing parsed earlier can carry over.
    for (std::size_t n = 1; n < resposta.size(); ++n) {
        TRetEnvioLote truncado;
        ASSERT_FALSE(truncado.LerXml(resposta.substr(0, n))) << "tamanho " << n;
    }

    // The saved answer, read by the command line.
    const auto arquivo = std::filesystem::temp_directory_path() / ("kalvo-retorno-" + protocolo + ".xml");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command opens it.
    std::ofstream(arquivo) << resposta;
    const std::string saida = executarComando(std::string(KALVO_TEST_REINF_EXE) + " ler-retorno --json " + arquivo.string());
    std::filesystem::remove(arquivo);
    EXPECT_NE(saida.find("\"protocolo\":\"" + protocolo + "\""), std::string::npos) << saida;
    // Matches three adjacent fields as one string, so their order in the JSON is part of what is
    // checked.
    EXPECT_NE(saida.find("{\"id\":\"" + id + "\",\"documento\":\"R-9001\",\"cdRetorno\":\"0\""), std::string::npos)
        << saida;
    EXPECT_NE(saida.find("\"nrRecArqBase\":\"" + ev.evtTotal.InfoRecEv.nrRecArqBase + "\""), std::string::npos);
}

// One row per kind of closing. The builder is a plain function pointer, so events that take
// different arguments need wrappers with this common signature.
struct Fechamento {
    const char* nome;
    std::string (*evento)(const std::string& id, const std::string& nrInsc);
    const char* elemento;
    const char* documentoEvento;  // return document of the closing itself
    const char* consolidado;      // the consolidated document that follows it
};

// These wrappers fix the period, and for r4099 its last argument, to fit Fechamento::evento.
std::string fecha2099(const std::string& id, const std::string& nr) { return r2099(id, nr, "2025-09"); }
std::string fecha4099(const std::string& id, const std::string& nr) { return r4099(id, nr, "2025-09", "0"); }

TEST_F(SimRoundTrip, ClosingsBringTheirConsolidatedDocuments)
{
    const Fechamento casos[] = {
        {"R-2099", fecha2099, "evtFechaEvPer", "evtTotal", "evtTotalContrib"},
        {"R-4099", fecha4099, "evtFech", "evtRet", "evtRetCons"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Gives 22222220 and then 22222221, so the second closing is not sent for the registration
        // of the first.
        const std::string nrInsc = "2222222" + std::to_string(n++);
        TWebServices ws(conexao(sim_->porta(), kV2, "client.pfx", nullptr, nrInsc));
        const std::string id = novoId(nrInsc);
        ws.EnvioLote.Enviar({assinar(c.evento(id, nrInsc), c.elemento)});
        const std::string protocolo = ws.EnvioLote.RetEnvioLote.dadosRecepcaoLote.protocoloEnvio;
        consultarAteProcessar(ws, protocolo);
        const auto& ret = ws.Consultar.RetEnvioLote;
        EXPECT_EQ(ret.Status.cdStatus, 2);
        // Fatal because items 0 and 1 are indexed below: first the return of the closing itself,
        // then the consolidated document.
        ASSERT_EQ(ret.evento.size(), 2u);
        const bool r9005 = std::string(c.documentoEvento) == "evtRet";
        const auto& doc = r9005 ? ret.evento[0].evtRet : ret.evento[0].evtTotal;
        EXPECT_EQ(doc.IdeStatus.cdRetorno, "0");
        // The two document families hold the batch protocol in different fields: nrProtLote for
        // evtRet, nrProtEntr for evtTotal.
        EXPECT_EQ(r9005 ? doc.InfoRecEv.nrProtLote : doc.InfoRecEv.nrProtEntr, protocolo);
        // An evtRet item leaves evtTotal empty, so its Id is empty.
        EXPECT_EQ(ret.evento[0].evtTotal.Id.empty(), r9005);
        // Both accessors are read after the same consultation: the one matching the closing must
        // be filled and the other must stay empty.
        const TRetConsulta& cons = r9005 ? ws.Consultar.RetConsulta_R9015() : ws.Consultar.RetConsulta_R9011();
        const TRetConsulta& outro = r9005 ? ws.Consultar.RetConsulta_R9011() : ws.Consultar.RetConsulta_R9015();
        EXPECT_FALSE(cons.evento.Id.empty());
        EXPECT_TRUE(outro.evento.Id.empty());
        EXPECT_EQ(cons.evento.IdeStatus.cdRetorno, "0");
        EXPECT_EQ(r9005 ? cons.evento.InfoRecEv.nrProtLote : cons.evento.InfoRecEv.nrProtEntr, protocolo);
        EXPECT_EQ(cons.evento.InfoRecEv.idEv, id);
        for (int i = 0; i < 2; ++i) {
            const std::string nome = i == 0 ? c.documentoEvento : c.consolidado;
            esperarValido(ret.evento[i].XML, "v2_01_02/" + nome + "-v2_01_02.xsd");
        }
    }
}

// The same PFX serves twice, as the connection's certificate and as the key that signs the event,
// so a failure to load it in either role shows up here.
TEST_F(SimRoundTrip, LegacyEncryptedPfxSignsAndAuthenticates)
{
    TWebServices ws(conexao(sim_->porta(), kV2, "client-legacy.pfx"));
    const std::string id = novoId("12345678");
    ASSERT_TRUE(ws.EnvioLote.Enviar({assinar(r1000(id, "44444444"), "evtInfoContri", "client-legacy.pfx")}));
    EXPECT_EQ(ws.EnvioLote.RetEnvioLote.Status.cdStatus, 1);
    EXPECT_FALSE(ws.EnvioLote.RetEnvioLote.dadosRecepcaoLote.protocoloEnvio.empty());
}

TEST_F(SimRoundTrip, SoapSendAnswersR5001AtOnceAndClosingIsConsultedForR5011)
{
    struct Caso {
        int layout;
        const char* consultaPath;
    };
    // Only the client's layout changes between the passes; the events are set to v1_05_01 in both.
    for (const Caso c : {Caso{kV1_0501, "/WsREINFConsultas/ConsultasReinf.svc"},
                         Caso{kV1_0500, "/WsREINFConsultas/ConsultasReinf.svc"}}) {
        SCOPED_TRACE(c.layout);
        const std::string nrInsc = "5555555" + std::to_string(c.layout);
        TWebServices ws(conexao(sim_->porta(), c.layout, "client.pfx", nullptr, nrInsc));
        const std::string id2010 = novoId(nrInsc);
        ASSERT_TRUE(ws.EnvioLote.Enviar({assinar(comVersao(r2010(id2010, nrInsc, "2025-08"), "v1_05_01"), "evtServTom")}));
        EXPECT_EQ(ws.EnvioLote.URL(), sim_->url() + "/WsREINF/RecepcaoLoteReinf.svc");
        const auto& lote = ws.EnvioLote.RetEnvioLote;
        // Code 0 here, unlike the 1 of the REST acknowledgement, because the results are already
        // in this answer.
        EXPECT_EQ(lote.Status.cdStatus, 0);
        EXPECT_EQ(lote.IdTransmissor, "41872596000105");  // the client certificate's holder
        ASSERT_EQ(lote.evento.size(), 1u);
        EXPECT_EQ(lote.evento[0].Id, id2010);
        const auto& r5001 = lote.evento[0].evtTotal;
        EXPECT_EQ(r5001.IdeStatus.cdRetorno, "0");
        EXPECT_EQ(r5001.InfoRecEv.tpEv, "2010");
        EXPECT_FALSE(r5001.InfoTotal.nrRecArqBase.empty());
        // The whole answer and the document nested in it are each checked against their own schema
        // and signature.
        esperarValido(ws.EnvioLote.RetWS(), "v1_05_01/retornoLoteEventos-v1_05_01.xsd");
        esperarValido(lote.evento[0].XML, "v1_05_01/retornoTotalizadorEvento-v1_05_01.xsd");

        const std::string id2099 = novoId(nrInsc);
        ws.EnvioLote.Enviar({assinar(comVersao(r2099(id2099, nrInsc, "2025-08"), "v1_05_01"), "evtFechaEvPer")});
        ASSERT_EQ(ws.EnvioLote.RetEnvioLote.evento.size(), 1u);
        const auto& fech = ws.EnvioLote.RetEnvioLote.evento[0].evtTotal;
        // Code 2 means the closing is still being processed; its protocol is what the consultation
        // needs, hence the fatal check before using it.
        EXPECT_EQ(fech.IdeStatus.cdRetorno, "2");
        EXPECT_EQ(fech.InfoRecEv.tpEv, "2099");
        const std::string protocolo = fech.InfoRecEv.nrProtEntr;
        ASSERT_FALSE(protocolo.empty());

        ws.Consultar.Consultar(protocolo);
        EXPECT_EQ(ws.Consultar.URL(), sim_->url() + c.consultaPath);
        EXPECT_EQ(ws.Consultar.RetConsulta_R5011().evento.IdeStatus.cdRetorno, "2");
        // Starting at 2 lets the loop run. It stops at the first other code, or after 40 tries
        // with 2 still there, which the check for 0 then reports.
        std::string cd = "2";
        for (int i = 0; i < 40 && cd == "2"; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ws.Consultar.Consultar(protocolo);
            cd = ws.Consultar.RetConsulta_R5011().evento.IdeStatus.cdRetorno;
        }
        const auto& r5011 = ws.Consultar.RetConsulta_R5011().evento;
        EXPECT_EQ(cd, "0");
        EXPECT_EQ(r5011.InfoRecEv.nrProtEntr, protocolo);
        EXPECT_FALSE(r5011.InfoRecEv.dhProcess.empty());
        esperarValido(ws.Consultar.RetWS(), "v1_05_01/retornoTotalizadorContribuinte-v1_05_01.xsd");
    }
}

}  // namespace
