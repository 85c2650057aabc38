// "kalvo-reinf ler-retorno ARQUIVO [--json]": reads a saved answer of the EFD-Reinf service and prints what
// the system takes from it.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "reinf/documents/TRetConsulta.h"
#include "reinf/documents/TRetEnvioLote.h"
#include "tools/kalvo-reinf/ArquivoDeEntrada.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/TextoJson.h"

namespace {

using kalvo::cli::textoJson;

using namespace kalvo::reinf;

// One event's result flattened from whichever document carried it, so that the printers need not
// know the source types. Apart from the occurrences all fields are texts, and an empty one means
// that the answer did not have the value.
struct Evento {
    std::string id, documento, cdRetorno, descRetorno, tpEv, dhProcess, nrProtEntr, nrProtLote, nrRecArqBase;
    std::vector<TregOcorrsCollectionItem> ocorrencias;
};

// The result of one read. tipo is more than a label: the printers test whether it begins with
// "lote" to decide if the batch status applies, so a new batch type has to keep that prefix.
struct Leitura {
    std::string tipo;
    // Filled, like protocolo and dhRecepcao, only for a batch; a consolidated document read on its
    // own leaves these three untouched.
    TStatus status;
    std::string protocolo, dhRecepcao;
    std::vector<Evento> eventos;
};

// Maps any of the return documents to an Evento. documento is supplied by the caller, because it
// depends on where the document was found and not on its contents.
Evento deDocumento(const TRetornoEvento& d, const std::string& id, const std::string& documento)
{
    Evento e;
    // In a batch the caller passes the id of the enclosing event element; a document read on its
    // own passes none and falls back to its own Id.
    e.id = id.empty() ? d.Id : id;
    e.documento = documento;
    e.cdRetorno = d.IdeStatus.cdRetorno;
    e.descRetorno = d.IdeStatus.descRetorno;
    e.tpEv = d.InfoRecEv.tpEv;
    e.dhProcess = d.InfoRecEv.dhProcess;
    e.nrProtEntr = d.InfoRecEv.nrProtEntr;
    e.nrProtLote = d.InfoRecEv.nrProtLote;
    // The receipt may be in either of two groups; the one in InfoRecEv wins and InfoTotal is used
    // only when that is empty.
    e.nrRecArqBase = !d.InfoRecEv.nrRecArqBase.empty() ? d.InfoRecEv.nrRecArqBase : d.InfoTotal.nrRecArqBase;
    e.ocorrencias = d.IdeStatus.regOcorrs;
    return e;
}

// Recognises the kind of answer by searching the raw text for element names, then hands the text
// to the matching reader. Everything is collected before returning and any reader error is thrown,
// so the caller gets a complete result or none.
Leitura ler(const std::string& texto)
{
    Leitura out;
    // "retornoLoteEventos" is also the beginning of "retornoLoteEventosAssincrono", so finding the
    // short name alone cannot tell the generations apart; the longer names have to be looked for
    // first.
    const bool v2 = texto.find("retornoLoteEventosAssincrono") != std::string::npos ||
                    texto.find("retornoRecibosChaveEvento") != std::string::npos;
    // The batch test must precede the search for single documents: a batch can contain evtRetCons
    // inside one of its events and would otherwise be read as a lone R-9015.
    if (v2 || texto.find("retornoLoteEventos") != std::string::npos) {
        TRetEnvioLote lote;
        if (!lote.LerXml(texto))
            throw std::runtime_error(lote.Erro());
        out.tipo = v2 ? "lote 2.x" : "lote 1.x";
        out.status = lote.Status;
        out.protocolo = lote.dadosRecepcaoLote.protocoloEnvio;
        out.dhRecepcao = lote.dadosRecepcaoLote.dhRecepcao;
        for (const auto& ev : lote.evento) {
            // A filled Id shows which document the batch reader recognised for this event. If
            // neither evtRet nor evtTotal has one, the event's raw XML is read again below as a
            // consolidated document.
            if (!ev.evtRet.Id.empty()) {
                out.eventos.push_back(deDocumento(ev.evtRet, ev.Id, "R-9005"));
            } else if (!ev.evtTotal.Id.empty()) {
                // The same structure is labelled by generation: R-9001 in a 2.x batch, R-5001 in a
                // 1.x one.
                out.eventos.push_back(deDocumento(ev.evtTotal, ev.Id, v2 ? "R-9001" : "R-5001"));
            } else {
                // The closing tag settles the type: present means R-9015, and everything else is
                // tried as R-9011. If that reader fails, the whole file is refused, including the
                // events already collected.
                const bool cons = ev.XML.find("</evtRetCons>") != std::string::npos;
                TRetConsulta doc(cons ? TRetConsulta::Tipo::R9015 : TRetConsulta::Tipo::R9011);
                if (!doc.LerXml(ev.XML))
                    throw std::runtime_error(doc.Erro());
                out.eventos.push_back(deDocumento(doc.evento, ev.Id, cons ? "R-9015" : "R-9011"));
            }
        }
        return out;
    }
    const bool cons = texto.find("evtRetCons") != std::string::npos;
    if (!cons && texto.find("evtTotalContrib") == std::string::npos)
        throw std::runtime_error("O arquivo não é um retorno do EFD-Reinf reconhecido (lote 2.x ou 1.x, R-5011, R-9011 "
                                 "ou R-9015).");
    // R-5011 and R-9011 share the element name evtTotalContrib, so the version segment of the
    // namespace separates them: a path with "/evtTotalContrib/v1_" is R-5011, any other is R-9011.
    const bool v1 = texto.find("/evtTotalContrib/v1_") != std::string::npos;
    TRetConsulta doc(cons ? TRetConsulta::Tipo::R9015 : v1 ? TRetConsulta::Tipo::R5011 : TRetConsulta::Tipo::R9011);
    if (!doc.LerXml(texto))
        throw std::runtime_error(doc.Erro());
    out.tipo = cons ? "R-9015" : v1 ? "R-5011" : "R-9011";
    // The empty id makes deDocumento take the document's own Id, and tipo doubles as the document
    // name.
    out.eventos.push_back(deDocumento(doc.evento, {}, out.tipo));
    return out;
}

// Writes the whole result as one object with a fixed set of keys, whatever the type. Values are
// quoted, numeric codes included, so a reader of the output always gets texts and never a missing
// key.
void imprimirJson(const Leitura& l, std::ostream& o)
{
    // The status code is an integer and has no natural "absent" value, so outside a batch it is
    // written as an empty text instead of a number that the file never contained.
    o << "{\"tipo\":" << textoJson(l.tipo) << ",\"status\":{\"codigo\":" << textoJson(l.tipo.rfind("lote", 0) == 0 ? std::to_string(l.status.cdStatus) : "")
      << ",\"descricao\":" << textoJson(l.status.descRetorno) << ",\"ocorrencias\":[";
    for (std::size_t i = 0; i < l.status.Ocorrencias.size(); ++i) {
        const auto& oc = l.status.Ocorrencias[i];
        o << (i ? "," : "") << "{\"codigo\":" << textoJson(oc.Codigo) << ",\"descricao\":" << textoJson(oc.Descricao)
          << ",\"tipo\":" << textoJson(std::to_string(oc.Tipo)) << ",\"localizacao\":" << textoJson(oc.Localizacao) << "}";
    }
    o << "]},\"protocolo\":" << textoJson(l.protocolo) << ",\"dhRecepcao\":" << textoJson(l.dhRecepcao) << ",\"eventos\":[";
    for (std::size_t i = 0; i < l.eventos.size(); ++i) {
        const auto& e = l.eventos[i];
        o << (i ? "," : "") << "{\"id\":" << textoJson(e.id) << ",\"documento\":" << textoJson(e.documento)
          << ",\"cdRetorno\":" << textoJson(e.cdRetorno) << ",\"descRetorno\":" << textoJson(e.descRetorno)
          << ",\"tpEv\":" << textoJson(e.tpEv) << ",\"dhProcess\":" << textoJson(e.dhProcess)
          << ",\"nrProtEntr\":" << textoJson(e.nrProtEntr) << ",\"nrProtLote\":" << textoJson(e.nrProtLote)
          << ",\"nrRecArqBase\":" << textoJson(e.nrRecArqBase) << ",\"ocorrencias\":[";
        for (std::size_t j = 0; j < e.ocorrencias.size(); ++j) {
            const auto& r = e.ocorrencias[j];
            o << (j ? "," : "") << "{\"tpOcorr\":" << textoJson(std::to_string(r.tpOcorr)) << ",\"codResp\":" << textoJson(r.codResp)
              << ",\"dscResp\":" << textoJson(r.dscResp) << ",\"localErroAviso\":" << textoJson(r.localErroAviso) << "}";
        }
        o << "]}";
    }
    o << "]}\n";
}

// The readable counterpart of imprimirJson: it leaves out what does not apply instead of showing
// it empty.
void imprimirTexto(const Leitura& l, std::ostream& o)
{
    o << "Tipo: " << l.tipo << "\n";
    // rfind with position 0 is a prefix test, true for "lote 2.x" and "lote 1.x" and false for
    // "R-9011", which has no batch status, protocol or reception time to show.
    if (l.tipo.rfind("lote", 0) == 0) {
        o << "Status: " << l.status.cdStatus << " - " << l.status.descRetorno << "\n";
        for (const auto& oc : l.status.Ocorrencias)
            o << "  Ocorrência " << oc.Codigo << " - " << oc.Descricao << " " << oc.Localizacao << "\n";
        o << "Protocolo: " << l.protocolo << "\nRecepção: " << l.dhRecepcao << "\n";
    }
    o << "Eventos: " << l.eventos.size() << "\n";
    for (const auto& e : l.eventos) {
        o << "- " << e.documento << " do evento " << e.id << ": retorno " << e.cdRetorno << " (" << e.descRetorno
          << ")\n    tipo " << e.tpEv << ", processado em " << e.dhProcess;
        // These three parts are optional and each brings its own leading comma, so any combination
        // of them reads correctly.
        if (!e.nrProtEntr.empty())
            o << ", protocolo " << e.nrProtEntr;
        if (!e.nrProtLote.empty())
            o << ", protocolo do lote " << e.nrProtLote;
        if (!e.nrRecArqBase.empty())
            o << ", recibo " << e.nrRecArqBase;
        o << "\n";
        for (const auto& r : e.ocorrencias)
            o << "    " << r.codResp << " - " << r.dscResp << " " << r.localErroAviso << "\n";
    }
}

// Works on a file alone: no session is opened and "db" is not an accepted option.
int lerRetorno(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"json"});
    if (args.positional().size() != 1)
        throw std::runtime_error("Informe um arquivo: kalvo-reinf ler-retorno ARQUIVO [--json]");
    const std::string& arquivo = args.positional()[0];
    // The file is read and interpreted completely before either printer runs, so an unreadable
    // answer produces an error and no partial output.
    const Leitura l = ler(kalvo::cli::ArquivoDeEntrada::ler(arquivo));
    if (args.has("json"))
        imprimirJson(l, std::cout);
    else
        imprimirTexto(l, std::cout);
    return 0;
}

// The list of options with a value is empty because --json, the only option, is a bare flag.
const kalvo::cli::CommandRegistry::Registration reg{
    "ler-retorno", "lê um retorno salvo do EFD-Reinf e mostra o que o sistema aproveita dele",
    "Uso: kalvo-reinf ler-retorno ARQUIVO [--json]\n\n"
    "Lê um retorno salvo do EFD-Reinf: a resposta de um lote 2.x ou 1.x, ou um documento consolidado R-5011,\n"
    "R-9011 ou R-9015, e mostra o status, o protocolo e, por evento, o retorno, o recibo e as ocorrências.\n"
    "Com --json a saída é um objeto JSON (valores ausentes são textos vazios).\n"
    "Um arquivo que não pode ser lido termina com a mensagem do leitor e status diferente de zero.\n"
    "O arquivo deve ser um arquivo comum de até 64 MiB; dispositivos, FIFOs e pastas são recusados sem leitura.\n",
    lerRetorno,
    {}};

}  // namespace
