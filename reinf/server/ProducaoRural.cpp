/*
 * Totals the rural purchase invoices of a competência in memory, then writes them as an event, a
 * line per establishment and producer, and a row per type of acquisition. Replaceable lines are
 * deleted first, so they do not count as already reported. Invoices and reported producers are
 * read next, and both are reduced to the same key of establishment and normalised inscription. No
 * new row is inserted until the invoices have been read and their types checked, and the commit
 * comes last.
 */
#include "reinf/server/ProducaoRural.h"

#include "db/DatabaseError.h"
#include "db/TransactionGuard.h"
#include "reinf/documents/Cnpj.h"
#include "reinf/server/ApuracaoReinf.h"
#include "reinf/server/EventoReinf.h"

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace kalvo::reinf {

using db::Value;

namespace {

// Rounds to two decimals, halves away from zero. It is applied to finished totals, not to single
// invoices: 10.004 + 10.004 becomes 20.01, whereas rounding each first would give 20.00.
double centavos(double valor) {
    return std::round(valor * 100.0) / 100.0;
}

// Running totals of one type of acquisition. The zero defaults matter because the map creates an
// entry on first access and the sums start from it.
struct Aquisicao {
    double bruto = 0, contribuicao = 0, gilrat = 0, senar = 0;
    bool opcaoFolha = false;
};

} // namespace

void ProducaoRural::apurar(db::Database& db, const db::ProcParams& params) {
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());
    const db::Params chave{{"id", apuracao.id()}};
    // Each of the three deletes evaluates this subquery again, so the lines and their events must
    // still be there when it runs. That sets the order: process rows, acquisitions, lines and
    // finally events. If the events went first, a line still pointing to one would match neither
    // branch and would stay.
    const std::string livres =
        "select r.id_reinf_2055 from kalvo_fis.reinf_2055 r\n"
        " where r.id_reinf_apuracao = :id\n"
        "   and (r.id_reinf_evento is null\n"
        "        or r.id_reinf_evento in (select e.id_reinf_evento from kalvo_fis.reinf_evento e\n"
        "                                  where e.id_reinf_apuracao = :id and e.tipo_evento = 'R2055'\n"
        "                                    and e.situacao_rfb = 'NE'))";
    db.execute("delete from kalvo_fis.reinf_2055_processo where id_reinf_2055_aquisicao in\n"
               " (select q.id_reinf_2055_aquisicao from kalvo_fis.reinf_2055_aquisicao q\n"
               "   where q.id_reinf_2055 in (" + livres + "))",
               chave);
    db.execute("delete from kalvo_fis.reinf_2055_aquisicao where id_reinf_2055 in (" + livres + ")", chave);
    db.execute("delete from kalvo_fis.reinf_2055 where id_reinf_2055 in (" + livres + ")", chave);
    EventoReinf::excluirNaoEnviados(db, apuracao.id(), "R2055");

    // The period includes inicio and excludes fim: with 1 March and 1 April, an invoice of 31
    // March counts and one of 1 April does not.
    db::Params filtro = apuracao.parametrosCompetencia(db);
    // The supplier's own cgc is used only when the linked entity gives no cpf_cnpj. The sort also
    // fixes which spelling of an inscription is met first, and that is the one kept below.
    auto notas = db.execute(
        "select ne.codigo_empresa, coalesce(ent.cpf_cnpj, f.cgc) inscricao,\n"
        "       ne.rural_indicativo_aquisicao, ne.valor_total, ne.rural_valor_contribuicao, ne.rural_valor_gilrat,\n"
        "       ne.rural_valor_senar, f.opcao_contribuicao_folha, ne.nota_entrada\n"
        "  from kalvo_mat.nota_entrada ne\n"
        "  join kalvo_fis.empresa em on em.codigo_empresa = ne.codigo_empresa\n"
        "  join kalvo_mat.fornecedor f on f.codigo_fornecedor = ne.codigo_fornecedor\n"
        "  left join kalvo_ven.entidade ent on ent.id_entidade = f.id_entidade\n"
        " where ne.rural_indicativo_aquisicao is not null\n"
        "   and substr(so_cnpj(em.cgc),1,8) = :raiz_cnpj\n"
        "   and ne.data_emissao >= :inicio and ne.data_emissao < :fim\n"
        " order by ne.codigo_empresa, inscricao, ne.rural_indicativo_aquisicao, ne.sequencial_nota_entrada",
        filtro);
    // Lines of another apuração block the producer whatever the state of their event, while lines
    // of this one block only in 'A' or 'P'.
    auto reportados = db.execute(
        "select r.codigo_empresa, r.numero_inscricao from kalvo_fis.reinf_2055 r\n"
        "  join kalvo_fis.reinf_apuracao a on a.id_reinf_apuracao = r.id_reinf_apuracao\n"
        " where (r.id_reinf_apuracao = :id\n"
        "        and r.id_reinf_evento in (select e.id_reinf_evento from kalvo_fis.reinf_evento e\n"
        "                                   where e.situacao_rfb in ('A','P')))\n"
        "    or (r.id_reinf_apuracao <> :id and a.data_inicial >= :inicio and a.data_inicial < :fim)",
        {{"id", apuracao.id()}, {"inicio", filtro["inicio"]}, {"fim", filtro["fim"]}});

    using Produtor = std::pair<double, std::string>; // establishment, inscription (CPF or CNPJ, letters kept)
    // Used as a set: only the presence of a key is tested.
    std::map<Produtor, bool> jaReportado;
    for (const auto& r : reportados.rows) jaReportado[{r[0].asDouble(), Cnpj::normalizar(r[1].asString())}] = true;

    std::map<Produtor, std::map<int, Aquisicao>> producao;
    std::map<Produtor, std::string> inscricaoCadastrada; // as the registration writes it, for the screen's look-up
    for (const auto& r : notas.rows) {
        const int tipo = static_cast<int>(r[2].asInt64());
        // The type is checked before the already reported test, so an invalid one stops the run
        // even for a producer that would be skipped.
        if (tipo < 1 || tipo > 7)
            throw db::DatabaseError("Nota de entrada " + r[8].asString() + ": tipo de aquisição de produção rural " +
                                    r[2].asString() + " inválido (deve ser de 1 a 7).");
        Produtor p{r[0].asDouble(), Cnpj::normalizar(r[1].asString())};
        // emplace keeps the first spelling met for a producer; later invoices do not replace it.
        inscricaoCadastrada.emplace(p, r[1].asString());
        if (jaReportado.count(p)) continue;
        Aquisicao& a = producao[p][tipo];
        a.bruto += r[3].asDouble();
        a.contribuicao += r[4].asDouble();
        a.gilrat += r[5].asDouble();
        a.senar += r[6].asDouble();
        // Suppliers sharing an inscription fall into the same total, and a single 'S' among them
        // sets the option for that type of acquisition.
        a.opcaoFolha = a.opcaoFolha || r[7].asString() == "S";
    }

    // Skipped producers never got an entry in producao, so no event without acquisitions is
    // created for them.
    for (const auto& [produtor, aquisicoes] : producao) {
        const double idEvento = EventoReinf::criar(db, apuracao.id(), "R2055");
        const double id2055 = db.nextSequenceValue("kalvo_fis.sq_reinf_2055");
        // The type comes from the length of the normalised key, 11 characters giving 2 and other
        // lengths 1, while the number written is the registered spelling. The at() finds its key
        // because the reading loop stores the spelling before it adds to producao.
        db.execute("insert into kalvo_fis.reinf_2055\n"
                   "  (id_reinf_2055, id_reinf_apuracao, id_reinf_evento, codigo_empresa, tipo_inscricao,\n"
                   "   numero_inscricao)\n"
                   "values (:id, :id_apuracao, :evento, :empresa, :tipo_inscricao, :inscricao)",
                   {{"id", id2055},
                    {"id_apuracao", apuracao.id()},
                    {"evento", idEvento},
                    {"empresa", produtor.first},
                    {"tipo_inscricao", produtor.second.size() == 11 ? 2.0 : 1.0},
                    {"inscricao", Value(inscricaoCadastrada.at(produtor))}});
        for (const auto& [tipo, a] : aquisicoes) {
            // The option is written as 'S' or null, never as 'N'.
            db.execute("insert into kalvo_fis.reinf_2055_aquisicao\n"
                       "  (id_reinf_2055_aquisicao, id_reinf_2055, ind_aquisicao, indopccp, valor_receita_bruta,\n"
                       "   valor_contribuicao, valor_contribuicao_gilrat, valor_contribuicao_senar)\n"
                       "values (:id, :id_2055, :tipo, :opcao, :bruto, :contribuicao, :gilrat, :senar)",
                       {{"id", db.nextSequenceValue("kalvo_fis.sq_reinf_2055_aquisicao")},
                        {"id_2055", id2055},
                        {"tipo", tipo},
                        {"opcao", a.opcaoFolha ? Value("S") : Value::null()},
                        {"bruto", centavos(a.bruto)},
                        {"contribuicao", centavos(a.contribuicao)},
                        {"gilrat", centavos(a.gilrat)},
                        {"senar", centavos(a.senar)}});
        }
    }
    tx.commit();
}

} // namespace kalvo::reinf
