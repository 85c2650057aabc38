#include "reinf/engine/TravaEnvio.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "reinf/engine/ErroReinf.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kalvo::reinf {

namespace {

std::int32_t chaveApuracao(double idApuracao)
{
    if (!(idApuracao >= 1 && idApuracao <= 2147483647.0) || idApuracao != std::trunc(idApuracao)) {
        char texto[40];
        std::snprintf(texto, sizeof texto, "%.15g", idApuracao);
        throw std::invalid_argument(std::string("Chave de apuração inválida para a trava de envio: ") + texto);
    }
    return static_cast<std::int32_t>(idApuracao);
}

[[noreturn]] void ocupada(std::int32_t chave)
{
    throw ErroReinf(ErroReinf::Codigo::EmUsoPorOutraSessao, "A apuração " + std::to_string(chave) +
                             " está sendo enviada ou consultada por outra sessão."
                             " Aguarde o término e tente de novo.");
}

// One byte at offset `chave` of the lock file, through the file description of `arquivo`.
int travarByte(int arquivo, std::int32_t chave, short tipo)
{
    struct flock trecho {};
    trecho.l_type = tipo;
    trecho.l_whence = SEEK_SET;
    trecho.l_start = chave;
    trecho.l_len = 1;
    return ::fcntl(arquivo, F_OFD_SETLK, &trecho);
}

} // namespace

TravaEnvio::TravaEnvio(db::Database& database, double idApuracao)
    : database_(database), chave_(chaveApuracao(idApuracao))
{
    if (database_.kind() == db::Database::Kind::PostgreSql)
        travarPostgres();
    else
        travarSqlite();
}

void TravaEnvio::travarPostgres()
{
    // An advisory lock is counted per session: the same connection would get it again. A lock this session
    // already holds is refused like anyone else's.
    const db::ResultSet r = database_.execute(
        "select case"
        " when exists (select 1 from pg_locks where locktype = 'advisory' and pid = pg_backend_pid() and granted"
        " and classid::bigint = :classe and objid::bigint = :apuracao and objsubid = 2) then 0"
        " when pg_try_advisory_lock(cast(:classe as integer), cast(:apuracao as integer)) then 1"
        " else 0 end as obtida",
        {{"classe", static_cast<double>(classeBloqueio)}, {"apuracao", static_cast<double>(chave_)}});
    if (r.rows.at(0).at(0).asDouble() != 1)
        ocupada(chave_);
}

void TravaEnvio::travarSqlite()
{
    auto* handle = static_cast<sqlite3*>(database_.nativeHandle());
    const char* banco = sqlite3_db_filename(handle, "kalvo_fis");
    if (!banco)
        throw db::DatabaseError(
            "O banco SQLite não tem o esquema kalvo_fis anexado: a trava de envio não pode ser tomada");
    if (!*banco)
        return; // in memory or temporary: no other connection reaches it
    const std::string caminho = std::string(banco) + ".envio.lock";
    arquivo_ = ::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (arquivo_ < 0)
        throw db::DatabaseError("Não foi possível abrir o arquivo de trava de envio " + caminho + ": " +
                                std::strerror(errno));
    if (travarByte(arquivo_, chave_, F_WRLCK) == 0)
        return;
    const int erro = errno;
    ::close(arquivo_);
    arquivo_ = -1;
    if (erro == EAGAIN || erro == EACCES)
        ocupada(chave_);
    throw db::DatabaseError("Não foi possível travar o arquivo de trava de envio " + caminho + ": " +
                            std::strerror(erro));
}

TravaEnvio::~TravaEnvio()
{
    if (database_.kind() == db::Database::Kind::Sqlite) {
        if (arquivo_ >= 0) {
            // Unlocked explicitly: a child forked meanwhile may still hold the same file description.
            travarByte(arquivo_, chave_, F_UNLCK);
            ::close(arquivo_);
        }
        return;
    }
    try {
        // A failed transaction accepts nothing but its rollback; the lock must not outlive this object.
        if (PQtransactionStatus(static_cast<PGconn*>(database_.nativeHandle())) == PQTRANS_INERROR)
            database_.rollback();
        database_.execute("select pg_advisory_unlock(cast(:classe as integer), cast(:apuracao as integer))",
                          {{"classe", static_cast<double>(classeBloqueio)}, {"apuracao", static_cast<double>(chave_)}});
    } catch (...) {
        // Never thrown from a destructor. A lost connection has taken the lock with it; a refused unlock leaves
        // it to the end of the session.
    }
}

} // namespace kalvo::reinf
