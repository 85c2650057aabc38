#pragma once

#include "db/Query.h"
#include "db/Value.h"
#include "reinf/documents/TEventos.h"
#include "reinf/documents/TReinfEvento.h"
#include "reinf/engine/U_ReinfConstants.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace kalvo::reinf {

// What the event classes share: the package call of their computations and exclusions, the statement pieces of the common header of every document, and the
// conversion of the columns of a loader statement into document values.
//
// The common header columns (selected by every loader over reinf_apuracao a, reinf_evento e, empresa em):
//   id, ind_Retif, per_Apur, proc_emi, ver_proc, tp_insc, nr_insc, tp_amb (tp_amb is not used: the
//   environment comes from the transmitter's configuration).
// Conversions never throw for a null column (null gives 0, an empty text or a zero date); a position outside
// an enumeration's list throws the document model's Portuguese error.
class LeitorEvento {
public:
    // The select-list of the common header, for the aliases above.
    static std::string colunasCabecalho();

    // Runs KALVO_FIS.PKG_REINF_APURACAO.<procedimento> with P_ID_REINF_APURACAO and, when idEvento is not
    // null, P_ID_REINF_EVENTO (both floating-point). Nothing is read back; the package's errors propagate.
    static void executarPacote(const std::string& procedimento, double idApuracao, const db::Value& idEvento = {});

    // A new statement on the module's database (TGenericReinf's), with the given text; the caller owns it.
    static std::unique_ptr<db::Query> consulta(const std::string& sql);

    // Fills ideEvento (indRetif, perApur, procEmi, verProc) and ideContri (tpInsc, nrInsc) and Sequencial
    // from the current row.
    static void cabecalhoPeriodico(TReinfEvento& evento, TReinfEvento::TIdeEvento2& ide, const db::Query& q);
    // The same for the table events (no indRetif, no perApur).
    static void cabecalhoTabela(TReinfEvento& evento, TReinfEvento::TIdeEvento& ide, const db::Query& q);
    // The same for the closing and reopening events (R-2098, R-2099, R-4099): perApur without indRetif.
    static void cabecalhoFechamento(TReinfEvento& evento, TReinfEvento::TIdeEvento2& ide, const db::Query& q);
    // ideRespInf of a closing from the apuração's contato_nome, contato_cpf, contato_tel_celular, contato_email.
    static void responsavel(TReinfEvento::TideRespInf& resp, const db::Query& q);

    // The keys an event row's loader reads, for loading the document of that one row: `sql` (which filters on
    // :id_reinf_evento) opened for idEvento; eof when the row has no lines (or is not pending, when `sql` says so).
    static std::unique_ptr<db::Query> chavesDoEvento(const std::string& sql, double idEvento);

    static std::string texto(const db::Value& v);
    static int inteiro(const db::Value& v);
    static long long inteiroLongo(const db::Value& v);
    static double valor(const db::Value& v);
    // "yyyy-mm" of a date column; empty for null.
    static std::string competencia(const db::Value& v);
    // The date of a date column; a zero date for null.
    static std::chrono::year_month_day data(const db::Value& v);
    // Digits of a CNPJ left-padded with zeros to 14.
    static std::string cnpj14(const std::string& digitos);

    // Operation of a table event: 0 inclusion, 1 alteration, 2 exclusion; null reads as inclusion. Another
    // value throws a Portuguese error.
    static TModoLancamento modoLancamento(const db::Value& v);

    // The enumerator at position `posicao` of E's list; null reads as position 0.
    template <typename E>
    static E posicao(const db::Value& v) {
        return fromPosition<E>(inteiro(v));
    }
};

} // namespace kalvo::reinf
