/*
 * Fills a database without companies with the demonstration data and gives those companies a
 * signing certificate. Loading runs the checks that can refuse first, then seals the password, and
 * only then opens the transaction in which the base script, the numbered additions and the
 * backend's sequence script run, in that order, before the certificate goes into the parameter
 * rows. The scripts' rows stay only if the final commit is reached.
 */
#include "reinf/engine/CargaDemonstracao.h"

#include "db/Database.h"
#include "db/SchemaInstaller.h"
#include "db/TransactionGuard.h"
#include "db/Value.h"
#include "reinf/documents/Certificate.h"
#include "reinf/engine/SegredoSelado.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace kalvo::reinf {

namespace {

// A file that cannot be opened leaves the stream failed, which the test after the copy turns into
// the error; an empty file gives an empty string.
std::string lerArquivo(const std::filesystem::path& arquivo)
{
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream conteudo;
    conteudo << in.rdbuf();
    if (!in)
        throw std::runtime_error("Não foi possível ler o arquivo de demonstração " + arquivo.string() + ".");
    return conteudo.str();
}

// The numbered additions (NNN_*.sql), in name order: values for the columns that later schema scripts add, kept
// beside the script number that adds them.
std::vector<std::filesystem::path> adicoesNumeradas(const std::filesystem::path& pasta)
{
    std::vector<std::filesystem::path> arquivos;
    for (const auto& entrada : std::filesystem::directory_iterator(pasta)) {
        const std::string nome = entrada.path().filename().string();
        const auto digito = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(nome[i])) != 0; };
        // The size test comes first so that the indexed characters exist. More than 8 also demands
        // a character between prefix and extension: 001_a.sql (9) is taken, 001_.sql (8) is not.
        if (entrada.is_regular_file() && nome.size() > 8 && digito(0) && digito(1) && digito(2) && nome[3] == '_' &&
            nome.ends_with(".sql"))
            arquivos.push_back(entrada.path());
    }
    // Directory iteration has no defined order; with three fixed digits, name order is numeric
    // order, 002 before 010.
    std::sort(arquivos.begin(), arquivos.end());
    return arquivos;
}

} // namespace

CargaDemonstracao::CargaDemonstracao(db::Database& database, std::filesystem::path pasta)
    : db_(database), pasta_(std::move(pasta))
{
}

void CargaDemonstracao::executarScript(const std::filesystem::path& arquivo)
{
    // Trusted scripts of the repository, never outside input.
    for (const std::string& instrucao : db::SchemaInstaller::splitStatements(lerArquivo(arquivo)))
        db_.executeScript(instrucao);
}

CargaDemonstracao::Resultado CargaDemonstracao::carregar(const std::string& certificado,
                                                         const std::string& senhaCertificado)
{
    // Tested before the company count: a database loaded earlier has companies and would otherwise
    // be refused instead of reported as already loaded.
    if (!db_.execute("SELECT valor FROM kalvo_fis.reinf_configuracao WHERE chave = 'demo.versao'").rows.empty())
        return Resultado::JaEstava;
    if (empresas() > 0)
        throw std::runtime_error("O banco já tem empresas cadastradas: os dados de demonstração só são carregados "
                                 "num banco sem empresas.");

    // The demonstration companies sign with this certificate: it must open with the password before anything is
    // loaded, and the password is kept sealed.
    std::error_code ec;
    // With the error code overload a path that cannot be examined gives false instead of another
    // exception, so it gets this message too.
    if (!std::filesystem::is_regular_file(certificado, ec))
        throw std::runtime_error("O certificado das empresas de demonstração não foi encontrado, e nada foi "
                                 "carregado: " + certificado);
    try {
        Certificate::fromPfxFile(certificado, senhaCertificado);
    } catch (const std::exception& e) {
        throw std::runtime_error("O certificado das empresas de demonstração não pôde ser aberto com a senha "
                                 "informada, e nada foi carregado. " + std::string(e.what()));
    }
    const db::Value senhaSelada =
        senhaCertificado.empty() ? db::Value() : db::Value(SegredoSelado().selar(senhaCertificado));

    db::TransactionGuard transacao(db_);
    executarScript(pasta_ / "demo.sql");
    for (const auto& adicao : adicoesNumeradas(pasta_))
        executarScript(adicao);
    executarScript(pasta_ / (db_.kind() == db::Database::Kind::Sqlite ? "sqlite" : "postgresql") / "sequencias.sql");
    // Without a WHERE, every parameter row gets this certificate. It must follow the scripts,
    // because an update creates no rows.
    db_.execute("UPDATE kalvo_nfe.parametros SET dfe_caminho_certificado = :caminho, dfe_senha_certificado = :senha",
                {{"caminho", db::Value(certificado)}, {"senha", senhaSelada}});
    transacao.commit();
    return Resultado::Carregada;
}

long long CargaDemonstracao::empresas()
{
    return db_.execute("SELECT COUNT(*) FROM kalvo_fis.empresa").rows.at(0).at(0).asInt64();
}

long long CargaDemonstracao::notasDeEntrada()
{
    return db_.execute("SELECT COUNT(*) FROM kalvo_mat.nota_entrada").rows.at(0).at(0).asInt64();
}

} // namespace kalvo::reinf
