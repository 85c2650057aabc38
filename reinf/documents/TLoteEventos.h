#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace kalvo::reinf {

// One document of a batch: the event's signed document without XML declaration, and its Id
// ("ID" + the digits of the 38 characters after the document's first `id=` and its quote).
struct TItemLoteEventos {
    std::string Id;
    std::string XML;
};

// The batch (lote) sent to the EFD-Reinf service, built anew for every send: the events of one taxpayer, at
// most kMaximoEventos of them (the authority's limit).
// Layout given by ordinal (0..4 the 1.x layouts, 5..6 the 2.x layouts); `idContribuinte` is the company's
// CNPJ (14 characters) or CPF; `namespaceSchemas` the base of the schema namespaces.
// Adicionar() cuts a signed event text into documents (each ending at "</Reinf>") and appends one item per
// document; it throws a Portuguese error when text is left that does not end with "</Reinf>", when a document's
// Id names another taxpayer (a CNPJ of another root, another CPF), or when the batch would pass kMaximoEventos
// documents (nothing of that text is appended then).
// Xml() writes the batch document (UTF-8, no declaration, no whitespace between tags); XmlDosItens() the same
// envelope holding only the items whose Id is given, in the batch's order (what one event row of a batch keeps
// of the send).
class TLoteEventos {
public:
    static constexpr std::size_t kMaximoEventos = 50;

    TLoteEventos(int layout, std::string idContribuinte, std::string namespaceSchemas);

    void Adicionar(const std::string& xmlAssinado);
    const std::vector<TItemLoteEventos>& Itens() const { return itens_; }
    std::string Xml() const;
    std::string XmlDosItens(const std::set<std::string>& ids) const;

    // The Id of a signed event document: the value of its first id attribute, "ID" followed by its digits and
    // capital letters (the inscription part of an alphanumeric CNPJ); "ID" alone when it has none.
    static std::string idDoDocumento(const std::string& documento);

private:
    std::string xml(const std::set<std::string>* ids) const;
    void conferirContribuinte(const std::string& id) const;

    int layout_;
    std::string idContribuinte_;
    std::string namespaceSchemas_;
    std::vector<TItemLoteEventos> itens_;
};

}  // namespace kalvo::reinf
