#pragma once

#include "db/DateTime.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/ResumoTransmissao.h"
#include "reinf/engine/U_ReinfConstants.h"

#include <functional>
#include <string>
#include <vector>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

class TReinfApuracao;

// The workflow of one apuração, shared by the command line and the screens: computing, closing, reopening,
// sending, consulting and excluding, each with its guards, and the apuração's situation derived from the
// closings. The faces parse, show and ask; every rule is here.
//
// Works on TGenericReinf's attached database and the facade given (not owned; both must outlive this object).
// Operations that talk to the authority take the apuração's send lock first (another session gets an
// ErroReinf EmUsoPorOutraSessao), settle every send whose answer never came before anything else, and run
// outside any transaction so that an attempt or an outcome is never undone; what they compute first is
// committed before it is sent. Situations move only forward through consultations and sends (FE -> PR -> EV);
// only a reopening goes back to "AB". Failures are ErroReinf (or the database's error) with the user's
// Portuguese text; a computation or closing that fails leaves nothing written.
class ApuracaoWorkflow {
public:
    using Andamento = RemessaEventos::Andamento;

    // What a reopening did.
    enum class Reabertura {
        ConfirmacaoNecessaria,  // the apuração was sent: the reopening goes to the authority, the user must confirm
        Desfeita,               // "FE" -> "AB": nothing had been sent, the closing was undone locally
        Enviada,                // the reopening events were sent and received (authorised or in processing): "AB"
    };
    struct ResultadoReabertura {
        Reabertura estado = Reabertura::ConfirmacaoNecessaria;
        ResumoTransmissao resumo;
    };
    // How the event rows of the apuração stand, for guidance.
    struct Pendencias {
        int emProcessamento = 0;       // events other than the closings in "P"
        int naoEnviados = 0;           // events other than the closings in "NE"
        int rejeitados = 0;            // of those, rejected by the authority and unchanged since
        int fechamentosPendentes = 0;  // closings in "NE"
        int tentativasSemResposta = 0; // sends whose answer never came
    };

    explicit ApuracaoWorkflow(TReinfApuracao& reinf);

    // The apuração's situation ("AB", "FE", "EV", "PR"); throws "Apuração <id> não encontrada." when missing.
    std::string situacao() const;
    // The key of the apuração of event row pIdEvento; throws "Evento <id> não encontrado." when missing.
    static double apuracaoDoEvento(db::Database& database, double pIdEvento);

    // Computes the given families from the ERP's documents (R-2010, R-2055, R-4010, R-4020) in one transaction.
    // Only while the apuração is open and its series is not closed at the authority; rows of authorised events
    // and their lines are never recomputed (they are withdrawn with an exclusion first).
    void apurar(const std::vector<EnumTipoEvento>& pFamilias);
    // "AB" -> "FE": the computations of the closing, then a check that every pending document of the month
    // would pass (built, signed and validated, nothing sent), then the closing user and date, all in one
    // transaction. Refused when the apuração is not open, while a reopening sent to the authority is not yet
    // authorised, and when a document would not pass (every blocking event listed).
    void fechar();
    // "FE" -> "AB" (server reopening, nothing sent); "EV" (or "AB" with a reopening still to be sent again) ->
    // the reopening R-2098 and R-4099 computed once, committed, sent; "AB" when the authority received them.
    // Without confirmation an apuração whose reopening goes to the authority returns ConfirmacaoNecessaria and
    // nothing is done. A reopening refused or rejected throws with the authority's reasons; its rows stay to be
    // sent again by the next reopening.
    ResultadoReabertura reabrir(bool pConfirmado, const Andamento& pAndamento = {});
    // The question a face asks before a reopening that goes to the authority.
    static const char* perguntaReabertura();
    // Sends a closed apuração ("FE", or "PR" to send a closing again): what is pending, in the fixed order, then
    // the closings. A rejected event whose document did not change since is not sent again unless
    // pReenviarRejeitados. The situation becomes "EV" or "PR" from the closings.
    ResumoTransmissao enviar(const Andamento& pAndamento = {}, bool pReenviarRejeitados = false);
    // Settles sends without answer, then consults every row in processing (events, closings, reopening rows) by
    // its protocol; the situation moves forward from the closings. Throws on the first consultation that fails
    // (rows consulted before keep their outcome). With pTipo only the rows of that type ("R2010") in processing
    // are consulted (the sends without answer are settled all the same).
    ResumoTransmissao consultar(const Andamento& pAndamento = {}, const std::string& pTipo = {});
    // Withdraws the authorised event pIdEvento with an R-9000: prepared and committed, then sent. Only while the
    // apuração is open and the event's series is not closed at the authority. An exclusion received by the
    // authority is never undone locally; it frees the event's lines as soon as it is authorised.
    ResumoTransmissao excluir(double pIdEvento, const Andamento& pAndamento = {});

    Pendencias pendencias() const;

    // Either negative -> -1; both 0 -> 0; either 1 -> 1; either 2 -> 2; otherwise -1.
    static int resultadoCombinado(int pStatus1, int pStatus2);
    // Situation of the latest row of that closing type (for R-4099 the latest closing, not a reopening):
    // 0 authorised, 1 not sent (or no row), 2 in processing.
    static int situacaoUltimoFechamento(db::Database& database, EnumTipoEvento pEvento, double pIdApuracao);
    // 0 -> "EV", 2 -> "PR" with the database user and the date (today when zero); other results change nothing.
    static void registrarTransmissao(db::Database& database, double pIdApuracao, int pResultado,
                                     const db::DateTime& pDataTransmissao);

private:
    // Runs the steps of a send or consultation, then keeps the outcomes and the situation in the summary; the
    // situation moves forward from what was recorded also when a step fails.
    void executar(ResumoTransmissao& pResumo, RemessaEventos& pRemessa, const std::function<void()>& pPassos) const;
    // The situation after an operation, moved forward only, written into the summary.
    void atualizarSituacao(ResumoTransmissao& pResumo) const;

    TReinfApuracao& reinf_;
};

} // namespace kalvo::reinf
