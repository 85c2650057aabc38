// "kalvo-reinf apuracao criar|listar": creates an apuração of one company and month, lists the apurações.
#include <cstdio>
#include <iostream>
#include <regex>
#include <stdexcept>

#include "db/Database.h"
#include "db/DateTime.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/TransactionGuard.h"
#include "reinf/engine/ReinfSessao.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

using kalvo::db::Query;

double numeroInteiro(const std::string& texto, const std::string& nome)
{
    if (!std::regex_match(texto, std::regex("[0-9]{1,9}")))
        throw std::runtime_error("Valor inválido para " + nome + ": " + texto);
    return std::stod(texto);
}

int criar(kalvo::cli::CommandLine& args)
{
    const auto empresaTxt = args.value("empresa");
    const auto competencia = args.value("competencia");
    if (!empresaTxt || !competencia)
        throw std::runtime_error("Informe --empresa N e --competencia AAAA-MM.");
    const double empresa = numeroInteiro(*empresaTxt, "--empresa");
    std::smatch m;
    if (!std::regex_match(*competencia, m, std::regex("([0-9]{4})-(0[1-9]|1[0-2])")))
        throw std::runtime_error("Competência inválida (use AAAA-MM): " + *competencia);
    const std::string ambienteTxt = args.value("ambiente").value_or("1");
    if (ambienteTxt != "0" && ambienteTxt != "1")
        throw std::runtime_error("Ambiente inválido (0 produção, 1 homologação): " + ambienteTxt);

    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    auto& db = sessao.database();
    kalvo::db::TransactionGuard transacao(db);
    {
        Query q(db);
        q.setSql("SELECT codigo_empresa FROM kalvo_fis.empresa WHERE codigo_empresa = :empresa");
        q.param("empresa") = empresa;
        q.open();
        if (q.eof())
            throw std::runtime_error("Empresa " + *empresaTxt + " não encontrada.");
    }
    const kalvo::db::DateTime inicio{std::stoi(m[1].str()), std::stoi(m[2].str()), 1, 0, 0, 0};
    {
        Query q(db);
        q.setSql("SELECT id_reinf_apuracao FROM kalvo_fis.reinf_apuracao WHERE codigo_empresa = :empresa "
                 "AND data_inicial = :inicio");
        q.param("empresa") = empresa;
        q.param("inicio") = inicio;
        q.open();
        if (!q.eof())
            throw std::runtime_error("Já existe a apuração " + q.field("id_reinf_apuracao").asString() +
                                     " para a empresa " + *empresaTxt + " na competência " + *competencia + ".");
    }
    const double id = db.nextSequenceValue("kalvo_fis.sq_reinf_apuracao");
    Query ins(db);
    ins.setSql("INSERT INTO kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, situacao, "
               "ambiente, usuario_alteracao, data_alteracao) VALUES (:id, :empresa, :inicio, 'AB', :ambiente, "
               ":usuario, :agora)");
    ins.param("id") = id;
    ins.param("empresa") = empresa;
    ins.param("inicio") = inicio;
    ins.param("ambiente") = std::stod(ambienteTxt);
    ins.param("usuario") = kalvo::db::SharedRoutines::DatabaseUser(db);
    ins.param("agora") = kalvo::db::SharedRoutines::ServerDateTime(db);
    ins.execSql();
    // The taxpayer data of the R-1000 (classification, indicators, contact, validity, R-4000 responsible) carry
    // over from the company's most recent earlier apuração, as the list screen proposes them.
    Query copia(db);
    copia.setSql(
        "UPDATE kalvo_fis.reinf_apuracao SET "
        "classificacao_tributaria = (SELECT o.classificacao_tributaria FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "indicativo_escrituracao_ecd = (SELECT o.indicativo_escrituracao_ecd FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "indicativo_desoneracao_folha = (SELECT o.indicativo_desoneracao_folha FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "possui_acordo_isencao_multa = (SELECT o.possui_acordo_isencao_multa FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "situacao_pessoa_juridica = (SELECT o.situacao_pessoa_juridica FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "contato_nome = (SELECT o.contato_nome FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "contato_cpf = (SELECT o.contato_cpf FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "contato_tel_fixo = (SELECT o.contato_tel_fixo FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "contato_tel_celular = (SELECT o.contato_tel_celular FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "contato_email = (SELECT o.contato_email FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "validade_inicial_contribuinte = (SELECT o.validade_inicial_contribuinte FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "validade_final_contribuinte = (SELECT o.validade_final_contribuinte FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem), "
        "id_resonsavel_bloco_4000 = (SELECT o.id_resonsavel_bloco_4000 FROM kalvo_fis.reinf_apuracao o WHERE o.id_reinf_apuracao = :origem) "
        "WHERE id_reinf_apuracao = :id");
    Query origem(db);
    origem.setSql("SELECT id_reinf_apuracao FROM kalvo_fis.reinf_apuracao WHERE codigo_empresa = :empresa "
                  "AND data_inicial < :inicio ORDER BY data_inicial DESC");
    origem.param("empresa") = empresa;
    origem.param("inicio") = inicio;
    origem.open();
    if (!origem.eof()) {
        copia.param("origem") = origem.field("id_reinf_apuracao").asDouble();
        copia.param("id") = id;
        copia.execSql();
    }
    transacao.commit();
    std::cout << kalvo::db::Value(id).asString() << "\n";
    return 0;
}

int listar(kalvo::cli::CommandLine& args)
{
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    Query q(sessao.database());
    q.sql().add("SELECT a.id_reinf_apuracao, a.codigo_empresa, a.data_inicial, a.situacao, a.ambiente,");
    q.sql().add("       buscaversaoreinf(a.data_inicial) AS versao");
    q.sql().add("  FROM kalvo_fis.reinf_apuracao a");
    if (auto empresa = args.value("empresa")) {
        q.sql().add(" WHERE a.codigo_empresa = :empresa");
        q.param("empresa") = numeroInteiro(*empresa, "--empresa");
    }
    q.sql().add(" ORDER BY a.codigo_empresa, a.data_inicial");
    q.open();
    std::cout << "id\tempresa\tcompetencia\tsituacao\tambiente\tversao\n";
    for (; !q.eof(); q.next()) {
        const auto d = q.field("data_inicial").asDateTime();
        char comp[16];
        std::snprintf(comp, sizeof comp, "%04d-%02d", d.year, d.month);
        std::cout << q.field("id_reinf_apuracao").asString() << '\t' << q.field("codigo_empresa").asString() << '\t'
                  << comp << '\t' << q.field("situacao").asString() << '\t' << q.field("ambiente").asString() << '\t'
                  << q.field("versao").asString() << '\n';
    }
    return 0;
}

int apuracao(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "empresa", "competencia", "ambiente"});
    const auto& pos = args.positional();
    if (pos.empty())
        throw std::runtime_error("Informe a ação: criar ou listar (veja kalvo-reinf apuracao --help).");
    if (pos[0] == "criar" && pos.size() == 1)
        return criar(args);
    if (pos[0] == "listar" && pos.size() == 1)
        return listar(args);
    throw std::runtime_error("Ação desconhecida de apuracao: " + pos[0]);
}

const kalvo::cli::CommandRegistry::Registration reg{
    "apuracao", "cria ou lista apurações",
    "Uso: kalvo-reinf apuracao criar --empresa N --competencia AAAA-MM [--ambiente 0|1] [--db URL]\n"
    "     kalvo-reinf apuracao listar [--empresa N] [--db URL]\n\n"
    "criar: cria a apuração aberta da empresa na competência e mostra o seu número. O ambiente é 0 (produção)\n"
    "ou 1 (produção restrita, o padrão). Os dados do contribuinte vêm da apuração anterior da empresa.\n"
    "listar: mostra as apurações (número, empresa, competência, situação, ambiente, versão do leiaute).\n"
    "O banco vem de --db ou da variável KALVO_DB.\n",
    apuracao, {"db", "empresa", "competencia", "ambiente"}};

}  // namespace
