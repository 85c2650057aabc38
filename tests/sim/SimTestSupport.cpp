/*
 * Runs the simulator as a child process and plays the Reinf client against it for the tests. A
 * temporary PKI, made on first use, supplies certificates to the child and to the connections, and
 * the port read from the child's output is what the request helpers take. The usual path is to
 * build an event's XML with a fresh id, sign it, then send it and poll for the result, or wrap
 * several in a batch envelope. The builders share one header format, on which the version
 * replacement relies.
 */
#include "tests/sim/SimTestSupport.h"

#include "reinf/documents/Cnpj.h"

#include <algorithm>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/HttpTransport.h"
#include "reinf/documents/RetornoXml.h"
#include "reinf/documents/XmlSigner.h"

// POSIX leaves this declaration to the program.
extern char** environ;

namespace kalvo::reinf::simtest {

namespace {

std::string pastaTemporaria()
{
    // mkdtemp overwrites the six X characters in place and creates the folder, so afterwards
    // modelo holds the real path.
    std::string modelo = (std::filesystem::temp_directory_path() / "kalvo-sim-XXXXXX").string();
    if (!mkdtemp(modelo.data()))
        throw std::runtime_error("mkdtemp falhou");
    return modelo;
}

// Runs a program to its end and returns its exit code, or -1 when it could not start or was ended
// by a signal. argv must hold at least the program, given as a path, since posix_spawn does not
// search PATH.
int executar(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// C++ runs the initializer once even when threads race for it; if it throws, the next call tries
// again with a new folder.
const Pki& pki()
{
    static const Pki p = [] {
        Pki out;
        out.pasta = pastaTemporaria();
        if (executar({"/bin/bash", KALVO_TEST_PKI_SCRIPT, out.pasta, out.senha}) != 0)
            throw std::runtime_error("falha ao gerar a PKI de teste");
        // p is destroyed before the exit handler runs, because its initialization ends after the
        // handler is registered. The path is therefore copied to a static built earlier, which
        // outlives the handler.
        static const std::string remover = out.pasta;
        std::atexit([] { std::filesystem::remove_all(remover); });
        return out;
    }();
    return p;
}

// Starts the child with its standard output on a pipe and blocks until the port line arrives, so
// porta() is valid as soon as the object exists. Throws when the child cannot start or reports no
// port.
SimuladorProcesso::SimuladorProcesso(std::vector<std::string> argumentos)
{
    // The test PKI's client certificate is the demonstration taxpayer's (41.872.596/0001-05). The tests of other
    // rules send for many made-up taxpayers: unless a test names its own powers of attorney, the holder is
    // everyone's attorney.
    if (std::find(argumentos.begin(), argumentos.end(), "--procuracao") == argumentos.end()) {
        argumentos.push_back("--procuracao");
        argumentos.push_back("*:41872596");
    }
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe falhou");
    // Port 0 lets the system choose a free port, so several simulators can run side by side.
    std::vector<std::string> argv = {KALVO_TEST_SIM_EXE, "--pki", pki().pasta, "--port", "0",
                                     "--schemas", KALVO_TEST_SCHEMA_DIR};
    argv.insert(argv.end(), argumentos.begin(), argumentos.end());
    // The pointers are taken only once argv is complete: adding a string could move the others and
    // leave them dangling.
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> ambiente;
    for (char** e = environ; *e; ++e)
        ambiente.emplace_back(*e);
    // The child gets the PKI's password through its environment. It is added before the pointers
    // in env are collected, for the same reason as with args.
    ambiente.push_back("REINF_SIM_SENHA=" + pki().senha);
    std::vector<char*> env;
    for (auto& e : ambiente)
        env.push_back(e.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&acoes, fds[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &acoes, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&acoes);
    // The parent must drop its own copy of the write end. Otherwise a child that exits before
    // printing would never cause an end of file, and the loop would wait out the 20 s.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw std::runtime_error("não foi possível iniciar o simulador");
    }
    // Recorded before the wait, so that parar() can end the child if the port never comes.
    pid_ = pid;
    std::string linha;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (linha.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limite) {
        // Each poll lasts at most 200 ms so that the deadline is checked again. The line may come
        // in pieces, which linha gathers until the newline.
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buf[128];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            linha.append(buf, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    if (linha.rfind("porta ", 0) != 0) {
        // The destructor does not run for an object whose constructor throws, so the child must be
        // stopped here.
        parar();
        throw std::runtime_error("o simulador não informou a porta: " + linha);
    }
    // For "porta 40123" the text from index 6 is "40123"; stoi stops at the newline.
    porta_ = std::stoi(linha.substr(6));
}

SimuladorProcesso::~SimuladorProcesso()
{
    parar();
}

// Checks up to 50 times, 100 ms apart, whether the child has ended before resorting to SIGKILL. A
// second call, or the destructor after an explicit call, does nothing because pid_ is then -1.
void SimuladorProcesso::parar()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once reaped, the pid may be given to another process, so it must not be signalled
            // again.
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    // This wait reaps the child so that no zombie remains; SIGKILL cannot be ignored.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

ReinfWebServiceSettings settingsPara(int porta)
{
    ReinfWebServiceSettings s;
    const std::string host = "https://127.0.0.1:" + std::to_string(porta);
    s.hostProducao = s.hostProducaoRestrita = s.hostProducaoV1 = s.hostProducaoRestritaV1 = host;
    s.caBundle = pki().arquivo("ca.pem");
    s.timeoutConexaoMs = 2000;
    s.timeoutEnvioMs = 2000;
    s.timeoutRecepcaoMs = 2000;
    return s;
}

TReinfConexao conexao(int porta, int layout, const std::string& pfx, std::vector<std::string>* log,
                      const std::string& raiz)
{
    TReinfConexao c;
    c.layout = layout;
    c.homologacao = true;
    c.idContribuinte = matriz(raiz);
    c.certificado = Certificate::fromPfxFile(pki().arquivo(pfx), pki().senha);
    c.settings = settingsPara(porta);
    // The callback holds the raw pointer, so the vector must outlive the connection and any copy
    // of it.
    if (log)
        c.log = [log](const std::string& m) { log->push_back(m); };
    return c;
}

void controle(int porta, const std::string& query)
{
    // The body "-" is a filler: an empty one would turn the request into a GET.
    const auto r = requisitar(porta, "/controle?" + query, "-");
    if (r.status != 200)
        throw std::runtime_error("controle recusado: " + r.corpo);
}

HttpTransport::Resposta requisitar(int porta, const std::string& caminho, const std::string& corpo, int timeoutMs)
{
    // Loaded once and reused by later calls, so these requests come from the holder of client.pfx
    // whatever the test; conexao is the way to use another certificate.
    static const auto cert = Certificate::fromPfxFile(pki().arquivo("client.pfx"), pki().senha);
    HttpTransport::Config cfg;
    cfg.caBundle = pki().arquivo("ca.pem");
    cfg.certificadoPem = cert->pemCertificate();
    cfg.chavePem = cert->pemPrivateKey();
    cfg.timeoutConexaoMs = cfg.timeoutEnvioMs = cfg.timeoutRecepcaoMs = timeoutMs;
    HttpTransport t(cfg);
    return t.executar({"https://127.0.0.1:" + std::to_string(porta) + caminho, corpo, "application/xml", ""});
}

// Each signed document is embedded unchanged, since rewriting it could break its signature.
std::string lote(const std::string& nrInsc, const std::vector<std::string>& assinados)
{
    std::string out = "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/envioLoteEventosAssincrono/v1_00_00\">"
                      "<envioLoteEventos><ideContribuinte><tpInsc>1</tpInsc><nrInsc>" + nrInsc +
                      "</nrInsc></ideContribuinte><eventos>";
    for (const std::string& xml : assinados) {
        // The event element's id is the first id attribute of the document.
        const auto ini = xml.find(" id=\"") + 5;
        out += "<evento Id=\"" + xml.substr(ini, xml.find('"', ini) - ini) + "\">" + xml + "</evento>";
    }
    return out + "</eventos></envioLoteEventos></Reinf>";
}

// Sends the event with a layout 6 connection, then consults by protocol until the status is no
// longer 1. When the answer holds no event, only protocolo is filled.
Retorno enviar(int porta, const std::string& assinado)
{
    // "ID", the inscription's type, then the CNPJ root.
    const auto id = assinado.find(" id=\"ID1");
    if (id == std::string::npos)
        throw std::invalid_argument("documento sem Id de contribuinte CNPJ");
    // The search text is 8 characters long, so id + 8 is where the 8-character root begins: an id
    // starting ID141872596 gives 41872596.
    TWebServices ws(conexao(porta, 6, "client.pfx", nullptr, assinado.substr(id + 8, 8)));
    ws.EnvioLote.Enviar({assinado});
    Retorno r;
    r.protocolo = ws.EnvioLote.RetEnvioLote.dadosRecepcaoLote.protocoloEnvio;
    // At most 60 consultations 100 ms apart, about 6 s plus the requests themselves. At the limit
    // the last answer is read as it stands.
    for (int i = 0; i < 60; ++i) {
        ws.Consultar.Consultar(r.protocolo);
        if (ws.Consultar.RetEnvioLote.Status.cdStatus != 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const auto& eventos = ws.Consultar.RetEnvioLote.evento;
    if (eventos.empty())
        return r;
    // An event whose evtRet has no Id carries its result in evtTotal.
    const auto& doc = eventos[0].evtRet.Id.empty() ? eventos[0].evtTotal : eventos[0].evtRet;
    r.cdRetorno = doc.IdeStatus.cdRetorno;
    if (!doc.IdeStatus.regOcorrs.empty()) {
        r.codResp = doc.IdeStatus.regOcorrs[0].codResp;
        r.dscResp = doc.IdeStatus.regOcorrs[0].dscResp;
    }
    r.recibo = doc.InfoRecEv.nrRecArqBase;
    return r;
}

// The id has 36 characters: ID1, the root's 8, 000100, a fixed 14-digit time and a 5-digit
// sequence. Only the sequence varies, so ids for one root repeat after 100000 calls. The process
// id shifts the start, which usually keeps parallel test processes apart: pid 4321 starts at 4321
// * 7 + 1 = 30248.
std::string novoId(const std::string& nrInsc)
{
    static std::atomic<long long> seq{0};
    char buf[64];
    std::snprintf(buf, sizeof buf, "ID1%s000100%s%05lld", nrInsc.substr(0, 8).c_str(), "20251215120000",
                  (++seq + static_cast<long long>(getpid()) * 7) % 100000);
    return buf;
}

ConsultaRecibos consultarRecibos(int porta, const std::string& parametros)
{
    using X = RetornoXml;
    const auto resposta = requisitar(porta, "/consulta/reciboevento/" + parametros);
    ConsultaRecibos out;
    out.status = resposta.status;
    out.xml = resposta.corpo;
    // The nodes belong to doc, so the texts are stored as strings in out before it is destroyed.
    // The HTTP status is handed back unchecked for the test to judge.
    const RetornoXml doc(resposta.corpo);
    const xmlNode* status = X::find(doc.root(), "ideStatus");
    out.cdRetorno = X::text(status, "cdRetorno");
    out.localErro = X::text(status, "localErroAviso");
    out.dscErro = X::text(status, "dscResp");
    for (const xmlNode* ev : X::children(X::find(doc.root(), "retornoEventos"), "evento"))
        out.eventos.push_back({X::idAttribute(ev), X::text(ev, "dtHoraRecebimento"), X::text(ev, "nrProtocolo"),
                               X::text(ev, "nrRecibo"), X::text(ev, "situacaoEvento")});
    return out;
}

namespace {

const std::string kNs = "http://www.reinf.esocial.gov.br/schemas/";

// Opens the Reinf and event elements but closes neither; the builders append both closing tags.
// The schema name can differ from the element, as with evtFechamento and evtFechaEvPer.
std::string cabecalho(const std::string& schema, const std::string& elemento, const std::string& id)
{
    return "<Reinf xmlns=\"" + kNs + schema + "/v2_01_02\"><" + elemento + " id=\"" + id + "\">";
}

std::string ideContri(const std::string& nrInsc)
{
    return "<ideContri><tpInsc>1</tpInsc><nrInsc>" + nrInsc + "</nrInsc></ideContri>";
}

// r1000 and r9000 use this as the whole ideEvento; the other builders put it after perApur.
const char* const kIdeFixo = "<tpAmb>2</tpAmb><procEmi>1</procEmi><verProc>Kalvo 1.0</verProc>";

}  // namespace

// raiz must be the 8-character root, which with 0001 makes the 12 characters the check digits are
// computed from: 41872596 gives 418725960001, then 05, so 41872596000105.
std::string matriz(const std::string& raiz)
{
    return raiz + "0001" + Cnpj::digitosVerificadores(raiz + "0001");
}

// operacao becomes the name of the element around the registration data, in both its opening and
// closing tags.
std::string r1000(const std::string& id, const std::string& nrInsc, const std::string& operacao)
{
    return cabecalho("evtInfoContribuinte", "evtInfoContri", id) + "<ideEvento>" + kIdeFixo + "</ideEvento>" +
           ideContri(nrInsc) + "<infoContri><" + operacao +
           "><idePeriodo><iniValid>2025-01</iniValid></idePeriodo><infoCadastro><classTrib>99</classTrib>"
           "<indEscrituracao>1</indEscrituracao><indDesoneracao>0</indDesoneracao><indAcordoIsenMulta>0"
           "</indAcordoIsenMulta><contato><nmCtt>MARIA DA SILVA</nmCtt><cpfCtt>12345678909</cpfCtt></contato>"
           "</infoCadastro></" + operacao + "></infoContri></evtInfoContri></Reinf>";
}

// perApur must have the form YYYY-MM, because the invoice date is made from it: 2025-07 gives
// 2025-07-10. The fixed amounts agree with each other: 110,00 withheld is 11% of the 1000,00 base.
std::string r2010(const std::string& id, const std::string& nrInsc, const std::string& perApur,
                  const std::string& cnpjPrestador, const std::string& nrRecibo)
{
    const std::string retificacao = nrRecibo.empty() ? "<indRetif>1</indRetif>"
                                                     : "<indRetif>2</indRetif><nrRecibo>" + nrRecibo + "</nrRecibo>";
    return cabecalho("evtTomadorServicos", "evtServTom", id) + "<ideEvento>" + retificacao + "<perApur>" + perApur +
           "</perApur>" + kIdeFixo + "</ideEvento>" + ideContri(nrInsc) +
           "<infoServTom><ideEstabObra><tpInscEstab>1</tpInscEstab><nrInscEstab>" + matriz(nrInsc) +
           "</nrInscEstab><indObra>0</indObra><idePrestServ><cnpjPrestador>" + cnpjPrestador + "</cnpjPrestador>"
           "<vlrTotalBruto>1000,00</vlrTotalBruto><vlrTotalBaseRet>1000,00</vlrTotalBaseRet><vlrTotalRetPrinc>110,00"
           "</vlrTotalRetPrinc><indCPRB>0</indCPRB><nfs><serie>1</serie><numDocto>123</numDocto><dtEmissaoNF>" +
           perApur + "-10</dtEmissaoNF><vlrBruto>1000,00</vlrBruto><infoTpServ><tpServico>100000001</tpServico>"
           "<vlrBaseRet>1000,00</vlrBaseRet><vlrRetencao>110,00</vlrRetencao></infoTpServ></nfs></idePrestServ>"
           "</ideEstabObra></infoServTom></evtServTom></Reinf>";
}

std::string r2098(const std::string& id, const std::string& nrInsc, const std::string& perApur)
{
    return cabecalho("evtReabreEvPer", "evtReabreEvPer", id) + "<ideEvento><perApur>" + perApur + "</perApur>" +
           kIdeFixo + "</ideEvento>" + ideContri(nrInsc) + "</evtReabreEvPer></Reinf>";
}

std::string r2099(const std::string& id, const std::string& nrInsc, const std::string& perApur)
{
    return cabecalho("evtFechamento", "evtFechaEvPer", id) + "<ideEvento><perApur>" + perApur + "</perApur>" +
           kIdeFixo + "</ideEvento>" + ideContri(nrInsc) +
           "<infoFech><evtServTm>S</evtServTm><evtServPr>N</evtServPr><evtAssDespRec>N</evtAssDespRec><evtAssDespRep>N"
           "</evtAssDespRep><evtComProd>N</evtComProd><evtCPRB>N</evtCPRB><evtAquis>N</evtAquis></infoFech>"
           "</evtFechaEvPer></Reinf>";
}

std::string r4099(const std::string& id, const std::string& nrInsc, const std::string& perApur, const std::string& fechRet)
{
    return cabecalho("evt4099FechamentoDirf", "evtFech", id) + "<ideEvento><perApur>" + perApur + "</perApur>" +
           kIdeFixo + "</ideEvento>" + ideContri(nrInsc) + "<infoFech><fechRet>" + fechRet +
           "</fechRet></infoFech></evtFech></Reinf>";
}

// perApur goes in infoExclusao, beside the type and receipt of the event to delete, and not in
// ideEvento as in the other builders that take a period.
std::string r9000(const std::string& id, const std::string& nrInsc, const std::string& tpEvento,
                  const std::string& nrRecEvt, const std::string& perApur)
{
    return cabecalho("evtExclusao", "evtExclusao", id) + "<ideEvento>" + kIdeFixo + "</ideEvento>" + ideContri(nrInsc) +
           "<infoExclusao><tpEvento>" + tpEvento + "</tpEvento><nrRecEvt>" + nrRecEvt + "</nrRecEvt><perApur>" +
           perApur + "</perApur></infoExclusao></evtExclusao></Reinf>";
}

// Call it before assinar, since changing the namespace of a signed document would invalidate the
// signature. A document without the expected version comes back unchanged.
std::string comVersao(const std::string& xml, const std::string& versao)
{
    std::string out = xml;
    const auto p = out.find("/v2_01_02\"");
    // p is at the slash, so p + 1 and a length of 8 cover exactly v2_01_02 and leave the closing
    // quote.
    if (p != std::string::npos)
        out.replace(p + 1, 8, versao);
    return out;
}

// Keeps one certificate per PFX name for the life of the process, so repeated signing does not
// read the file again.
std::string assinar(const std::string& xml, const std::string& elemento, const std::string& pfx)
{
    static std::mutex m;
    static std::map<std::string, std::shared_ptr<const Certificate>> certificados;
    std::shared_ptr<const Certificate> cert;
    {
        std::lock_guard lock(m);
        // If the load throws, an empty entry stays in the map, and the null test makes the next
        // call load again.
        auto& c = certificados[pfx];
        if (!c)
            c = Certificate::fromPfxFile(pki().arquivo(pfx), pki().senha);
        // Copying the shared pointer out lets the signing run without the lock.
        cert = c;
    }
    return XmlSigner(cert).sign(xml, elemento);
}

std::string schemaFile(const std::string& relativo)
{
    return std::string(KALVO_TEST_SCHEMA_DIR) + "/" + relativo;
}

}  // namespace kalvo::reinf::simtest
