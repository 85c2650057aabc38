// "kalvo-reinf linhas ID [--r4010|--r4020] [--json]": lists the R-4010 and R-4020 lines of an apuração with their
// nature of income, amounts and the state of their event.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/Database.h"
#include "reinf/engine/ReinfSessao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/TextoJson.h"

namespace {

using kalvo::db::Value;

struct Familia {
    const char* tipo;      // "R4010" / "R4020"
    const char* tabela;    // fixed table name
    const char* chave;     // key column
    std::vector<const char*> valores;  // the amount columns, in the order shown
};

const Familia kFamilias[] = {
    {"R4010", "kalvo_fis.reinf_4010", "id_reinf_4010", {"valor_bruto", "rendimento_tributavel", "valor_ir"}},
    {"R4020", "kalvo_fis.reinf_4020", "id_reinf_4020",
     {"valor_bruto", "base_ir", "valor_ir", "base_agregado", "valor_agregado", "base_csll", "valor_csll",
      "base_cofins", "valor_cofins", "base_pis_pasep", "valor_pis_pasep"}},
};

std::string valor2(const Value& v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.2f", v.asDouble());
    return buf;
}

std::string textoOuNulo(const Value& v) { return v.isNull() ? "null" : kalvo::cli::textoJson(v.asString()); }

// The state shown for a line: its event's situacao_rfb, or "-" for a line that belongs to no event.
std::string situacao(const Value& v) { return v.isNull() ? "-" : v.asString(); }

std::string semQuebras(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return s;
}

int linhas(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "json", "r4010", "r4020"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    const bool so4010 = args.has("r4010"), so4020 = args.has("r4020");
    if (so4010 && so4020)
        throw std::runtime_error("Use --r4010 ou --r4020, não os dois.");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    auto& db = sessao.database();
    if (db.execute("SELECT 1 FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = :id", {{"id", id}}).rows.empty())
        throw std::runtime_error("A apuração " + args.positional()[0] + " não existe.");

    const bool emJson = args.has("json");
    bool primeiro = true;
    if (emJson)
        std::cout << "[";
    for (const auto& f : kFamilias) {
        if ((so4010 && std::string(f.tipo) != "R4010") || (so4020 && std::string(f.tipo) != "R4020"))
            continue;
        std::string colunas;
        for (const char* c : f.valores)
            colunas += std::string(", l.") + c;
        // Table and column names come from kFamilias only.
        const auto rs = db.execute(
            std::string("SELECT l.") + f.chave + ", l.id_reinf_evento, e.situacao_rfb, l.codigo_fornecedor, "
            "f.razao_social, l.codigo_tipo_imposto, ti.descricao, ne.nota_entrada, l.codigo_natureza_rendimento, "
            "nr.descricao" + colunas + " FROM " + f.tabela + " l "
            "JOIN kalvo_mat.fornecedor f ON f.codigo_fornecedor = l.codigo_fornecedor "
            "JOIN kalvo_fis.tipo_imposto ti ON ti.codigo_tipo_imposto = l.codigo_tipo_imposto "
            "JOIN kalvo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = l.sequencial_nota_entrada "
            "LEFT JOIN kalvo_fis.reinf_evento e ON e.id_reinf_evento = l.id_reinf_evento "
            "LEFT JOIN kalvo_fis.natureza_rendimentos nr "
            "ON nr.codigo_natureza_rendimento = l.codigo_natureza_rendimento "
            "WHERE l.id_reinf_apuracao = :id ORDER BY l.codigo_fornecedor, l.data, l." + f.chave,
            {{"id", id}});
        if (!emJson) {
            std::cout << (primeiro ? "" : "\n") << "id\ttipo\tevento\tsituacao_rfb\tfornecedor\timposto\tnota\tnatureza";
            for (const char* c : f.valores)
                std::cout << '\t' << c;
            std::cout << '\n';
        }
        for (const auto& r : rs.rows) {
            if (emJson) {
                std::cout << (primeiro ? "" : ",") << "\n{\"id\":" << r[0].asString()
                          << ",\"tipo\":" << kalvo::cli::textoJson(f.tipo)
                          << ",\"evento\":" << (r[1].isNull() ? "null" : r[1].asString())
                          << ",\"situacao_rfb\":" << textoOuNulo(r[2]) << ",\"fornecedor\":" << r[3].asString()
                          << ",\"razao_social\":" << textoOuNulo(r[4]) << ",\"codigo_tipo_imposto\":" << r[5].asString()
                          << ",\"imposto\":" << textoOuNulo(r[6]) << ",\"nota\":" << textoOuNulo(r[7])
                          << ",\"natureza\":" << textoOuNulo(r[8]) << ",\"descricao_natureza\":" << textoOuNulo(r[9]);
                for (std::size_t i = 0; i < f.valores.size(); ++i)
                    std::cout << ",\"" << f.valores[i] << "\":" << valor2(r[10 + i]);
                std::cout << "}";
                primeiro = false;
            } else {
                std::cout << r[0].asString() << '\t' << f.tipo << '\t' << (r[1].isNull() ? "-" : r[1].asString())
                          << '\t' << situacao(r[2]) << '\t' << r[3].asString() << ' ' << semQuebras(r[4].asString())
                          << '\t' << semQuebras(r[6].asString()) << '\t' << r[7].asString() << '\t'
                          << (r[8].isNull() ? "-" : r[8].asString());
                for (std::size_t i = 0; i < f.valores.size(); ++i)
                    std::cout << '\t' << valor2(r[10 + i]);
                std::cout << '\n';
            }
        }
        if (!emJson)
            primeiro = false;
    }
    if (emJson)
        std::cout << (primeiro ? "]\n" : "\n]\n");
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "linhas", "lista as linhas R-4010 e R-4020 de uma apuração com a natureza de rendimento e os valores",
    "Uso: kalvo-reinf linhas ID [--r4010|--r4020] [--json] [--db URL]\n\n"
    "Lista as linhas de pagamentos a pessoas físicas (R-4010) e jurídicas (R-4020) da apuração ID: número da\n"
    "linha, tipo, evento e sua situação na Receita (NE não enviado, P em processamento, A autorizado, - sem\n"
    "evento), fornecedor, imposto, nota de entrada, natureza de rendimento (- sem natureza) e os valores\n"
    "(R-4010: valor bruto, rendimento tributável e IR; R-4020: valor bruto e as bases e valores de IR, retenção\n"
    "agregada, CSLL, Cofins e PIS/Pasep). --r4010 ou --r4020 mostra só um dos dois. Com --json, um objeto por\n"
    "linha com os campos id, tipo, evento, situacao_rfb, fornecedor, razao_social, codigo_tipo_imposto, imposto,\n"
    "nota, natureza, descricao_natureza e os valores pelo nome da coluna.\n",
    linhas, {"db"}};

}  // namespace
