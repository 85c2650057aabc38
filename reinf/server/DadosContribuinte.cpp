/*
 * Decides within one transaction whether an apuração needs a new R-1000 event. It clears the
 * unsent ones, stops if one is in processing, then finds the reference apuração and compares its
 * registration data and validity with the current ones. The comparison works by column position,
 * so the field list, the select built from it and the index arithmetic must change together.
 */
#include "reinf/server/DadosContribuinte.h"

#include "db/TransactionGuard.h"
#include "reinf/server/ApuracaoReinf.h"
#include "reinf/server/EventoReinf.h"

#include <array>
#include <string>

namespace kalvo::reinf {

using db::Value;

namespace {

const std::array<const char*, 10> kCamposCadastro = {
    "classificacao_tributaria", "indicativo_escrituracao_ecd", "indicativo_desoneracao_folha",
    "possui_acordo_isencao_multa", "situacao_pessoa_juridica", "contato_nome", "contato_cpf",
    "contato_tel_fixo", "contato_tel_celular", "contato_email"};

// Drops the time of day and turns null into an empty text, so two open-ended validities compare
// equal.
std::string textoData(const Value& v) {
    return v.isNull() ? std::string() : v.asDateTime().toDateString();
}

db::ResultSet lerApuracao(db::Database& db, double id) {
    std::string colunas;
    for (const char* c : kCamposCadastro) colunas += std::string(c) + ", ";
    return db.execute("select " + colunas +
                          "validade_inicial_contribuinte, validade_final_contribuinte,\n"
                          "       validade_inicial_autorizada, validade_final_autorizada, data_alteracao\n"
                          "  from kalvo_fis.reinf_apuracao where id_reinf_apuracao = :id",
                      {{"id", id}});
}

} // namespace

void DadosContribuinte::apurar(db::Database& db, const db::ProcParams& params) {
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());
    EventoReinf::excluirNaoEnviados(db, apuracao.id(), "R1000");

    auto pendentes = db.execute("select count(*) from kalvo_fis.reinf_evento\n"
                                " where id_reinf_apuracao = :id and tipo_evento = 'R1000' and situacao_rfb = 'P'",
                                {{"id", apuracao.id()}});
    // Commits although nothing is created, so that the deletion of the unsent rows stands.
    if (pendentes.rows.front()[0].asDouble() > 0) {
        tx.commit();
        return;
    }

    // The limit includes this apuração, so its own authorised R-1000 takes precedence: with
    // authorised ones in 3, 5 and 9, apuração 7 gets 5 and apuração 9 gets itself. max() returns
    // one row even without a match, holding null.
    auto referencia = db.execute(
        "select max(a.id_reinf_apuracao)\n"
        "  from kalvo_fis.reinf_apuracao a, kalvo_fis.empresa em\n"
        " where em.codigo_empresa = a.codigo_empresa\n"
        "   and substr(so_cnpj(em.cgc),1,8) = :raiz_cnpj\n"
        "   and a.id_reinf_apuracao <= :id\n"
        "   and exists (select 1 from kalvo_fis.reinf_evento e\n"
        "                where e.id_reinf_apuracao = a.id_reinf_apuracao\n"
        "                  and e.tipo_evento = 'R1000' and e.situacao_rfb = 'A')",
        {{"raiz_cnpj", Value(apuracao.raizCnpj())}, {"id", apuracao.id()}});
    const Value& idReferencia = referencia.rows.front()[0];

    bool necessario = idReferencia.isNull();
    if (!necessario) {
        // auto copies the row; a reference would dangle once the temporary result set is gone.
        auto atual = lerApuracao(db, apuracao.id()).rows.front();
        auto ref = lerApuracao(db, idReferencia.asDouble()).rows.front();
        const std::size_t n = kCamposCadastro.size();
        for (std::size_t i = 0; i < n && !necessario; ++i)
            necessario = atual[i].asString() != ref[i].asString();
        // The validity the tax authority holds: the accepted one, or the declared one when none was recorded.
        const bool aceita = !ref[n + 2].isNull();
        // With n = 10, positions 10 and 11 are the declared validity, 12 and 13 the accepted one,
        // 14 data_alteracao. The accepted start alone picks the pair, so a null accepted end
        // counts as open-ended instead of falling back to the declared end.
        const Value& inicioRef = aceita ? ref[n + 2] : ref[n];
        const Value& fimRef = aceita ? ref[n + 3] : ref[n + 1];
        necessario = necessario || textoData(atual[n]) != textoData(inicioRef) ||
                     textoData(atual[n + 1]) != textoData(fimRef);
        // Here the ten fields were compared with themselves and cannot differ, so an edit to them
        // shows only through data_alteracao. A change at exactly the transmission time does not
        // count as later.
        if (!necessario && idReferencia.asDouble() == apuracao.id() && !atual[n + 4].isNull()) {
            auto envio = db.execute("select max(data_transmissao) from kalvo_fis.reinf_evento\n"
                                    " where id_reinf_apuracao = :id and tipo_evento = 'R1000'\n"
                                    "   and situacao_rfb = 'A'",
                                    {{"id", apuracao.id()}});
            const Value& processado = envio.rows.front()[0];
            necessario = processado.isNull() || atual[n + 4].asDateTime() > processado.asDateTime();
        }
    }
    if (necessario) EventoReinf::criar(db, apuracao.id(), "R1000");
    tx.commit();
}

} // namespace kalvo::reinf
