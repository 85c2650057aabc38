// reinf-sim: a local simulator of the EFD-Reinf web services for tests and demonstrations.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/Cnpj.h"
#include "reinf/documents/SignatureVerifier.h"
#include "tools/reinf-sim/SimEstado.h"
#include "tools/reinf-sim/SimProcessador.h"
#include "tools/reinf-sim/SimServidor.h"

namespace {

// Printed as it stands by --help. The option names, defaults and fault modes are repeated here by
// hand, so a change to comValor, to a default in main or to the modes of SimServidor must be made
// here too.
const char* const kAjuda = R"(Uso: reinf-sim [opções]

Simulador local dos serviços do EFD-Reinf (REST 2.x e SOAP 1.x) sobre HTTPS com certificado de cliente,
para testes e demonstrações. Escuta somente em 127.0.0.1.

Opções:
  --pki PASTA                   pasta gerada por tools/pki/gerar-pki-teste.sh; dela vêm server.pem,
                                server.key, ca.pem (AC dos clientes) e server.pfx (assinatura dos retornos)
  --certificado ARQ, --chave ARQ   certificado e chave PEM do servidor (em vez de --pki)
  --ca-clientes ARQ             AC (PEM) que emite os certificados de cliente aceitos
  --assinatura ARQ              PFX que assina os documentos de retorno
  --port N                      porta (0 escolhe uma livre; padrão 0). A primeira linha impressa é "porta N"
  --schemas PASTA               pasta dos esquemas do EFD-Reinf
  --state ARQ                   guarda o estado num arquivo SQLite (sobrevive a reinícios); sem ela, em memória
  --producao                    protocolos de produção ("1."); padrão: produção restrita ("2.")
  --atraso-processamento-ms N   tempo até um lote 2.x ser processado (padrão 2000)
  --atraso-resposta-ms N        atraso das respostas no modo de falha "atraso" (padrão 8000)
  --latencia-ms N               latência da rede simulada: cada pedido aos serviços é atendido N ms depois
                                de chegar (padrão 0)
  --falha MODO                  falha programada (veja "Modos de falha"; padrão nenhuma)
  --rejeitar-evento ID          Id do evento a rejeitar no modo rejeitar-evento, ou só o número sequencial
                                que termina o Id (até 5 dígitos: o evento da linha de mesmo número)
  --procuracao CONTRIB:PROCURADOR   procuração eletrônica: o titular PROCURADOR (CNPJ, raiz de CNPJ ou CPF)
                                pode transmitir pelo contribuinte CONTRIB (CNPJ, raiz de CNPJ ou CPF; "*": por
                                qualquer contribuinte, para testes de outras regras). Repetível.
                                Sem procuração, só o certificado de mesma raiz do contribuinte é aceito: os lotes
                                de outro contribuinte são recusados (MS0015)
  --help                        mostra esta ajuda

A senha do PFX de assinatura vem da variável de ambiente REINF_SIM_SENHA.

Modos de falha:
  nenhuma                 serviço normal
  atraso                  processa o pedido e só responde depois de --atraso-resposta-ms
  perder-resposta         recebe e registra o lote e fecha a conexão sem resposta (nas outras rotas,
                          como conexao-interrompida)
  http500                 status 500 com texto
  http500-xml             status 500 com retornoLoteEventosAssincrono (cdResposta 99, sem protocolo) no
                          envio e na consulta de lotes; nas outras rotas, como http500
  http400                 status 400 com corpo XML
  recusar-lote            o envio de lote responde cdResposta 7 com ocorrências, sem protocolo
  consulta-invalida       a consulta de lote responde cdResposta 9
  xml-malformado          resposta com XML malformado
  conexao-interrompida    envia o início da resposta e fecha a conexão
  ms0030                  rejeita todos os eventos por namespace (MS0030)
  rejeitar-evento         rejeita o evento de --rejeitar-evento ID (MS1099)
  As falhas que substituem a resposta não registram nada.

Verificações da Receita reproduzidas: esquema, assinatura, dígitos verificadores de todo CNPJ (numérico ou
alfanumérico) e CPF dos eventos (MS1008), titular do certificado do cliente (CN "NOME:CNPJ") com a raiz do
contribuinte do lote ou com procuração (MS0015), e as regras de negócio descritas abaixo.

Consulta de recibos (como a da Receita):
  GET /consulta/reciboevento/EVENTO/TPINSC/NRINSC[/PERAPUR[/CHAVES...]]
  EVENTO como R1000, R2010 ... R9000; NRINSC é a raiz do CNPJ (8 caracteres) ou o CPF, como no evento;
  PERAPUR (AAAA-MM; AAAA-MM-DD no R3010) nos eventos periódicos; as chaves seguintes (estabelecimento,
  prestador, beneficiário...) filtram os eventos que as declaram. Responde retornoRecibosChaveEvento.
  Um evento original (indRetif 1) de uma identificação que já tem evento ativo é rejeitado (MS1006):
  retifique-o (indRetif 2 com o recibo) ou exclua-o com o R-9000.

Controle em execução:
  POST /controle?falha=MODO&evento=ID&atraso_resposta_ms=N&atraso_processamento_ms=N&latencia_ms=N
  GET /controle/eventos   uma linha por evento aceito: tipo|nrInsc|perApur|identidade|id|recibo|situacao
                          (situacao: ativo, retificado ou excluido)

Exemplo (demonstração):
  tools/pki/gerar-pki-teste.sh /tmp/pki-reinf
  REINF_SIM_SENHA=1234 reinf-sim --pki /tmp/pki-reinf --port 8443 --state /tmp/reinf-sim.db
)";

}  // namespace

