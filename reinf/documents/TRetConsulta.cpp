/*
 * Turns the XML text of a return document into a TRetornoEvento. LerXml clears the object, parses
 * the text, picks the element by the kind set at construction and hands it to lerDocumento, whose
 * exceptions it turns into false plus a stored reason. lerDocumento keeps no state and writes into
 * the record it is given, so TRetEnvioLote also uses it for the events inside a batch answer.
 */
#include "reinf/documents/TRetConsulta.h"

#include <exception>

#include "reinf/documents/RetornoXml.h"

namespace kalvo::reinf {

// The kind in tipo_ is kept, so the same object can go on to read another text of that kind.
void TRetConsulta::Clear()
{
    evento = TRetornoEvento{};
    erro_.clear();
}

void TRetConsulta::lerDocumento(const xmlNode* element, TRetornoEvento& out)
{
    using X = RetornoXml;
    out.Id = X::idAttribute(element);
    if (const xmlNode* ide = X::find(element, "ideEvento"))
        out.perApur = X::text(ide, "perApur");
    if (const xmlNode* contri = X::find(element, "ideContri")) {
        out.ideContri.tpInsc = X::toInt(X::text(contri, "tpInsc"), "tpInsc");
        out.ideContri.nrInsc = X::text(contri, "nrInsc");
    }
    if (const xmlNode* status = X::find(X::find(element, "ideRecRetorno"), "ideStatus")) {
        out.IdeStatus.cdRetorno = X::text(status, "cdRetorno");
        out.IdeStatus.descRetorno = X::text(status, "descRetorno");
        // Occurrences are appended and the list is not emptied here, so `out` must arrive fresh.
        // LerXml ensures this with Clear(), and the batch reader by passing a new item.
        for (const xmlNode* r : X::findAll(status, "regOcorrs")) {
            TregOcorrsCollectionItem item;
            item.tpOcorr = X::toInt(X::text(r, "tpOcorr"), "tpOcorr");
            item.localErroAviso = X::text(r, "localErroAviso");
            item.codResp = X::text(r, "codResp");
            item.dscResp = X::text(r, "dscResp");
            out.IdeStatus.regOcorrs.push_back(std::move(item));
        }
    }
    if (const xmlNode* rec = X::find(element, "infoRecEv")) {
        auto& i = out.InfoRecEv;
        i.nrRecArqBase = X::text(rec, "nrRecArqBase");
        i.nrProtEntr = X::text(rec, "nrProtEntr");
        i.nrProtLote = X::text(rec, "nrProtLote");
        i.dhProcess = X::checkDateTime(X::text(rec, "dhProcess"), "dhProcess");
        i.dhRecepcao = X::checkDateTime(X::text(rec, "dhRecepcao"), "dhRecepcao");
        i.tpEv = X::text(rec, "tpEv");
        i.idEv = X::text(rec, "idEv");
        i.hash = X::text(rec, "hash");
    }
    // 1.x keeps the receipt in infoTotal (infoTotalContrib for R-5011); 2.x in infoRecEv.
    const xmlNode* total = X::find(element, "infoTotal");
    // The second name is tried only when infoTotal is absent; an infoTotal without nrRecArqBase
    // does not lead to infoTotalContrib.
    if (!total)
        total = X::find(element, "infoTotalContrib");
    if (total) {
        const xmlNode* rec = X::find(total, "nrRecArqBase");
        out.InfoTotal.nrRecArqBase = X::content(rec);
    }
}

bool TRetConsulta::LerXml(const std::string& xml)
{
    Clear();
    try {
        const RetornoXml doc(xml);
        const char* name = tipo_ == Tipo::R9015 ? "evtRetCons" : "evtTotalContrib";
        // Fields go straight into evento, so if tpInsc does not convert, the Id and perApur read
        // before it stay, while the status and receipt fields keep their cleared values.
        if (const xmlNode* element = RetornoXml::find(doc.root(), name))
            lerDocumento(element, evento);
        return true;
    } catch (const std::exception& e) {
        erro_ = e.what();
        return false;
    }
}

}  // namespace kalvo::reinf
