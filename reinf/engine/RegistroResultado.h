#pragma once

#include "reinf/engine/ResultadoTransmissao.h"

#include <string>

namespace kalvo::reinf {

// The one place where what happens to an event row at the authority is written into kalvo_fis.reinf_evento:
// the attempt in flight before a request leaves, and every outcome read afterwards (send, consultation, receipt
// query). An outcome that makes a row authorised also runs what that authorisation means for the apuração: an
// R-1000 records its validity, an R-9000 frees the lines of the event it excluded (its release procedure) —
// whichever call brought the authorisation.
//
// Works on TGenericReinf's database; each call runs in whatever transaction the connection is in and never
// commits: a caller that needs the attempt to survive a crash must not hold a transaction open around it.
// Database errors pass unchanged.
class RegistroResultado {
public:
    // Marks the attempt in flight on the row: the batch about to be sent, the document's Id, its content digest
    // (without Id and signature) and the time; clears any earlier rejection mark.
    static void registrarTentativa(double pIdEvento, const std::string& pIdDocumento, const std::string& pHash,
                                   const std::string& pLote);
    // The attempt certainly did not leave (the connection was never made): the row is as before it.
    static void descartarTentativa(double pIdEvento);
    // Writes the outcome on its row (state, protocol, receipt, messages, XML, date), ends the attempt in flight,
    // marks an event rejected by the authority, and runs the consequences of a new authorisation. SemResposta
    // writes nothing.
    static void registrar(const ResultadoTransmissao& pResultado);

    // The digest kept to tell whether a document changed since it was rejected: SHA-256 (hex) of the document
    // without its XML declaration, its signature and the value of its Id.
    static std::string hashDocumento(const std::string& pDocumento);
};

}  // namespace kalvo::reinf
