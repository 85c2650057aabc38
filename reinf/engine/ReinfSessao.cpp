#include "reinf/engine/ReinfSessao.h"

#include "db/Database.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/server/ServerPackage.h"

namespace kalvo::reinf {

ReinfSessao::ReinfSessao(const std::string& url)
{
    // The SQL functions must be registered before the connection is opened: SQLite connections receive
    // them when the layer opens them.
    registerServerPackage();
    database_ = db::Database::open(url);
    TGenericReinf::getInstance().useDatabase(database_.get());
}

ReinfSessao::~ReinfSessao()
{
    if (TGenericReinf::getInstance().attached() == database_.get())
        TGenericReinf::getInstance().useDatabase(nullptr);
}

} // namespace kalvo::reinf
