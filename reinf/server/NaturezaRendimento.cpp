/*
 * Decides whether a nature of income may stand on an R-4010 or R-4020 line, works out the amounts
 * that follow from it and stores both. definir() drives the whole path: it loads the line with its
 * event and apuração, refuses a line that can no longer change, asks recusa() about a non-empty
 * code, takes the amounts from calcular() and updates the line in one transaction. calcular()
 * picks the rule of the event; both rules read the taxes recorded for the invoice and return zeros
 * when nothing qualifies. The object holds no state beyond the database reference, so the checks
 * and computations can also be called alone.
 */
#include "reinf/server/NaturezaRendimento.h"

#include "db/DatabaseError.h"
#include "db/DateTime.h"
#include "db/TransactionGuard.h"
#include "reinf/server/EventoReinf.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kalvo::reinf {

using db::Value;

namespace {

// The one code with exceptions in recusa(): it needs no link to the tax type, and on R-4010 it
// passes even when declared PJ.
const char* const kNatureza12052 = "12052";

// Changes ASCII letters only and leaves other bytes, such as those of accented characters, as they
// are. That is enough here because the words searched for are plain ASCII.
std::string maiusculas(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool contem(const std::string& texto, const char* parte) {
    return texto.find(parte) != std::string::npos;
}

std::string aparado(const std::string& s) {
    const auto inicio = s.find_first_not_of(" \t\r\n");
    // Blank text must leave here, since there is no first position to cut from. definir() relies
    // on the empty result to treat a blank code as a request to clear the nature.
    if (inicio == std::string::npos) return {};
    return s.substr(inicio, s.find_last_not_of(" \t\r\n") - inicio + 1);
}

// The tax names of a nature's list ("IR, CSLL, COFINS, PP"), upper case; "Agreg" is the aggregate withholding
// (tax types described "IVA ...") and "PP" is PIS/Pasep.
std::vector<std::string> nomesTributos(const std::string& tributo) {
    std::vector<std::string> nomes;
    std::size_t inicio = 0;
    // The <= lets an empty text or a trailing comma run one last pass over an empty piece, which
    // substr() accepts and the test below drops. "IR, Agreg,PP" gives IR, IVA and PIS/PASEP.
    while (inicio <= tributo.size()) {
        auto fim = tributo.find(',', inicio);
        if (fim == std::string::npos) fim = tributo.size();
        std::string nome = maiusculas(aparado(tributo.substr(inicio, fim - inicio)));
        if (nome == "AGREG") nome = "IVA";
        else if (nome == "PP") nome = "PIS/PASEP";
        if (!nome.empty()) nomes.push_back(nome);
        inicio = fim + 1;
    }
    return nomes;
}

// Keys arrive as double; going through a 64-bit integer prints 42, where std::to_string on the
// double would print 42.000000.
std::string textoChave(double id) {
    return std::to_string(static_cast<std::int64_t>(id));
}

// "YYYY-MM-DD" of the last day of the month of `inicio`.
std::string ultimoDiaDoMes(const db::DateTime& inicio) {
    const std::string ymd = inicio.toDateString();
    const int ano = std::stoi(ymd.substr(0, 4));
    const unsigned mes = static_cast<unsigned>(std::stoi(ymd.substr(5, 2)));
    // The calendar type settles month lengths and leap years: a start of 2024-02-01 gives day 29.
    const std::chrono::year_month_day_last ultimo{std::chrono::year{ano} / std::chrono::month{mes} /
                                                  std::chrono::last};
    char texto[16];
    // Zero padding keeps the width fixed, which lets definir() compare dates as text.
    std::snprintf(texto, sizeof texto, "%04d-%02u-%02u", ano, mes, static_cast<unsigned>(ultimo.day()));
    return texto;
}

} // namespace

NaturezaRendimento::NaturezaRendimento(db::Database& db) : db_(db) {}

const char* NaturezaRendimento::tabela(Evento evento) {
    return evento == Evento::R4010 ? "kalvo_fis.reinf_4010" : "kalvo_fis.reinf_4020";
}

// Returns the reason instead of throwing, so that a caller such as PagamentosRetidos can try a
// code and fall back on another; definir() turns the same text into an error.
std::string NaturezaRendimento::recusa(Evento evento, const std::string& codigo, double tipoImposto) const {
    // The links are counted in a column rather than joined, so a nature without a link to the tax
    // type still returns its row. That keeps the refusals apart: no row means unknown or inactive,
    // a count of zero means not admitted.
    auto rs = db_.execute("select nr.declarante,\n"
                          "       (select count(*) from kalvo_fis.natureza_rendimentos_impostos nri\n"
                          "         where nri.codigo_natureza_rendimento = nr.codigo_natureza_rendimento\n"
                          "           and nri.codigo_tipo_imposto = :tipo) as qtde_tipo_imposto\n"
                          "  from kalvo_fis.natureza_rendimentos nr\n"
                          " where nr.ativa = 1 and nr.codigo_natureza_rendimento = :codigo",
                          {{"tipo", tipoImposto}, {"codigo", Value(codigo)}});
    if (rs.rows.empty()) return "Código Natureza Rendimento " + codigo + " inválido ou não cadastrado.";
    const std::string declarante = maiusculas(aparado(rs.rows.front()[0].asString()));
    const bool admitida = rs.rows.front()[1].asDouble() > 0;
    const bool n12052 = codigo == kNatureza12052;
    // Two refusals joined by "or": a missing link, and a declarant that does not fit the event.
    // Without a link, 12052 passes on R-4010 whatever the declarant, and on R-4020 unless it is
    // declared PF; another code needs both the link and a fitting declarant.
    const bool recusada = (!admitida && !n12052) ||
                          (evento == Evento::R4010 ? declarante == "PJ" && !n12052 : declarante == "PF");
    if (!recusada) return {};
    auto imposto = db_.execute("select descricao from kalvo_fis.tipo_imposto where codigo_tipo_imposto = :tipo",
                               {{"tipo", tipoImposto}});
    // The description serves the message alone; a tax type that is not registered is shown by its
    // number.
    const std::string descricao = imposto.rows.empty() ? textoChave(tipoImposto) : imposto.rows.front()[0].asString();
    return "Natureza não permitida para o Imposto " + descricao + "!";
}

// Picks one of the invoice's taxes in at most two tries and copies its base and credited tax. The
// nature's active flag is not tested here; recusa() does that.
NaturezaRendimento::Valores NaturezaRendimento::calcularRendimentoR4010(const std::string& codigo, double notaEntrada,
                                                                        double tipoImposto) const {
    Valores v;
    auto natureza = db_.execute("select tributo from kalvo_fis.natureza_rendimentos\n"
                                " where codigo_natureza_rendimento = :codigo",
                                {{"codigo", Value(codigo)}});
    if (natureza.rows.empty()) return v;
    std::vector<std::string> nomesIr;
    // Names such as CSLL are left out. If no income tax name remains, the first try below finds
    // nothing and the second decides.
    for (const auto& nome : nomesTributos(natureza.rows.front()[0].asString()))
        if (contem(nome, "IR")) nomesIr.push_back(nome);

    auto impostos = db_.execute(
        "select te.codigo_tipo_imposto, te.base_calculo, te.imposto_creditado, ti.descricao, ti.retencao_fonte,\n"
        "       (select count(*) from kalvo_fis.natureza_rendimentos_impostos nri\n"
        "         where nri.codigo_natureza_rendimento = :codigo\n"
        "           and nri.codigo_tipo_imposto = te.codigo_tipo_imposto) as vinculado\n"
        "  from kalvo_mat.tributacao_entrada te\n"
        "  join kalvo_fis.tipo_imposto ti on ti.codigo_tipo_imposto = te.codigo_tipo_imposto\n"
        " where te.sequencial_nota_entrada = :nota\n"
        " order by te.codigo_tipo_imposto",
        {{"codigo", Value(codigo)}, {"nota", notaEntrada}});

    // First the taxes the nature's list names, then the income taxes of types linked to the nature; within a
    // try the line's own tax type comes first.
    auto escolher = [&](auto&& serve) -> const std::vector<Value>* {
        // Points into impostos.rows, which outlives both tries. Rows come by ascending tax type,
        // so if types 3 and 7 qualify, a line of type 7 gets 7, while a line of type 5 gets 3.
        const std::vector<Value>* achado = nullptr;
        for (const auto& r : impostos.rows) {
            if (!serve(r)) continue;
            if (r[0].asDouble() == tipoImposto) return &r;
            if (!achado) achado = &r;
        }
        return achado;
    };
    const auto* imposto = escolher([&](const std::vector<Value>& r) {
        // This try needs retencao_fonte = 1 and a description that starts with a listed name: IR
        // matches "IRRF" but not a text with IR further in.
        if (r[4].asDouble() != 1) return false;
        const std::string descricao = maiusculas(r[3].asString());
        for (const auto& nome : nomesIr)
            if (descricao.rfind(nome, 0) == 0) return true;
        return false;
    });
    if (!imposto)
        imposto = escolher([](const std::vector<Value>& r) {
            // The second try relies on the link to the nature and accepts IR anywhere in the
            // description; it does not look at retencao_fonte.
            return r[5].asDouble() > 0 && contem(maiusculas(r[3].asString()), "IR");
        });
    if (imposto) {
        v.rendimentoTributavel = (*imposto)[1].asDouble();
        v.valorIr = (*imposto)[2].asDouble();
    }
    return v;
}

// Joins the nature, the tax type and the invoice's tax into one row. With no link, or no tax of
// that type on the invoice, the join is empty and the amounts stay zero. This holds for 12052 too,
// although recusa() lets it pass without a link.
NaturezaRendimento::Valores NaturezaRendimento::calcularRetencoesR4020(const std::string& codigo, double notaEntrada,
                                                                       double tipoImposto) const {
    Valores v;
    auto rs = db_.execute("select ti.descricao, nr.tributo, te.base_calculo, te.imposto_creditado\n"
                          "  from kalvo_fis.natureza_rendimentos_impostos nri\n"
                          "  join kalvo_fis.tipo_imposto ti on ti.codigo_tipo_imposto = nri.codigo_tipo_imposto\n"
                          "  join kalvo_fis.natureza_rendimentos nr\n"
                          "    on nr.codigo_natureza_rendimento = nri.codigo_natureza_rendimento\n"
                          "  join kalvo_mat.tributacao_entrada te on te.codigo_tipo_imposto = nri.codigo_tipo_imposto\n"
                          " where nri.codigo_natureza_rendimento = :codigo\n"
                          "   and nri.codigo_tipo_imposto = :tipo\n"
                          "   and te.sequencial_nota_entrada = :nota",
                          {{"codigo", Value(codigo)}, {"tipo", tipoImposto}, {"nota", notaEntrada}});
    if (rs.rows.empty()) return v;
    const auto& r = rs.rows.front();
    const std::string descricao = maiusculas(r[0].asString());
    const bool ir = contem(descricao, "IR");
    bool agreg = contem(descricao, "IVA") || contem(maiusculas(r[1].asString()), "AGREG");
    bool csll = contem(descricao, "CSLL");
    bool cofins = contem(descricao, "COFINS");
    bool pp = contem(descricao, "PIS") || contem(descricao, "PASEP");
    // A combined tax is one amount for several taxes, so the separate flags are cleared to keep it
    // from being repeated in each pair. "IVA CSLL/COFINS/PIS" with base 1000 and tax 46.50 puts
    // both in the aggregate pair and leaves the three separate pairs at zero. For a plain "CSLL"
    // the else drops an aggregate flag that came from the nature's list.
    if (csll && (pp || cofins))
        csll = pp = cofins = false;
    else
        agreg = false;
    const double base = r[2].asDouble();
    const double valor = r[3].asDouble();
    // Sets base and tax together, so that a pair does not carry one without the other.
    auto par = [&](double& b, double& val, bool aplica) {
        b = aplica ? base : 0.0;
        val = aplica ? valor : 0.0;
    };
    par(v.baseIr, v.valorIr, ir);
    par(v.baseAgregado, v.valorAgregado, agreg);
    par(v.baseCsll, v.valorCsll, csll);
    par(v.baseCofins, v.valorCofins, cofins);
    par(v.basePisPasep, v.valorPisPasep, pp);
    return v;
}

NaturezaRendimento::Valores NaturezaRendimento::calcular(Evento evento, const std::string& codigo, double notaEntrada,
                                                         double tipoImposto) const {
    return evento == Evento::R4010 ? calcularRendimentoR4010(codigo, notaEntrada, tipoImposto)
                                   : calcularRetencoesR4020(codigo, notaEntrada, tipoImposto);
}

void NaturezaRendimento::definir(Evento evento, double idLinha, const std::string& codigoDigitado) {
    const std::string codigo = aparado(codigoDigitado);
    const std::string tipoEvento = evento == Evento::R4010 ? "R4010" : "R4020";
    const std::string chave = evento == Evento::R4010 ? "id_reinf_4010" : "id_reinf_4020";
    const std::string legivel = EventoReinf::tipoLegivel(tipoEvento);
    // Opened before the line is read, so that the checks and the update belong to one transaction.
    // The refusals below throw ahead of the update and of commit().
    db::TransactionGuard tx(db_);

    // The table and key names come from the event kind, never from the caller.
    auto linha = db_.execute("select l.codigo_tipo_imposto, l.sequencial_nota_entrada, l.data_encerramento,\n"
                             "       e.situacao_rfb, a.situacao, a.data_inicial\n"
                             "  from " + std::string(tabela(evento)) + " l\n"
                             "  join kalvo_fis.reinf_apuracao a on a.id_reinf_apuracao = l.id_reinf_apuracao\n"
                             "  left join kalvo_fis.reinf_evento e on e.id_reinf_evento = l.id_reinf_evento\n"
                             " where l." + chave + " = :id",
                             {{"id", idLinha}});
    if (linha.rows.empty())
        throw db::DatabaseError("A linha " + textoChave(idLinha) + " do " + legivel + " não existe.");
    const auto& l = linha.rows.front();
    // The left join keeps a line that has no event yet; its status is null, so it is neither A nor
    // P.
    const std::string situacaoEvento = l[3].asString();
    if (situacaoEvento == "A" || situacaoEvento == "P")
        throw db::DatabaseError("A linha " + textoChave(idLinha) + " do " + legivel +
                                " pertence a um evento já enviado à Receita (autorizado ou em processamento): a "
                                "natureza de rendimento não pode ser alterada.");
    if (l[4].asString() != "AB")
        throw db::DatabaseError("A apuração da linha " + textoChave(idLinha) + " do " + legivel +
                                " não está aberta: reabra-a para alterar a natureza de rendimento.");
    // Both sides are YYYY-MM-DD text, which sorts like the dates. For an apuração that begins on
    // 2024-02-01, 2024-02-29 passes and 2024-03-01 is refused; a null closing date is accepted.
    if (!l[2].isNull() && l[2].asDateTime().toDateString() > ultimoDiaDoMes(l[5].asDateTime()))
        throw db::DatabaseError("Atenção! O Campo Data Escrituração Contábil deverá ser uma data igual ou anterior "
                                "ao Período da Apuração!");
    const double tipoImposto = l[0].asDouble();
    const double nota = l[1].asDouble();

    Valores v;
    // With an empty code v keeps its zeros, so the update below clears the nature and the amounts
    // together.
    if (!codigo.empty()) {
        if (auto motivo = recusa(evento, codigo, tipoImposto); !motivo.empty()) throw db::DatabaseError(motivo);
        v = calcular(evento, codigo, nota, tipoImposto);
    }
    db::Params p{{"id", idLinha},
                 {"natureza", codigo.empty() ? Value::null() : Value(codigo)},
                 {"valor_ir", v.valorIr}};
    // The two tables have different amount columns, so each branch adds to p the names that its
    // own statement binds.
    if (evento == Evento::R4010) {
        p["rendimento_tributavel"] = v.rendimentoTributavel;
        db_.execute("update kalvo_fis.reinf_4010\n"
                    "   set codigo_natureza_rendimento = :natureza, rendimento_tributavel = :rendimento_tributavel,\n"
                    "       valor_ir = :valor_ir\n"
                    " where id_reinf_4010 = :id",
                    p);
    } else {
        p["base_ir"] = v.baseIr;
        p["base_agregado"] = v.baseAgregado;
        p["valor_agregado"] = v.valorAgregado;
        p["base_csll"] = v.baseCsll;
        p["valor_csll"] = v.valorCsll;
        p["base_cofins"] = v.baseCofins;
        p["valor_cofins"] = v.valorCofins;
        p["base_pis_pasep"] = v.basePisPasep;
        p["valor_pis_pasep"] = v.valorPisPasep;
        db_.execute("update kalvo_fis.reinf_4020\n"
                    "   set codigo_natureza_rendimento = :natureza, base_ir = :base_ir, valor_ir = :valor_ir,\n"
                    "       base_agregado = :base_agregado, valor_agregado = :valor_agregado,\n"
                    "       base_csll = :base_csll, valor_csll = :valor_csll, base_cofins = :base_cofins,\n"
                    "       valor_cofins = :valor_cofins, base_pis_pasep = :base_pis_pasep,\n"
                    "       valor_pis_pasep = :valor_pis_pasep\n"
                    " where id_reinf_4020 = :id",
                    p);
    }
    tx.commit();
}

} // namespace kalvo::reinf
