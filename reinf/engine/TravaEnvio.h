#pragma once

#include <cstdint>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

// The exclusive send lock of one apuração: while an object holds it, no other session (another connection of
// this process, another process, another machine on the same PostgreSQL server) can take it, so two senders
// never transmit the same apuração at the same time. Taken without waiting; released by the destructor, and by
// the operating system or the server when the holding process dies.
//
//   TravaEnvio trava(database, idApuracao); // throws when another sender holds it
//   ... send and record the events ...
//
// The key is the apuração's id: a whole number from 1 to 2147483647 (otherwise std::invalid_argument).
// A second lock on the same apuração is refused even on the same connection.
//
// PostgreSQL: a session-level advisory lock pg_try_advisory_lock(classeBloqueio, id), scoped to the current
// database. It can be taken inside or outside a transaction; neither commit nor rollback releases it. When the
// destructor finds the connection's transaction failed (only a rollback can end it), it rolls that transaction
// back first so the lock can be released: do not let the object's scope end between a failed statement and a
// rollback to a savepoint taken before that statement.
//
// SQLite: a write lock on one byte, at offset id, of the file "<kalvo_fis database file>.envio.lock" (created
// with mode 0600 when missing), held through an open file description of its own (fcntl F_OFD_SETLK): every
// connection and process sees it, whatever the transactions. The database files themselves are never opened
// by this class. An in-memory or temporary kalvo_fis has no file and no other process can reach it: no lock is
// then taken and every attempt succeeds. A process forked while holding the lock shares it until the
// destructor releases it explicitly or both processes end; the descriptor is not inherited across exec.
//
// Failures of the constructor: ErroReinf (EmUsoPorOutraSessao) "A apuração N está sendo enviada ou consultada por outra
// sessão. Aguarde o término e tente de novo." when another session holds the lock; db::DatabaseError when the
// lock cannot be tried (statement failure, SQLite handle without the kalvo_fis schema, lock file that cannot
// be opened). Nothing is held after a failure. The destructor never throws.
// The Database must outlive the object.
class TravaEnvio {
public:
    // The first key of the PostgreSQL advisory lock, the same for every apuração of the module.
    static constexpr std::int32_t classeBloqueio = 0x52454E56;

    TravaEnvio(db::Database& database, double idApuracao);
    ~TravaEnvio();
    TravaEnvio(const TravaEnvio&) = delete;
    TravaEnvio& operator=(const TravaEnvio&) = delete;

private:
    void travarPostgres();
    void travarSqlite();

    db::Database& database_;
    std::int32_t chave_;
    int arquivo_ = -1; // SQLite: descriptor of the lock file while the lock is held; -1 without one
};

} // namespace kalvo::reinf