// Reads the options, builds the two configurations, blocks the signals, then creates the objects,
// binds, prints the port and serves. It returns 0 after --help or a normal stop, and 1 when an
// exception reaches the outer catch, with its message on stderr.
int main(int argc, char** argv)
{
    using namespace kalvo::reinf;
    // Values stay as text under the option name without dashes, and a repeated option keeps its
    // last value. --procuracao may be repeated, so its values are gathered in a vector instead.
    std::map<std::string, std::string> opcoes;
    std::vector<std::string> procuracoes;
    // The options that take a value. One missing from this list is refused as unknown, even if the
    // code below asks for it.
    const std::vector<std::string> comValor = {"pki", "certificado", "chave", "ca-clientes", "assinatura", "port",
                                               "porta", "schemas", "state", "atraso-processamento-ms",
                                               "atraso-resposta-ms", "latencia-ms", "falha", "rejeitar-evento"};
    try {
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--help" || a == "-h") {
                std::cout << kAjuda;
                return 0;
            }
            // Takes no value, so it is handled before the general case, which would swallow the
            // next argument. Only the presence of the key is looked at later, not the "1".
            if (a == "--producao") {
                opcoes["producao"] = "1";
                continue;
            }
            if (a == "--procuracao") {
                if (i + 1 >= argc)
                    throw std::runtime_error("Falta o valor da opção --procuracao");
                procuracoes.push_back(argv[++i]);
                continue;
            }
            // Searching backwards from position 0 can match only at the start, so this tests for
            // the prefix.
            if (a.rfind("--", 0) != 0)
                throw std::runtime_error("Argumento inesperado: " + a);
            a = a.substr(2);
            bool conhecida = false;
            for (const auto& c : comValor)
                conhecida = conhecida || c == a;
            if (!conhecida)
                throw std::runtime_error("Opção desconhecida: --" + a);
            if (i + 1 >= argc)
                throw std::runtime_error("Falta o valor da opção --" + a);
            // The next argument is taken whatever it looks like, so "--latencia-ms -5" reaches the
            // range check below and is refused there. Both spellings of the port are stored under
            // "port", the only key read later.
            opcoes[a == "porta" ? "port" : a] = argv[++i];
        }
        // The default applies only when the option was not given.
        auto opcao = [&](const std::string& nome, const std::string& padrao = {}) {
            auto it = opcoes.find(nome);
            return it == opcoes.end() ? padrao : it->second;
        };
        const std::string pki = opcao("pki");
        // An option given explicitly wins over the --pki folder, so the two can be mixed: with
        // --pki /tmp/p and --chave k.pem the key is k.pem and the certificate /tmp/p/server.pem.
        // With neither, the error names the option that is wanted.
        auto daPki = [&](const std::string& nome, const std::string& arquivo) {
            const std::string v = opcao(nome, pki.empty() ? "" : pki + "/" + arquivo);
            if (v.empty())
                throw std::runtime_error("Informe --" + nome + " ou --pki (veja --help).");
            return v;
        };
        // getenv returns null for an unset variable, so this is tested before the value goes to
        // fromPfxFile.
        const char* senha = std::getenv("REINF_SIM_SENHA");
        if (!senha)
            throw std::runtime_error("Defina a senha do PFX de assinatura na variável de ambiente REINF_SIM_SENHA.");

        sim::SimProcessador::Config pc;
        // Unless --schemas is given, the folder is the one fixed by the KALVO_DEFAULT_SCHEMA_DIR
        // macro when the program is built.
        pc.pastaSchemas = opcao("schemas", KALVO_DEFAULT_SCHEMA_DIR);
        pc.assinatura = Certificate::fromPfxFile(daPki("assinatura", "server.pfx"), senha);
        pc.producao = opcoes.count("producao") > 0;
        // std::stoi throws on text that is not a number or does not fit an int; the outer catch
        // turns that into exit code 1.
        pc.atrasoProcessamentoMs = std::stoi(opcao("atraso-processamento-ms", "2000"));
        for (const std::string& p : procuracoes) {
            // Without a colon, find gives npos: the whole text becomes the contribuinte and the
            // procurador stays empty, which the length test below refuses.
            const auto doisPontos = p.find(':');
            const std::string contribuinte =
                p.substr(0, doisPontos) == "*" ? std::string("*") : Cnpj::normalizar(p.substr(0, doisPontos));
            const std::string procurador =
                doisPontos == std::string::npos ? std::string() : Cnpj::normalizar(p.substr(doisPontos + 1));
            // Checks lengths only: 8 for a CNPJ root, 11 for a CPF, 14 for a full CNPJ. The "*" is
            // allowed for the contribuinte but not for the procurador, which must always be a
            // definite holder.
            const auto valido = [](const std::string& i) { return i.size() == 8 || i.size() == 11 || i.size() == 14; };
            if ((contribuinte != "*" && !valido(contribuinte)) || !valido(procurador))
                throw std::runtime_error("--procuracao " + p +
                                         ": use CONTRIBUINTE:PROCURADOR, cada um CNPJ, raiz de CNPJ (8 caracteres) "
                                         "ou CPF.");
            // Both sides go through titular, so that they are stored in the processor's own form.
            // Several procuradores of one contribuinte gather under the same key.
            pc.procuracoes[sim::SimProcessador::titular(contribuinte)].insert(sim::SimProcessador::titular(procurador));
        }

        sim::SimServidor::Config sc;
        sc.certificado = daPki("certificado", "server.pem");
        sc.chave = daPki("chave", "server.key");
        sc.caClientes = daPki("ca-clientes", "ca.pem");
        sc.porta = std::stoi(opcao("port", "0"));
        // Not checked here: the constructor of SimServidor refuses an unknown mode.
        sc.falha = opcao("falha", "nenhuma");
        sc.eventoRejeitado = opcao("rejeitar-evento");
        sc.atrasoRespostaMs = std::stoi(opcao("atraso-resposta-ms", "8000"));
        sc.latenciaMs = std::stoi(opcao("latencia-ms", "0"));
        // The constructor does not test the latency, so it is checked here, as /controle does for
        // its own parameter.
        if (sc.latenciaMs < 0)
            throw std::runtime_error("--latencia-ms não pode ser negativa.");

        // SIGINT/SIGTERM are taken by a waiting thread, which stops the server.
        sigset_t sinais;
        sigemptyset(&sinais);
        sigaddset(&sinais, SIGINT);
        sigaddset(&sinais, SIGTERM);
        // Must come before any thread is created, because threads inherit the mask. Otherwise a
        // SIGTERM could be delivered to a worker and end the process by its default action, and
        // sigwait needs the signals blocked in order to collect them.
        pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
        // Writing to a connection that is already closed, as the perder-resposta fault leaves
        // behind, can raise SIGPIPE, whose default action ends the process. Ignored, it becomes an
        // ordinary write error.
        std::signal(SIGPIPE, SIG_IGN);

        // The order of these declarations matters: the processor's callback refers to verificador
        // and the server to the processor. Destruction runs in reverse, so the server goes first.
        sim::SimEstado estado(opcao("state"));
        const SignatureVerifier verificador;
        // The callback returns an empty string for a valid signature and otherwise the reason to
        // refuse the event. An exception of the verifier also becomes a reason, so it does not
        // propagate into the processor.
        sim::SimProcessador processador(pc, estado, [&verificador](const std::string& xml) -> std::string {
            try {
                const SignatureCheck c = verificador.verify(xml);
                if (c.status == SignatureStatus::Valid)
                    return {};
                return c.status == SignatureStatus::Absent ? "o evento não está assinado." : c.detail;
            } catch (const std::exception& e) {
                return e.what();
            }
        });
        sim::SimServidor servidor(sc, processador);
        const int porta = servidor.abrir();
        // Printed once the port is bound, so with --port 0 it is the number really in use.
        // std::endl flushes, so a script reading through a pipe gets the line at once and not when
        // the buffer fills.
        std::cout << "porta " << porta << std::endl;

        std::thread vigia([&] {
            int sinal = 0;
            // Takes the pending signal without running any handler, so parar() is called from an
            // ordinary thread, free of the limits on signal handlers. That call makes servir()
            // return in the main thread.
            sigwait(&sinais, &sinal);
            servidor.parar();
        });
        servidor.servir();
        // The server stopped by itself (not by a signal): release the waiting thread.
        pthread_kill(vigia.native_handle(), SIGTERM);
        // The thread must have ended before this scope does: it refers to sinais and servidor, and
        // destroying a std::thread that is still joinable terminates the program.
        vigia.join();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
