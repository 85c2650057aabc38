/*
 * Rebuilds the R-4010 or R-4020 lines of an apuração from the taxes withheld on supplier invoices
 * and ties them to new unsent events. apurar() saves what the user gave to the replaceable lines,
 * deletes them and their events, and selects the invoice taxes not yet on a line. A first pass
 * over these counts lines and reserves events and keys; a second settles each line's nature, then
 * its amounts, and queues the row. Both passes must skip the same rows. The work runs in one
 * transaction that commits after the last batch is sent.
 */
#include "reinf/server/PagamentosRetidos.h"

#include "db/DatabaseError.h"
#include "db/TransactionGuard.h"
#include "reinf/server/ApuracaoReinf.h"
#include "reinf/server/EventoReinf.h"
#include "reinf/server/NaturezaRendimento.h"
#include "reinf/server/InsercaoEmLote.h"
#include "reinf/server/ReservaChaves.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kalvo::reinf {

using db::Value;

namespace {

// Holds what differs between the two kinds of beneficiary, so that apurar() has one flow.
// tipoPessoa selects suppliers in the main query and declarante filters natures in
// naturezaUnica(), so both must describe the same kind of person.
struct Familia {
    std::string tipoEvento;
    std::string tabela;
    std::string chave;
    std::string sequencia;
    std::string tipoPessoa;  // 'F' or 'J'
    std::string declarante;  // "PF" or "PJ"
};

Familia familia(PagamentosRetidos::Beneficiario b) {
    if (b == PagamentosRetidos::Beneficiario::PessoaFisica)
        return {"R4010", "kalvo_fis.reinf_4010", "id_reinf_4010", "kalvo_fis.sq_reinf_4010", "F", "PF"};
    return {"R4020", "kalvo_fis.reinf_4020", "id_reinf_4020", "kalvo_fis.sq_reinf_4020", "J", "PJ"};
}

bool contem(const std::string& texto, const char* parte) {
    return texto.find(parte) != std::string::npos;
}

std::string maiusculas(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Null is tested first, so asString() runs on a real value. Text made of spaces counts as empty; a
// tab counts as content.
bool vazio(const Value& v) {
    return v.isNull() || v.asString().find_first_not_of(' ') == std::string::npos;
}

// The amounts of a line that has no nature yet: the tax withheld, in the pair its type names.
NaturezaRendimento::Valores valoresDoImposto(PagamentosRetidos::Beneficiario b, const std::string& descricao,
                                             double base, double valor) {
    NaturezaRendimento::Valores v;
    const bool impostoRenda = contem(descricao, "IR");
    // An individual's line has a single pair, filled without testing the description, because
    // apurar() has by then skipped the taxes without IR.
    if (b == PagamentosRetidos::Beneficiario::PessoaFisica) {
        v.rendimentoTributavel = base;
        v.valorIr = valor;
        return v;
    }
    const bool csll = contem(descricao, "CSLL");
    const bool cofins = contem(descricao, "COFINS");
    const bool pisPasep = contem(descricao, "PIS") || contem(descricao, "PASEP");
    // CSLL with Cofins or PIS/Pasep is one amount for several taxes, so it goes to the aggregate
    // pair alone. "CSLL/COFINS/PIS" with base 1000 and tax 46.50 fills that pair and no other;
    // "IRRF" fills the income tax pair. The words are matched in upper case, so the caller must
    // pass the description converted.
    const bool agregado = csll && (cofins || pisPasep);
    auto par = [&](double& basePar, double& valorPar, bool aplica) {
        basePar = aplica ? base : 0.0;
        valorPar = aplica ? valor : 0.0;
    };
    par(v.baseIr, v.valorIr, impostoRenda && !agregado);
    par(v.baseAgregado, v.valorAgregado, agregado);
    par(v.baseCsll, v.valorCsll, csll && !agregado);
    par(v.baseCofins, v.valorCofins, cofins && !agregado);
    par(v.basePisPasep, v.valorPisPasep, pisPasep && !agregado);
    return v;
}

// What the user gave to a line, kept across recomputations.
struct Revisao {
    Value natureza;
    Value dataEncerramento;
    Value observacao;
};

// The only active nature the tax type admits for this kind of beneficiary, or null.
Value naturezaUnica(db::Database& db, double tipoImposto, const std::string& declarante,
                    std::map<double, Value>& cache) {
    // Keyed by tax type alone, which holds because declarante does not change within a run. Null
    // results are kept too, so a type without a sole nature is queried once.
    auto it = cache.find(tipoImposto);
    if (it != cache.end()) return it->second;
    // A nature with a null declarante counts as 'A' and is accepted for both kinds of beneficiary.
    auto rs = db.execute("select nr.codigo_natureza_rendimento\n"
                         "  from kalvo_fis.natureza_rendimentos_impostos nri\n"
                         "  join kalvo_fis.natureza_rendimentos nr\n"
                         "    on nr.codigo_natureza_rendimento = nri.codigo_natureza_rendimento\n"
                         " where nri.codigo_tipo_imposto = :tipo and nr.ativa = 1\n"
                         "   and coalesce(nr.declarante, 'A') in ('A', :declarante)",
                         {{"tipo", tipoImposto}, {"declarante", Value(declarante)}});
    // Several candidates give null just as none does, since nothing here could choose between
    // them; the line then goes on without a nature.
    Value codigo = rs.rows.size() == 1 ? rs.rows.front()[0] : Value::null();
    cache.emplace(tipoImposto, codigo);
    return codigo;
}

} // namespace

void PagamentosRetidos::apurar(db::Database& db, const db::ProcParams& params, Beneficiario beneficiario) {
    const Familia f = familia(beneficiario);
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());

