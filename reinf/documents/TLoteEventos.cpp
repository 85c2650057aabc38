/*
 * Cuts signed event texts into documents, checks them against the batch's taxpayer and joins them
 * into the envelope sent to the service. Adicionar fills itens_; Xml and XmlDosItens read it
 * through one private writer, so a partial batch has the same envelope as the full one. The layout
 * picks between two envelope forms, which differ in namespace, taxpayer header and the case of the
 * id attribute.
 */
#include "reinf/documents/TLoteEventos.h"

#include <cctype>
#include <stdexcept>

#include "reinf/documents/TReinfEndpoints.h"
#include "reinf/documents/XmlTexto.h"

namespace kalvo::reinf {

TLoteEventos::TLoteEventos(int layout, std::string idContribuinte, std::string namespaceSchemas)
    : layout_(layout), idContribuinte_(std::move(idContribuinte)), namespaceSchemas_(std::move(namespaceSchemas))
{
    TReinfEndpoints::versaoTexto(layout_);  // rejects an unknown layout at once
}

std::string TLoteEventos::idDoDocumento(const std::string& documento)
{
    std::string id = "ID";
    const auto p = documento.find("id=");
    // Once p + 3 is inside the text, p + 4 is at most its size, so the substr below cannot throw.
    if (p == std::string::npos || p + 3 >= documento.size())
        return id;
    // The attribute's value ends at its quote; after "ID" come digits and, in the inscription part of an
    // alphanumeric CNPJ, capital letters.
    std::string valor = documento.substr(p + 4, 38);
    valor = valor.substr(0, valor.find_first_of("\"'"));
    // The prefix is already in id; left here, its letters would pass the capital letter test below
    // and appear twice.
    if (valor.rfind("ID", 0) == 0)
        valor.erase(0, 2);
    for (char c : valor)
        if (std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z'))
            id += c;
    return id;
}

void TLoteEventos::Adicionar(const std::string& xmlAssinado)
{
    static const std::string fim = "</Reinf>";
    std::vector<TItemLoteEventos> novos;  // appended only when the whole text was cut
    std::string resto = XmlTexto::trim(xmlAssinado);
    while (!resto.empty()) {
        const auto p = resto.find(fim);
        if (p == std::string::npos)
            throw std::runtime_error("Documento do evento incompleto: o texto após o último </Reinf> não forma um "
                                     "documento e não pode ser enviado no lote.");
        const std::string documento = XmlTexto::semDeclaracao(resto.substr(0, p + fim.size()));
        novos.push_back({idDoDocumento(documento), documento});
        // Throws while the documents are still in novos, so a foreign event in the middle of a
        // text leaves itens_ as it was.
        conferirContribuinte(novos.back().Id);
        resto = XmlTexto::trim(std::string_view(resto).substr(p + fim.size()));
    }
    // Checked before the insert, so a text is taken whole or not at all: with 48 items held, a
    // text of 3 documents makes 51, throws, and the 48 stay.
    if (itens_.size() + novos.size() > kMaximoEventos)
        throw std::runtime_error("Um lote do EFD-Reinf leva no máximo " + std::to_string(kMaximoEventos) +
                                 " eventos: o documento não cabe neste lote.");
    itens_.insert(itens_.end(), novos.begin(), novos.end());
}

void TLoteEventos::conferirContribuinte(const std::string& id) const
{
    // "ID", the inscription's type, the inscription (14 characters, a CNPJ's root followed by zeros), the
    // date-time and the sequence.
    constexpr std::size_t tamanhoId = 36;
    // The positions compared below hold only for a 36-character Id, so an Id of another length
    // passes without comparison.
    if (id.size() != tamanhoId)
        return;
    const bool cnpj = idContribuinte_.size() == 14;
    const std::size_t tamanho = cnpj ? 8 : idContribuinte_.size();
    // For a 14-character CNPJ starting 12345678, the Id must start "ID1" and then 12345678. Only
    // the root is compared, so Ids padded with zeros and Ids holding the whole CNPJ both match. A
    // CPF needs "2" and its 11 digits.
    if (id[2] == (cnpj ? '1' : '2') && id.compare(3, tamanho, idContribuinte_, 0, tamanho) == 0)
        return;
    throw std::runtime_error("O evento " + id + " é de outro contribuinte: um lote do EFD-Reinf leva somente eventos de " +
                             (cnpj ? "CNPJ de raiz " + idContribuinte_.substr(0, 8) : "CPF " + idContribuinte_) +
                             ", o contribuinte do lote.");
}

std::string TLoteEventos::Xml() const { return xml(nullptr); }

std::string TLoteEventos::XmlDosItens(const std::set<std::string>& ids) const { return xml(&ids); }

std::string TLoteEventos::xml(const std::set<std::string>* ids) const
{
    std::string out;
    // Appends to out at the point of the call, so it has to run between the opening and closing
    // tags. A null ids takes every item.
    auto eventos = [&](const char* atributo) {
        for (const auto& item : itens_)
            if (!ids || ids->count(item.Id))
                out += std::string("<evento ") + atributo + "=\"" + XmlTexto::escapar(item.Id) + "\"> " + item.XML +
                       "</evento>";
    };
    if (TReinfEndpoints::ehVersao2(layout_)) {
        const bool cnpj = idContribuinte_.size() == 14;
        // A CNPJ is identified by its root (8 digits); a CPF by all of its 11 digits.
        const std::string nrInsc = cnpj ? idContribuinte_.substr(0, 8) : idContribuinte_;
        out += "<Reinf xmlns=\"" + XmlTexto::escapar(namespaceSchemas_) +
               "envioLoteEventosAssincrono/v1_00_00\"><envioLoteEventos><ideContribuinte><tpInsc>" +
               (cnpj ? "1" : "2") + "</tpInsc><nrInsc>" + XmlTexto::escapar(nrInsc) +
               "</nrInsc></ideContribuinte><eventos>";
        eventos("Id");
        out += "</eventos></envioLoteEventos></Reinf>";
    } else {
        out += "<Reinf xmlns=\"" + XmlTexto::escapar(namespaceSchemas_) + "envioLoteEventos/v" +
               TReinfEndpoints::versaoTexto(layout_) + "\"><loteEventos>";
        eventos("id");
        out += "</loteEventos></Reinf>";
    }
    return out;
}

}  // namespace kalvo::reinf
