// A company's certificate stored by the engine: the clear password it replaces does not stay in the SQLite file's
// free space, also on a connection whose SQLite does not wipe deleted content by default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "db/Database.h"
#include "db/Value.h"
#include "reinf/engine/CertificadoEmpresa.h"
#include "reinf/engine/SegredoEmClaro.h"
#include "reinf/engine/SegredoSelado.h"
#include "tests/pki/PkiFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

using kalvo::db::Value;
using kalvo::testpki::PkiFixture;

std::string conteudo(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CertificadoEmpresaTest, TheClearPasswordItReplacesDoesNotStayInTheSqliteFile)
{
    const std::string antiga = "Antiga#Clara-9043";
    auto teste = kalvo::test::TestDatabase::create(kalvo::test::Backend::Sqlite);
    auto& db = teste->db();
    // As a SQLite built without SQLITE_SECURE_DELETE would leave it.
    db.executeScript("PRAGMA kalvo_nfe.secure_delete = OFF");
    db.execute("INSERT INTO kalvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES "
               "(1, 'Laticínios Serra Azul Ltda', '12.345.678/0001-90'), "
               "(3, 'Cooperativa Campo Alto', '12.345.678/0002-76')");
    // The company's row comes first in the page, so its old cell is not simply overwritten by the new one.
    db.execute("INSERT INTO kalvo_nfe.parametros (codigo_empresa, dfe_caminho_certificado, dfe_senha_certificado) "
               "VALUES (1, '/antigo/certificado.pfx', :s)",
               {{"s", Value(antiga)}});
    db.execute("INSERT INTO kalvo_nfe.parametros (codigo_empresa, dfe_caminho_certificado) "
               "VALUES (3, '/outro/certificado.pfx')");
    const std::filesystem::path arquivo = teste->url().substr(std::string("sqlite:").size()) + "/kalvo_nfe.db";
    ASSERT_NE(conteudo(arquivo).find(antiga), std::string::npos);

    const auto gravado = kalvo::reinf::CertificadoEmpresa(db).gravar(
        1, PkiFixture::shared().signerPfx(), kalvo::reinf::SegredoEmClaro(PkiFixture::password()));
    EXPECT_EQ(gravado.cnpj, "12.345.678/0001-90");
    const std::string guardada =
        db.execute("SELECT dfe_senha_certificado FROM kalvo_nfe.parametros WHERE codigo_empresa = 1").rows.at(0).at(0).asString();
    EXPECT_EQ(kalvo::reinf::SegredoSelado().abrir(guardada).texto(), PkiFixture::password());
    const std::string bytes = conteudo(arquivo);
    EXPECT_EQ(bytes.find(antiga), std::string::npos);
    EXPECT_EQ(bytes.find(PkiFixture::password()), std::string::npos);
}

} // namespace