    // Lines to replace: untied, or tied to an unsent event of this apuração. Table names come from familia().
    const std::string livres =
        " where id_reinf_apuracao = :id\n"
        "   and (id_reinf_evento is null\n"
        "        or id_reinf_evento in (select e.id_reinf_evento from kalvo_fis.reinf_evento e\n"
        "                                where e.id_reinf_apuracao = :id and e.tipo_evento = :tipo\n"
        "                                  and e.situacao_rfb = 'NE'))";
    const db::Params chaveApuracao{{"id", apuracao.id()}, {"tipo", Value(f.tipoEvento)}};
    // Keyed by invoice and tax type, which identify a line across runs while its own key and event
    // are replaced. It has to be filled before the delete below.
    std::map<std::pair<double, double>, Revisao> revisoes;
    auto antigas = db.execute("select sequencial_nota_entrada, codigo_tipo_imposto, codigo_natureza_rendimento,\n"
                              "       data_encerramento, observacao from " + f.tabela + livres,
                              chaveApuracao);
    for (const auto& r : antigas.rows)
        revisoes[{r[0].asDouble(), r[1].asDouble()}] = Revisao{r[2], r[3], r[4]};
    // Lines go before events because the condition finds them through the unsent events. With the
    // events gone first, those lines would stay, and the "not exists" below would keep their taxes
    // out of the new run.
    db.execute("delete from " + f.tabela + livres, chaveApuracao);
    EventoReinf::excluirNaoEnviados(db, apuracao.id(), f.tipoEvento);

