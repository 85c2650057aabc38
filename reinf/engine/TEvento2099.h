#pragma once

#include "db/DateTime.h"
#include "reinf/documents/TEventos.h"

#include <string>

namespace kalvo::reinf {

class RemessaEventos;
struct ResultadoTransmissao;

// R-2099 (evtFechaEvPer): closing of the R-2000 series of the apuração's period.
//
// The pending closing row is sent only when every event created before it in the apuração (R-1000, R-1070,
// R-2010 ... R-2060, R-4010 ... R-4080) is authorised. Works on TGenericReinf's attached database; nothing here
// commits. Database, package and transmission errors propagate as exceptions with the Portuguese text.
class TEvento2099 {
public:
    explicit TEvento2099(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // GERAREVENTOR2099: leaves the apuração's pending ("NE") R-2099 row.
    void apurarEvento();
    // Sends the first pending R-2099 that passes the guard; true when one was found. Status is -1 when none
    // was sent, else the transmitter's result; NumeroProtocolo and DataTransmissao come from that send.
    bool enviar();
    // The same within an operation's sending (its progress, cancellation and outcomes).
    bool enviar(RemessaEventos& pRemessa);
    // Status, NumeroProtocolo and DataTransmissao from an outcome of this closing's row.
    void registrarResultado(const ResultadoTransmissao& pResultado);
    // Clears the R-2099 list of pEventos and fills it from the pending row pIdEvento (left empty when the row
    // is not an R-2099 in "NE" of this apuração).
    void carregarDados(TEventos& pEventos, double pIdEvento) const;
    // Consults a protocol through the transmitter; a result of 0 or more becomes Status, a failed
    // consultation (-1) leaves it unchanged. Returns the transmitter's result.
    int consultar(const std::string& pNumeroProtocolo, double pIdEvento);

    // The key of the first pending R-2099 every earlier event of the apuração allows to send, or 0.
    double eventoPendente() const;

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
