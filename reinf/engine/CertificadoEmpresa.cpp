/*
 * Stores a company's signing certificate path and sealed password once both have proved to work.
 * The company is looked up, the path made absolute, the file opened with the password and the
 * password sealed, all before the transaction starts, so a refusal at these steps has no write to
 * undo. The same result object is filled along the way and returned after the commit.
 */
#include "reinf/engine/CertificadoEmpresa.h"

#include "db/Database.h"
#include "db/TransactionGuard.h"
#include "db/Value.h"
#include "reinf/documents/Certificate.h"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace kalvo::reinf {

CertificadoEmpresa::CertificadoEmpresa(db::Database& database, SegredoSelado selo)
    : db_(database), selo_(std::move(selo))
{
}

CertificadoEmpresa::Gravado CertificadoEmpresa::gravar(int empresa, const std::filesystem::path& arquivo,
                                                       const SegredoEmClaro& senha)
{
    const db::Params chave{{"empresa", db::Value(empresa)}};
    const auto linhas =
        db_.execute("SELECT razao_social, cgc FROM kalvo_fis.empresa WHERE codigo_empresa = :empresa", chave).rows;
    if (linhas.empty())
        throw std::runtime_error("Empresa " + std::to_string(empresa) + " não encontrada.");

    Gravado gravado;
    gravado.razaoSocial = linhas[0][0].isNull() ? std::string() : linhas[0][0].asString();
    gravado.cnpj = linhas[0][1].isNull() ? std::string() : linhas[0][1].asString();
    // A relative path is resolved against the current folder now, so the stored one no longer
    // depends on where the program runs: from /home/x, certs/../a.pfx becomes /home/x/a.pfx.
    gravado.caminho = std::filesystem::absolute(arquivo).lexically_normal().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(gravado.caminho, ec))
        throw std::runtime_error("O arquivo do certificado não existe ou não é um arquivo comum: " + gravado.caminho);
    gravado.certificado = Certificate::fromPfxFile(gravado.caminho, senha.texto());

    const db::Value selada = senha.vazio() ? db::Value() : db::Value(selo_.selar(senha.texto()));
    if (db_.kind() == db::Database::Kind::Sqlite)
        db_.executeScript("PRAGMA kalvo_nfe.secure_delete = ON");
    db::TransactionGuard transacao(db_);
    const db::Params valores{{"empresa", db::Value(empresa)},
                             {"caminho", db::Value(gravado.caminho)},
                             {"senha", selada}};
    // Both backends count matched rows even when the values do not change, so zero means the
    // company has no parameter row and one is inserted with the same values.
    if (db_.execute("UPDATE kalvo_nfe.parametros SET dfe_caminho_certificado = :caminho, dfe_senha_certificado = :senha "
                    "WHERE codigo_empresa = :empresa",
                    valores)
            .rowsAffected == 0)
        db_.execute("INSERT INTO kalvo_nfe.parametros (codigo_empresa, dfe_caminho_certificado, dfe_senha_certificado) "
                    "VALUES (:empresa, :caminho, :senha)",
                    valores);
    transacao.commit();
    return gravado;
}

} // namespace kalvo::reinf