    db::Params filtro = apuracao.parametrosCompetencia(db);
    filtro["tipo_pessoa"] = Value(f.tipoPessoa);
    // The left join keeps a supplier without an entidade; its kind is then told by the document,
    // 11 digits meaning an individual. The date range includes :inicio and excludes :fim. The "not
    // exists" looks at the whole table, so a tax on a line that survived the delete, such as one
    // of a sent event, is not taken twice.
    auto impostos = db.execute(
        "select te.sequencial_nota_entrada, te.codigo_tipo_imposto, te.base_calculo, te.imposto_creditado,\n"
        "       ne.codigo_empresa, ne.codigo_fornecedor, ne.data_emissao, ne.valor_total, ti.descricao,\n"
        "       ent.id_entidade, f.codigo_natureza_rendimento\n"
        "  from kalvo_mat.tributacao_entrada te\n"
        "  join kalvo_fis.tipo_imposto ti on ti.codigo_tipo_imposto = te.codigo_tipo_imposto\n"
        "  join kalvo_mat.nota_entrada ne on ne.sequencial_nota_entrada = te.sequencial_nota_entrada\n"
        "  join kalvo_fis.empresa em on em.codigo_empresa = ne.codigo_empresa\n"
        "  join kalvo_mat.fornecedor f on f.codigo_fornecedor = ne.codigo_fornecedor\n"
        "  left join kalvo_ven.entidade ent on ent.id_entidade = f.id_entidade\n"
        " where ti.retencao_fonte = 1\n"
        "   and substr(so_cnpj(em.cgc),1,8) = :raiz_cnpj\n"
        "   and ne.data_emissao >= :inicio and ne.data_emissao < :fim\n"
        "   and (case when ent.tipo_entidade is not null then ent.tipo_entidade\n"
        "             when length(so_cnpj(f.cgc)) = 11 then 'F' else 'J' end) = :tipo_pessoa\n"
        "   and not exists (select 1 from " + f.tabela + " l\n"
        "                    where l.sequencial_nota_entrada = te.sequencial_nota_entrada\n"
        "                      and l.codigo_tipo_imposto = te.codigo_tipo_imposto)\n"
        " order by ne.codigo_fornecedor, ne.codigo_empresa, ne.data_emissao, ne.nota_entrada, te.codigo_tipo_imposto",
        filtro);

    const auto evento = beneficiario == Beneficiario::PessoaFisica ? NaturezaRendimento::Evento::R4010
                                                                   : NaturezaRendimento::Evento::R4020;
    NaturezaRendimento natureza(db);
    // A refusal depends on nature, tax type and event, and the event is fixed for the run, so one
    // answer per pair is enough.
    std::map<std::pair<std::string, double>, bool> usuaisAceitas; // (supplier's nature, tax type) -> accepted
    // Columns of the line table: the key, the columns every line has, then the amounts of the family.
    std::vector<std::string> colunas = {f.chave,
                                        "id_reinf_apuracao",
                                        "id_reinf_evento",
                                        "codigo_empresa",
                                        "codigo_tipo_imposto",
                                        "sequencial_nota_entrada",
                                        "data",
                                        "codigo_fornecedor",
                                        "codigo_natureza_rendimento",
                                        "valor_bruto",
                                        "data_encerramento",
                                        "observacao"};
    // The order must match the values put into the row at the end of the loop: adicionar() can
    // check their number, 14 for individuals and 22 otherwise, but not that a value stands under
    // its own column.
    if (beneficiario == Beneficiario::PessoaFisica)
        colunas.insert(colunas.end(), {"rendimento_tributavel", "valor_ir"});
    else
        colunas.insert(colunas.end(), {"base_ir", "valor_ir", "base_agregado", "valor_agregado", "base_csll",
                                       "valor_csll", "base_cofins", "valor_cofins", "base_pis_pasep",
                                       "valor_pis_pasep"});
    InsercaoEmLote linhas(db, f.tabela, colunas);

    // One event per (supplier, establishment), keyed in the order of its first line, all created at once; the
    // lines' keys are taken at once too, in line order.
    std::map<std::pair<double, double>, double> eventos; // (supplier, establishment) -> event
    std::vector<double> chaves;
    {
        // The map sorts by key, so this list keeps the order of first appearance. Rows for (9,1),
        // (9,1) and (9,2) give two events and three line keys.
        std::vector<std::pair<double, double>> ordem;
        std::size_t quantasLinhas = 0;
        for (const auto& r : impostos.rows) {
            // Must stay equal to the test in the writing loop. If fewer rows were counted here,
            // proximaChave would run past the end of chaves and eventos.at() could throw.
            if (beneficiario == Beneficiario::PessoaFisica && !contem(maiusculas(r[8].asString()), "IR")) continue;
            ++quantasLinhas;
            const std::pair<double, double> chave{r[5].asDouble(), r[4].asDouble()};
            // try_emplace() reports an insertion just for the first row of a pair; 0.0 holds the
            // place until the event ids are known.
            if (eventos.try_emplace(chave, 0.0).second) ordem.push_back(chave);
        }
        const auto ids = EventoReinf::criarVarios(db, apuracao.id(), f.tipoEvento, ordem.size());
        for (std::size_t i = 0; i < ordem.size(); ++i) eventos[ordem[i]] = ids[i];
        chaves = ReservaChaves::reservar(db, f.sequencia, quantasLinhas);
    }

