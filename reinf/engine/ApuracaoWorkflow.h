#pragma once

#include "db/DateTime.h"
#include "reinf/engine/U_ReinfConstants.h"

#include <string>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

class TReinfApuracao;

// The closing and transmission decisions of one apuração, shared by the command line and the screens:
// closing in one transaction, reopening from "FE" and from "EV", the apuração's situation after a send or
// after a consultation of a closing.
//
// Works on TGenericReinf's attached database and the facade given (not owned; both must outlive this
// object). Failures are exceptions with the user's Portuguese text; a closing or reopening that fails leaves
// nothing written (the transaction it started is rolled back).
class ApuracaoWorkflow {
public:
    explicit ApuracaoWorkflow(TReinfApuracao& reinf);

    // The apuração's situation ("AB", "FE", "EV", "PR"); throws "Apuração <id> não encontrada." when missing.
    std::string situacao() const;

    // "AB" -> "FE": the eight computations of the closing, then the closing user and date, all in one
    // transaction. Throws when the apuração is not open.
    void fechar();
    // "FE" -> "AB" (server reopening) or "EV" -> "AB" (R-2098 and R-4099 reopening sent; committed at once,
    // then the row). From "EV" the caller must have asked the user: confirmado false throws the question.
    void reabrir(bool confirmado);
    // Sends the apuração and records the combined result of the closings; when only one closing answered,
    // the other counts by the situation of its latest row. Returns that result (-1 nothing to record,
    // 0 "EV", 1 a closing rejected or not sent, 2 "PR").
    int enviar();
    // Consults every closing still in processing (and every other event in processing) and records the
    // combined result. Returns the result, or -1 when no closing was in processing.
    int consultar();

    // Either negative -> -1; both 0 -> 0; either 1 -> 1; either 2 -> 2; otherwise -1.
    static int resultadoCombinado(int pStatus1, int pStatus2);
    // Situation of the latest row of that closing type: 0 authorised, 1 not sent (or no row), 2 otherwise.
    static int situacaoUltimoFechamento(db::Database& database, EnumTipoEvento pEvento, double pIdApuracao);
    // 0 -> "EV", 2 -> "PR" with the database user and the date (today when zero); other results change nothing.
    static void registrarTransmissao(db::Database& database, double pIdApuracao, int pResultado,
                                     const db::DateTime& pDataTransmissao);

private:
    TReinfApuracao& reinf_;
};

} // namespace kalvo::reinf
