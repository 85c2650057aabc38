#pragma once
#include <string>
#include <vector>

// Plain records of the tax authority's answers, filled by TRetEnvioLote and TRetConsulta.
// Date-times are kept as the ISO 8601 text that arrived (checked by the readers); absent values are empty / zero.
namespace kalvo::reinf {

struct TregOcorrsCollectionItem {
    int tpOcorr = 0;
    std::string localErroAviso;
    std::string codResp;
    std::string dscResp;
};

struct TideStatus {
    std::string cdRetorno;  // "0" success, "1" error, "2" in processing
    std::string descRetorno;
    std::vector<TregOcorrsCollectionItem> regOcorrs;
};

// A batch-level occurrence. The code is text: the asynchronous service types it as a string.
struct TOcorrenciasCollectionItem {
    std::string Codigo;
    std::string Descricao;
    int Tipo = 0;
    std::string Localizacao;
};

struct TStatus {
    int cdStatus = 0;
    std::string descRetorno;
    std::vector<TOcorrenciasCollectionItem> Ocorrencias;
};

struct TIdeContri {
    int tpInsc = 0;
    std::string nrInsc;
};

struct TInfoRecEv {
    std::string nrRecArqBase;
    std::string nrProtEntr;  // R-5001, R-9001, R-5011, R-9011
    std::string nrProtLote;  // R-9005, R-9015
    std::string dhProcess;
    std::string dhRecepcao;
    std::string tpEv;
    std::string idEv;
    std::string hash;
};

// The totals groups are not used by the system; only the receipt of the 1.x infoTotal is kept.
struct TInfoTotal {
    std::string nrRecArqBase;
};

// One return document: R-5001 / R-9001 (evtTotal), R-9005 (evtRet), R-5011 / R-9011 (evtTotalContrib),
// R-9015 (evtRetCons). The same paths are read for all of them.
struct TRetornoEvento {
    std::string Id;
    std::string perApur;
    TIdeContri ideContri;
    TideStatus IdeStatus;
    TInfoRecEv InfoRecEv;
    TInfoTotal InfoTotal;
};
using TEvtTotal = TRetornoEvento;
using TevtRet = TRetornoEvento;
using TEvtTotalContrib = TRetornoEvento;
using TEvtRetCons = TRetornoEvento;

struct TeventoCollectionItem {
    std::string Id;   // the attribute id (Id) of the returned evento
    std::string XML;  // the embedded return document
    TEvtTotal evtTotal;
    TevtRet evtRet;
};

struct TdadosRecepcaoLote {
    std::string dhRecepcao;
    std::string versaoAplicativoRecepcao;
    std::string protocoloEnvio;
};

struct TdadosProcessamentoLote {
    std::string versaoAplicativoProcessamentoLote;
};

}  // namespace kalvo::reinf
