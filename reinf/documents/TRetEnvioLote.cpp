/*
 * Reads a batch answer in one of several XML shapes into a single object, and can also cut an
 * answer down to chosen events. LerXml picks lerV2 or lerV1 by searching the raw text; each fills
 * Status and then passes the answer's element to lerEventos, which stores one item per returned
 * event and reads its inner document through TRetConsulta::lerDocumento. The readers signal
 * failure by throwing, and LerXml turns that into false plus a stored reason. soDosEventos works
 * apart from this, on a tree of its own, and lets its exceptions reach the caller.
 */
#include "reinf/documents/TRetEnvioLote.h"

#include <exception>

#include "reinf/documents/RetornoXml.h"
#include "reinf/documents/TRetConsulta.h"
#include "reinf/documents/XmlInput.h"

#include <libxml/tree.h>

#include <memory>
#include <stdexcept>

namespace kalvo::reinf {

namespace {

using X = RetornoXml;

// The returned events inside retornoEventos, in order: R-9005 when the item holds an evtRet, else evtTotal.
void lerEventos(const xmlNode* parent, std::vector<TeventoCollectionItem>& out)
{
    const xmlNode* lista = X::find(parent, "retornoEventos");
    for (const xmlNode* ev : X::children(lista, "evento")) {
        // The item joins the list before it is read, so a failure halfway leaves the earlier
        // events and this partly filled one in place.
        out.emplace_back();
        TeventoCollectionItem& item = out.back();
        item.Id = X::idAttribute(ev);
        item.XML = X::innerXml(ev);
        // When both elements are present evtRet wins. An event with neither still keeps its Id and
        // XML, with both records empty.
        if (const xmlNode* ret = X::find(ev, "evtRet"))
            TRetConsulta::lerDocumento(ret, item.evtRet);
        else if (const xmlNode* tot = X::find(ev, "evtTotal"))
            TRetConsulta::lerDocumento(tot, item.evtTotal);
    }
}

}  // namespace

// Only evento nodes are removed, so the status and reception data around them survive. An empty
// `ids` removes every event, and an answer without retornoEventos is written back with nothing
// taken out.
std::string TRetEnvioLote::soDosEventos(const std::string& xml, const std::set<std::string>& ids)
{
    const XmlDocPtr doc = XmlInput::parse(xml, "retorno do lote");
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    if (xmlNode* lista = X::find(raiz, "retornoEventos"))
        for (xmlNode* ev : X::children(lista, "evento"))
            if (!ids.count(X::idAttribute(ev))) {
                // xmlFreeNode does not detach a node from its parent and siblings, so it must be
                // unlinked first or the tree would keep pointers to freed memory. The loop also
                // needs children() to return a finished list, not one that follows the links of
                // the node just freed.
                xmlUnlinkNode(ev);
                xmlFreeNode(ev);
            }
    // Dumping the root node rather than the document leaves out the XML declaration, and the two
    // zeros mean no starting indent and no added formatting.
    const std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    if (!buffer || xmlNodeDump(buffer.get(), doc.get(), raiz, 0, 0) < 0)
        throw std::runtime_error("Não foi possível escrever o retorno do lote de um evento.");
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

// Assigning a fresh object also resets erro_ and will cover members added later.
void TRetEnvioLote::Clear()
{
    *this = TRetEnvioLote{};
}

bool TRetEnvioLote::LerXml(const std::string& xml)
{
    Clear();
    try {
        // The longer name has to be the one tested: retornoLoteEventos is its prefix, so a search
        // for that would match both shapes. No parsing is needed to choose, and malformed text
        // still reaches a reader, whose parser supplies the error.
        if (xml.find("retornoLoteEventosAssincrono") != std::string::npos ||
            xml.find("retornoRecibosChaveEvento") != std::string::npos)
            lerV2(xml);
        else
            lerV1(xml);
        return true;
    } catch (const std::exception& e) {
        erro_ = e.what();
        return false;
    }
}

void TRetEnvioLote::lerV2(const std::string& xml)
{
    const RetornoXml doc(xml);
    if (const xmlNode* ret = X::find(doc.root(), "retornoLoteEventosAssincrono")) {
        if (const xmlNode* contri = X::find(ret, "ideContribuinte")) {
            IdeContribuinte.tpInsc = X::toInt(X::text(contri, "tpInsc"), "tpInsc");
            IdeContribuinte.nrInsc = X::text(contri, "nrInsc");
        }
        if (const xmlNode* status = X::find(ret, "status")) {
            // The shapes name this code differently: cdResposta here, cdRetorno under Reinf and
            // cdStatus in 1.x. All of them end up in Status.cdStatus.
            Status.cdStatus = X::toInt(X::text(status, "cdResposta"), "cdResposta");
            Status.descRetorno = X::text(status, "descResposta");
            for (const xmlNode* o : X::findAll(X::find(status, "ocorrencias"), "ocorrencia")) {
                TOcorrenciasCollectionItem item;
                item.Codigo = X::text(o, "codigo");
                item.Descricao = X::text(o, "descricao");
                item.Tipo = X::toInt(X::text(o, "tipo"), "tipo");
                item.Localizacao = X::text(o, "localizacao");
                Status.Ocorrencias.push_back(std::move(item));
            }
        }
        if (const xmlNode* rec = X::find(ret, "dadosRecepcaoLote")) {
            dadosRecepcaoLote.dhRecepcao = X::checkDateTime(X::text(rec, "dhRecepcao"), "dhRecepcao");
            dadosRecepcaoLote.versaoAplicativoRecepcao = X::text(rec, "versaoAplicativoRecepcao");
            dadosRecepcaoLote.protocoloEnvio = X::text(rec, "protocoloEnvio");
        }
        if (const xmlNode* proc = X::find(ret, "dadosProcessamentoLote"))
            dadosProcessamentoLote.versaoAplicativoProcessamentoLote =
                X::text(proc, "versaoAplicativoProcessamentoLote");
        lerEventos(ret, evento);
        return;
    }
    // Tried only when retornoLoteEventosAssincrono is absent. This shape fills just the status and
    // the events; contributor, occurrences and reception data keep their cleared values.
    if (const xmlNode* reinf = X::find(doc.root(), "Reinf")) {
        if (const xmlNode* status = X::find(reinf, "ideStatus")) {
            Status.cdStatus = X::toInt(X::text(status, "cdRetorno"), "cdRetorno");
            Status.descRetorno = X::text(status, "descRetorno");
        }
        lerEventos(reinf, evento);
    }
}

void TRetEnvioLote::lerV1(const std::string& xml)
{
    const RetornoXml doc(xml);
    const xmlNode* ret = X::find(doc.root(), "retornoLoteEventos");
    // Text that parses but lacks this element is not a failure: the object stays cleared and
    // LerXml returns true.
    if (!ret)
        return;
    Id = X::idAttribute(ret);
    IdTransmissor = X::text(X::find(ret, "ideTransmissor"), "IdTransmissor");
    if (const xmlNode* status = X::find(ret, "status")) {
        Status.cdStatus = X::toInt(X::text(status, "cdStatus"), "cdStatus");
        Status.descRetorno = X::text(status, "descRetorno");
        for (const xmlNode* o : X::findAll(X::find(status, "dadosRegistroOcorrenciaLote"), "ocorrencias")) {
            TOcorrenciasCollectionItem item;
            item.Tipo = X::toInt(X::text(o, "tipo"), "tipo");
            item.Localizacao = X::text(o, "localizacaoErroAviso");
            item.Codigo = X::text(o, "codigo");
            item.Descricao = X::text(o, "descricao");
            Status.Ocorrencias.push_back(std::move(item));
        }
    }
    lerEventos(ret, evento);
}

}  // namespace kalvo::reinf
