#pragma once

#include <filesystem>
#include <string>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

// The demonstration data set of sql/demo: a fictional dairy group (head office, branch, associated company), a
// company of another CNPJ root, suppliers and entry invoices of August to October 2026, and the open apuração of
// August 2026. Loaded once into a database that already has the schema and no companies of its own.
//
// Works on the database given (not owned). carregar() runs every script and the certificate settings in one
// transaction: a failing script leaves no demonstration data at all. Failures throw std::runtime_error (Portuguese)
// or the database layer's DatabaseError.
class CargaDemonstracao {
public:
    enum class Resultado { Carregada, JaEstava };

    // `pasta` holds demo.sql, the numbered additions NNN_*.sql and one folder per backend with sequencias.sql.
    CargaDemonstracao(db::Database& database, std::filesystem::path pasta);

    // Loads the data set unless it is already there (the setting demo.versao); refuses a database that has
    // companies of its own. The demonstration companies sign with the PFX file `certificado`, which must open with
    // `senhaCertificado` before anything is loaded (a missing file or a wrong password is refused); the password,
    // when not empty, is stored sealed (SegredoSelado, whose key file is created when missing).
    Resultado carregar(const std::string& certificado, const std::string& senhaCertificado);

    long long empresas();
    long long notasDeEntrada();

private:
    void executarScript(const std::filesystem::path& arquivo);

    db::Database& db_;
    std::filesystem::path pasta_;
};

} // namespace kalvo::reinf
