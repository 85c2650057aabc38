#include "reinf/engine/ApuracaoWorkflow.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/TransactionGuard.h"
#include "db/Value.h"
#include "reinf/engine/TEvento2099.h"
#include "reinf/engine/TEvento4099.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TReinfApuracao.h"

#include <stdexcept>

namespace kalvo::reinf {

namespace {

std::string texto(const db::Value& v) { return v.isNull() ? std::string() : v.asString(); }

db::Database& banco() { return TGenericReinf::getInstance().database(); }

std::string textoId(double id) { return db::Value(id).asString(); }

// The later of the two processing dates (the R-4099 one only when strictly later).
db::DateTime maisRecente(const db::DateTime& d2099, const db::DateTime& d4099)
{
    return d4099 > d2099 ? d4099 : d2099;
}

void limparFechamento(db::Database& database, double id)
{
    db::Query q(database);
    q.setSql("UPDATE kalvo_fis.reinf_apuracao SET situacao = 'AB', usuario_fechamento = NULL, "
             "data_fechamento = NULL, usuario_transmissao = NULL, data_transmissao = NULL "
             "WHERE id_reinf_apuracao = :id");
    q.param("id") = id;
    q.execSql();
}

// The latest row of a closing type still in processing: its key and protocol.
struct FechamentoPendente {
    double id = 0;
    std::string protocolo;
    bool existe = false;
};

FechamentoPendente ultimoFechamentoEmProcessamento(db::Database& database, const char* tipo, double idApuracao)
{
    db::Query q(database);
    q.setSql("SELECT r.id_reinf_evento, r.numero_protocolo, r.situacao_rfb FROM kalvo_fis.reinf_evento r "
             "WHERE r.id_reinf_evento = (SELECT MAX(x.id_reinf_evento) FROM kalvo_fis.reinf_evento x "
             "WHERE x.id_reinf_apuracao = :id AND x.tipo_evento = :tipo)");
    q.param("id") = idApuracao;
    q.param("tipo") = std::string(tipo);
    q.open();
    FechamentoPendente f;
    if (q.eof() || q.field("situacao_rfb").asString() != "P")
        return f;
    f.existe = true;
    f.id = q.field("id_reinf_evento").asDouble();
    f.protocolo = texto(q.field("numero_protocolo"));
    return f;
}

} // namespace

ApuracaoWorkflow::ApuracaoWorkflow(TReinfApuracao& reinf) : reinf_(reinf) {}

std::string ApuracaoWorkflow::situacao() const
{
    db::Query q(banco());
    q.setSql("SELECT situacao FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = :id");
    q.param("id") = reinf_.idApuracaoReinf();
    q.open();
    if (q.eof())
        throw std::runtime_error("Apuração " + textoId(reinf_.idApuracaoReinf()) + " não encontrada.");
    return q.field("situacao").asString();
}

void ApuracaoWorkflow::fechar()
{
    db::Database& database = banco();
    const std::string atual = situacao();
    if (atual != "AB")
        throw std::runtime_error("Somente uma apuração aberta pode ser fechada (situação atual: " + atual + ").");
    // One transaction: when any computation fails, none of the events written before it and not the
    // situation change remain.
    db::TransactionGuard transacao(database);
    reinf_.gerarDadosContribuinteReinf();
    reinf_.gerarProcessosJudiciais();
    reinf_.gerarComercializacaoProducao();
    reinf_.GerarPagamentosCreditosNaoIdentificados();
    reinf_.GerarRetencaRecebimento();
    reinf_.gerarCPRB();
    reinf_.gerarFechamento();
    reinf_.gerarFechamento4099();
    db::Query q(database);
    q.setSql("UPDATE kalvo_fis.reinf_apuracao SET situacao = 'FE', usuario_fechamento = :usuario, "
             "data_fechamento = :data WHERE id_reinf_apuracao = :id");
    q.param("usuario") = db::SharedRoutines::DatabaseUser(database);
    q.param("data") = db::SharedRoutines::ServerDateTime(database);
    q.param("id") = reinf_.idApuracaoReinf();
    q.execSql();
    transacao.commit();
}

void ApuracaoWorkflow::reabrir(bool confirmado)
{
    db::Database& database = banco();
    const std::string atual = situacao();
    if (atual == "FE") {
        db::TransactionGuard transacao(database);
        reinf_.reabrirApuracao();
        limparFechamento(database, reinf_.idApuracaoReinf());
        transacao.commit();
        return;
    }
    if (atual == "EV") {
        if (!confirmado)
            throw std::runtime_error("ATENÇÃO! O Reinf deste período já foi enviado a Receita, este processo irá "
                                     "realizar a reabertura do Reinf na Receita\rDeseja Continuar?");
        {
            // The reopening events sent to the authority are committed at once, before the row changes.
            db::TransactionGuard transacao(database);
            reinf_.reabrirReinf();
            transacao.commit();
        }
        db::TransactionGuard transacao(database);
        limparFechamento(database, reinf_.idApuracaoReinf());
        transacao.commit();
        return;
    }
    throw std::runtime_error("Somente uma apuração fechada ou enviada pode ser reaberta (situação atual: " + atual +
                             ").");
}

int ApuracaoWorkflow::enviar()
{
    reinf_.enviarApuracao();
    // When only one closing answered this time, the other (not pending: authorised, in processing or held
    // back by an earlier send, as when only this one had been refused) counts by its latest row; otherwise a
    // month completed by its second send would never leave "FE". Neither answering changes nothing.
    db::Database& database = banco();
    const double id = reinf_.idApuracaoReinf();
    int s1 = reinf_.Evento2099().Status();
    int s2 = reinf_.Evento4099().Status();
    if (s1 < 0 && s2 >= 0)
        s1 = situacaoUltimoFechamento(database, teR2099, id);
    else if (s2 < 0 && s1 >= 0)
        s2 = situacaoUltimoFechamento(database, teR4099, id);
    const int resultado = resultadoCombinado(s1, s2);
    registrarTransmissao(database, id, resultado,
                         maisRecente(reinf_.Evento2099().DataTransmissao(), reinf_.Evento4099().DataTransmissao()));
    return resultado;
}

int ApuracaoWorkflow::consultar()
{
    db::Database& database = banco();
    const double id = reinf_.idApuracaoReinf();
    // Events other than the closings still in processing are consulted first: the closings' outcome
    // depends on them.
    {
        db::Query q(database);
        q.setSql("SELECT id_reinf_evento, numero_protocolo FROM kalvo_fis.reinf_evento "
                 "WHERE id_reinf_apuracao = :id AND situacao_rfb = 'P' AND tipo_evento NOT IN ('R2099', 'R4099') "
                 "AND numero_protocolo IS NOT NULL ORDER BY id_reinf_evento");
        q.param("id") = id;
        q.open();
        for (; !q.eof(); q.next())
            reinf_.consultarRegistro(q.field("numero_protocolo").asString(), q.field("id_reinf_evento").asDouble());
    }
    int resultado = -1;
    for (const char* tipo : {"R2099", "R4099"}) {
        const FechamentoPendente f = ultimoFechamentoEmProcessamento(database, tipo, id);
        if (!f.existe)
            continue;
        if (f.protocolo.empty())
            throw std::runtime_error("Não foi encontrado o número de protocolo do fechamento atual. Favor consultar "
                                     "o administrador do sistema.");
        int proprio = -1;
        int outro = 1;
        db::DateTime data{};
        if (std::string(tipo) == "R2099") {
            reinf_.consultarFechamento(f.protocolo, f.id);
            proprio = reinf_.Evento2099().Status();
            data = reinf_.Evento2099().DataTransmissao();
            outro = situacaoUltimoFechamento(database, teR4099, id);
        } else {
            reinf_.consultarFechamento4099(f.protocolo, f.id);
            proprio = reinf_.Evento4099().Status();
            data = reinf_.Evento4099().DataTransmissao();
            outro = situacaoUltimoFechamento(database, teR2099, id);
        }
        resultado = resultadoCombinado(proprio, outro);
        registrarTransmissao(database, id, resultado, resultado < 0 ? db::DateTime{} : data);
    }
    return resultado;
}

int ApuracaoWorkflow::resultadoCombinado(int pStatus1, int pStatus2)
{
    if (pStatus1 < 0 || pStatus2 < 0)
        return -1;
    if (pStatus1 + pStatus2 == 0)
        return 0;
    if (pStatus1 == 1 || pStatus2 == 1)
        return 1;
    if (pStatus1 == 2 || pStatus2 == 2)
        return 2;
    return -1;
}

int ApuracaoWorkflow::situacaoUltimoFechamento(db::Database& database, EnumTipoEvento pEvento, double pIdApuracao)
{
    const std::string tipo = (pEvento == teR2099 || pEvento == teR4099) ? TGenericReinf::tipoEventoStr(pEvento)
                                                                         : std::string();
    db::Query q(database);
    q.setSql("SELECT CASE r.situacao_rfb WHEN 'A' THEN 0 WHEN 'NE' THEN 1 ELSE 2 END AS status "
             "FROM kalvo_fis.reinf_evento r WHERE r.id_reinf_evento IN "
             "(SELECT MAX(x.id_reinf_evento) FROM kalvo_fis.reinf_evento x "
             "WHERE x.id_reinf_apuracao = :p_id_reinf_apuracao AND x.tipo_evento = :p_evento)");
    q.param("p_id_reinf_apuracao") = pIdApuracao;
    q.param("p_evento") = tipo;
    q.open();
    if (q.eof())
        return 1;
    return static_cast<int>(q.field("status").asDouble());
}

void ApuracaoWorkflow::registrarTransmissao(db::Database& database, double pIdApuracao, int pResultado,
                                            const db::DateTime& pDataTransmissao)
{
    if (pResultado != 0 && pResultado != 2)
        return;
    const db::DateTime data = pDataTransmissao.isZero() ? db::DateTime::today() : pDataTransmissao;
    db::Query q(database);
    q.setSql("UPDATE kalvo_fis.reinf_apuracao SET situacao = :situacao, usuario_transmissao = :usuario, "
             "data_transmissao = :data WHERE id_reinf_apuracao = :id");
    q.param("situacao") = std::string(pResultado == 0 ? "EV" : "PR");
    q.param("usuario") = db::SharedRoutines::DatabaseUser(database);
    q.param("data") = data;
    q.param("id") = pIdApuracao;
    q.execSql();
}

} // namespace kalvo::reinf
