#pragma once

#include <string>

namespace kalvo::db {

// A PostgreSQL connection string made fit for messages and logs: the one place that hides its passwords.
//
// Reads every form libpq accepts: key=value conninfo (keys in any case, values bare or quoted, with backslash
// escapes) and postgresql:// or postgres:// URIs (user-info, several hosts, %-escapes, query parameters). The
// keys masked are those naming a password ("password", "sslpassword"). A string that does not read cleanly is
// masked more, never less: everything after its first "password" word goes, and so does the user-info of any
// "scheme://user:secret@" in it (up to its last '@'), or a non-numeric "port" where an '@' is missing.
// Nothing here throws; the functions are pure.
class ConnectionText {
public:
    // The connection string with each password (value, quotes included) replaced by "****"; the rest (hosts,
    // ports, database, user) as written.
    static std::string semSenha(const std::string& conexao);

    // `mensagem` (libpq's error text, a description of the target) with every trace of the passwords of
    // `conexao` replaced by "****": the connection string itself when quoted whole, each hidden value as
    // written, unquoted and %-decoded, its pieces as libpq may cut them, and `senhaUsada` (the password the
    // connection used, e.g. PQpass) when not empty.
    static std::string mensagemSemSenha(const std::string& mensagem, const std::string& conexao,
                                        const std::string& senhaUsada = {});
};

} // namespace kalvo::db