    std::map<double, Value> naturezas;
    auto proximaChave = chaves.begin();
    for (const auto& r : impostos.rows) {
        const double notaEntrada = r[0].asDouble();
        const double tipoImposto = r[1].asDouble();
        const double base = r[2].asDouble();
        const double valor = r[3].asDouble();
        const double empresa = r[4].asDouble();
        const double fornecedor = r[5].asDouble();
        const std::string descricao = maiusculas(r[8].asString());
        if (beneficiario == Beneficiario::PessoaFisica && !contem(descricao, "IR")) continue;
        // Reached when the left join found no entidade. Events and keys are already taken by then,
        // but the throw comes ahead of commit().
        if (r[9].isNull())
            throw db::DatabaseError("O fornecedor " + r[5].asString() +
                                    " não tem cadastro de entidade com CPF/CNPJ: cadastre-o antes de apurar o " +
                                    EventoReinf::tipoLegivel(f.tipoEvento) + ".");

        // The nature is sought in order of precedence: the one saved from the earlier line, the
        // supplier's usual one if recusa() accepts it, then the sole one the tax type admits. A
        // later source is tried when the earlier ones left it empty.
        Revisao revisao;
        if (auto it = revisoes.find({notaEntrada, tipoImposto}); it != revisoes.end()) revisao = it->second;
        if (vazio(revisao.natureza) && !vazio(r[10])) {
            const std::string digitada = r[10].asString();
            const auto inicio = digitada.find_first_not_of(' ');
            // inicio is a valid position because vazio() has ruled out text made of spaces. For "
            // 12345 " it is 2, the last digit is at 6 and the length is 6 + 1 - 2 = 5.
            const std::string usual = digitada.substr(inicio, digitada.find_last_not_of(' ') + 1 - inicio);
            // Enters the pair as refused and asks recusa() just when it is new; later rows with
            // the same pair reuse the answer.
            auto [aceita, nova] = usuaisAceitas.try_emplace({usual, tipoImposto}, false);
            if (nova) aceita->second = natureza.recusa(evento, usual, tipoImposto).empty();
            if (aceita->second) revisao.natureza = Value(usual);
        }
        if (vazio(revisao.natureza)) revisao.natureza = naturezaUnica(db, tipoImposto, f.declarante, naturezas);
        // Without a nature the amounts come from this row. With one, calcular() reads the
        // invoice's taxes again, and on R-4010 it may settle on a tax other than this row's.
        const NaturezaRendimento::Valores v =
            vazio(revisao.natureza) ? valoresDoImposto(beneficiario, descricao, base, valor)
                                    : natureza.calcular(evento, revisao.natureza.asString(), notaEntrada, tipoImposto);

        std::vector<Value> linha;
        linha.reserve(colunas.size());
        // The iterator advances once per written row, which hands out the reserved keys in line
        // order.
        linha.insert(linha.end(), {*proximaChave++, apuracao.id(), eventos.at({fornecedor, empresa}), empresa,
                                   tipoImposto, notaEntrada, r[6], fornecedor, revisao.natureza, r[7].asDouble(),
                                   revisao.dataEncerramento, revisao.observacao});
        if (beneficiario == Beneficiario::PessoaFisica)
            linha.insert(linha.end(), {v.rendimentoTributavel, v.valorIr});
        else
            linha.insert(linha.end(), {v.baseIr, v.valorIr, v.baseAgregado, v.valorAgregado, v.baseCsll, v.valorCsll,
                                       v.baseCofins, v.valorCofins, v.basePisPasep, v.valorPisPasep});
        linhas.adicionar(std::move(linha));
    }
    // Sends the last, partly filled batch. Without this call the commit would go through with
    // those rows missing, as the destructor does not send them.
    linhas.concluir();
    tx.commit();
}

} // namespace kalvo::reinf
