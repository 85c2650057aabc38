/*
 * Holds the one database the module works on and keeps the event register pointed at it. attach
 * and connect follow the same path: close the previous database, register the server package,
 * obtain the new one, then hand it to the register through bindRegister. close runs that
 * backwards, detaching the register before the database is freed. The parameter list has a life of
 * its own: filled at construction, replaceable only while closed, and read by the after-connect
 * steps of connect.
 */
#include "host/TDataModule_Library.h"

#include "db/Database.h"
#include "db/SharedRoutines.h"
#include "forms/GridLocalizer.h"
#include "forms/LanguageDispatcher.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/server/ServerPackage.h"

#include <QCoreApplication>

#include <cstdlib>
#include <stdexcept>

namespace kalvo::reinf {

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner), params_(fallbackParams())
{
    setObjectName("DataModule_Library");
    // Without an application object nothing is loaded here, so loadGridTranslation has to be
    // called once one exists.
    if (QCoreApplication::instance())
        loadGridTranslation();
}

void TDataModule_Library::loadGridTranslation()
{
    forms::GridLocalizer::instance().loadBesideExecutable();
}

TDataModule_Library::~TDataModule_Library()
{
    close();
}

std::vector<std::string> TDataModule_Library::fallbackParams()
{
    const char* server = std::getenv("KALVO_DB_SERVER_NAME");
    const char* user = std::getenv("KALVO_DB_USER_NAME");
    // An unset variable leaves its entry in the list with an empty value, as in "USER NAME=". The
    // null test is needed because a std::string cannot be built from a null pointer.
    return {
        std::string("SERVER NAME=") + (server ? server : ""),
        "NET PROTOCOL=TNS",
        "OPEN MODE=READ/WRITE",
        "SQLQRYMODE=SERVER",
        "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
        "MAX ROWS=-1",
        "BATCH COUNT=200",
        "ROWSET SIZE=20",
        "BLOBS TO CACHE=6144",
        "BLOB SIZE=8192",
        "ENABLE BCD=FALSE",
        "ENABLE INTEGERS=FALSE",
        "LIST SYNONYMS=NONE",
        "ENABLE SCHEMA CACHE=FALSE",
        "SCHEMA CACHE SIZE=8",
        "SCHEMA CACHE TIME=-1",
        "SCHEMA CACHE DIR=",
        "LANGDRIVER=BLLT1PT0",
        std::string("USER NAME=") + (user ? user : ""),
        "DEFAULT COMPANY=1",
    };
}

void TDataModule_Library::attach(const KalvoDbHandle& handle)
{
    // Closing first means that a failing adoption leaves the module unconnected rather than on the
    // old connection.
    close();
    // The package's procedures and SQL functions must be known before the connection is taken: SQLite
    // connections get the functions installed when they are adopted.
    registerServerPackage();
    database_ = db::Database::adopt(handle);
    hostHandle_ = handle;
    bindRegister();
}

void TDataModule_Library::connect(const std::string& url)
{
    close();
    registerServerPackage();
    // Kept in a local until the after-connect steps succeed: if they throw, the new connection is
    // dropped, database_ stays null and the register stays unbound.
    auto database = db::Database::open(url);
    const char* rolePassword = std::getenv("KALVO_ROLE_PASSWORD");
    db::SharedRoutines::RunAfterConnectSteps(*database, params_, rolePassword ? rolePassword : "");
    database_ = std::move(database);
    hostHandle_.reset();
    bindRegister();
}

void TDataModule_Library::close()
{
    if (!database_)
        return;
    // The register is shared by the whole process and holds a plain pointer, so it must let go
    // before the reset below. It is left alone when it is attached to some other database.
    TGenericReinf& reg = TGenericReinf::getInstance();
    if (reg.attached() == database_.get())
        reg.useDatabase(nullptr);
    database_.reset();
}

db::Database& TDataModule_Library::Database1() const
{
    if (!database_)
        throw std::runtime_error("Banco de dados não conectado.");
    return *database_;
}

void TDataModule_Library::setParams(std::vector<std::string> params)
{
    if (database_)
        throw std::runtime_error("Não é possível alterar os parâmetros de um banco de dados conectado.");
    params_ = std::move(params);
}

std::optional<std::string> TDataModule_Library::param(const std::string& name) const
{
    return db::SharedRoutines::ParamValue(params_, name);
}

forms::LanguageDispatcher& TDataModule_Library::siLangDispatcher_Main() const
{
    return forms::LanguageDispatcher::instance();
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa)
{
    db::SharedRoutines::SetEmpresa(Database1(), codigoEmpresa);
}

void TDataModule_Library::bindRegister()
{
    // Ownership stays with database_, so this runs only after that member has been set.
    TGenericReinf::getInstance().useDatabase(database_.get());
}

} // namespace kalvo::reinf
