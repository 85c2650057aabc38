#pragma once

#include "db/DateTime.h"
#include "reinf/documents/TEventos.h"

#include <string>

namespace kalvo::reinf {

class RemessaEventos;
struct ResultadoTransmissao;

// R-4099 (evtFech): closing, or with the reopening flag reopening, of the R-4000 series of the apuração's
// period.
//
// The pending row is sent only when every R-4010, R-4020, R-4040 and R-4080 created before it in the
// apuração is authorised. Works on TGenericReinf's attached database; nothing here commits. Database, package
// and transmission errors propagate as exceptions with the Portuguese text.
class TEvento4099 {
public:
    explicit TEvento4099(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // GERAREVENTOR4099: leaves the apuração's pending ("NE") R-4099 row.
    void apurarEvento();
    // Sends the first pending R-4099 that passes the guard as a closing (pFechamento false) or a reopening
    // (true); true when one was found. Status, NumeroProtocolo and DataTransmissao as in TEvento2099.
    bool enviar(bool pFechamento);
    // The same within an operation's sending: the pending closing row (pReabertura false) or the pending
    // reopening row (true) goes, each with its own flag.
    bool enviar(RemessaEventos& pRemessa, bool pReabertura);
    // Status, NumeroProtocolo and DataTransmissao from an outcome of this closing's row.
    void registrarResultado(const ResultadoTransmissao& pResultado);
    // apurarEvento for a reopening: the pending row it leaves is marked as a reopening (fechRet 1).
    void apurarReabertura();
    // Whether row pIdEvento is a reopening R-4099.
    bool ehReabertura(double pIdEvento) const;
    // Clears the R-4099 list of pEventos and fills it from the pending row pIdEvento; pReabertura writes the
    // reopening flag. Left empty when the row is not an R-4099 in "NE" of this apuração.
    void carregarDados(TEventos& pEventos, double pIdEvento, bool pReabertura) const;
    // As TEvento2099::consultar.
    int consultar(const std::string& pNumeroProtocolo, double pIdEvento);

    // The key of the first pending closing (pReabertura false) or reopening (true) R-4099 every earlier
    // R-4000 event of the apuração allows to send, or 0.
    double eventoPendente(bool pReabertura = false) const;

    double IdEvento() const { return FIdEvento; }
    const std::string& NumeroProtocolo() const { return FNumeroProtocolo; }
    int Status() const { return FStatus; }
    db::DateTime DataTransmissao() const { return FDataTransmissao; }

private:
    std::string FNumeroProtocolo;
    double FIdEvento = 0;
    int FStatus = -1;
    db::DateTime FDataTransmissao{};
    double FIdReinfApuracao;
};

} // namespace kalvo::reinf
