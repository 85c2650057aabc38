#pragma once
#include <set>
#include <string>
#include <vector>

#include "reinf/documents/ReinfRetornoRegistros.h"

namespace kalvo::reinf {

// A batch answer: the 1.x synchronous answer (retornoLoteEventos) or the 2.x asynchronous one
// (retornoLoteEventosAssincrono), with one return document per returned event.
//
// LerXml clears the object, chooses the reader (2.x when the text names retornoLoteEventosAssincrono or
// retornoRecibosChaveEvento, else 1.x) and reads. It returns false when the text cannot be read (malformed,
// truncated, a number or date-time that does not convert); Erro() then holds the Portuguese reason and the
// fields read so far stay. It never throws for bad input.
class TRetEnvioLote {
public:
    bool LerXml(const std::string& xml);
    void Clear();
    // The 2.x answer text `xml` with, among its returned events (retornoEventos), only those whose Id is in `ids`:
    // what one event row of a batch keeps of the answer. Throws a Portuguese error when `xml` cannot be read.
    static std::string soDosEventos(const std::string& xml, const std::set<std::string>& ids);
    const std::string& Erro() const { return erro_; }

    TStatus Status;
    TdadosRecepcaoLote dadosRecepcaoLote;
    TdadosProcessamentoLote dadosProcessamentoLote;
    TIdeContri IdeContribuinte;
    std::string Id;             // 1.x batch id
    std::string IdTransmissor;  // 1.x
    std::vector<TeventoCollectionItem> evento;

private:
    void lerV2(const std::string& xml);
    void lerV1(const std::string& xml);
    std::string erro_;
};

}  // namespace kalvo::reinf
