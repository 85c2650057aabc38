#pragma once

#include "reinf/engine/SegredoSelado.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

class Certificate;

// The signing certificate of a company, as its electronic-document parameters keep it (kalvo_nfe.parametros, one
// row per company): the PFX file's path (dfe_caminho_certificado) and its password (dfe_senha_certificado), the
// password sealed (SegredoSelado).
//
// Works on the database given (not owned; it must outlive this object). Refusals throw std::runtime_error with
// the user's Portuguese text; database failures pass unchanged. Nothing is written when anything is refused.
class CertificadoEmpresa {
public:
    // What was stored, to be shown: the certificate read, the path kept and the company it belongs to.
    struct Gravado {
        std::shared_ptr<const Certificate> certificado;
        std::string caminho;      // absolute
        std::string razaoSocial;  // of kalvo_fis.empresa
        std::string cnpj;         // of kalvo_fis.empresa, as stored
    };

    explicit CertificadoEmpresa(db::Database& database, SegredoSelado selo = {});

    // Opens the PFX file `arquivo` with `senha` and, only when it opens, stores for company `empresa` the file's
    // absolute path and the password sealed (none when it is empty), in one transaction joined to the caller's
    // when one is active, creating the company's row of parameters when it has none (the serial number is left
    // as it is). On SQLite the parameters' file is written with secure_delete on, so a password that was there
    // in clear does not stay in its free space. Refused: an unknown company, a path that is not a regular file,
    // a file that is not a PFX or has no key with its certificate, a wrong password (Certificate's messages).
    Gravado gravar(int empresa, const std::filesystem::path& arquivo, const SegredoEmClaro& senha);

private:
    db::Database& db_;
    SegredoSelado selo_;
};

} // namespace kalvo::reinf
