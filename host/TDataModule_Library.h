#pragma once

#include "db/KalvoDbHandle.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kalvo::db {
class Database;
}
namespace kalvo::forms {
class LanguageDispatcher;
}

namespace kalvo::reinf {

// The module's shared data module: the database object Database1 (the module's "data_base") with its
// connection parameter list, and the language dispatcher siLangDispatcher_Main.
//
// Database1 either adopts the host's open connection (attach: the handle stays the host's, never closed here,
// and no after-connect step runs) or opens a connection of its own (connect: owned, after-connect steps run).
// While attached, the event register TGenericReinf works on it. Destroying the data module closes Database1.
// Queries on Database1 belong to the operations that create them and must be gone before close().
// Failures throw DatabaseError / std::runtime_error with the Portuguese text.
class TDataModule_Library : public QObject {
public:
    // Loads the grids' translation file (loadGridTranslation) when an application object already exists.
    explicit TDataModule_Library(QObject* owner);
    // Loads the grids' translation file "traducaodevexpress.ini" when it is beside the host executable (needs the
    // application object, which knows that folder).
    void loadGridTranslation();
    ~TDataModule_Library() override;

    // Adopts the host's handle (no login, no after-connect steps).
    void attach(const KalvoDbHandle& handle);
    // Opens a connection of its own ("sqlite:DIR" or a libpq conninfo) and runs the after-connect steps with
    // the current parameter list; the role password is the deployment setting KALVO_ROLE_PASSWORD of the
    // environment (never logged, shown or kept here).
    void connect(const std::string& url);
    // Closes Database1 (an adopted handle stays open for its owner).
    void close();
    bool connected() const { return database_ != nullptr; }
    // The database object; throws "Banco de dados não conectado." when closed.
    db::Database& Database1() const;
    // The adopted handle of the last attach, if any.
    std::optional<KalvoDbHandle> hostHandle() const { return hostHandle_; }

    // Connection parameters, lines "NAME=value". A connected database refuses changes:
    // throws "Não é possível alterar os parâmetros de um banco de dados conectado.".
    const std::vector<std::string>& params() const { return params_; }
    void setParams(std::vector<std::string> params);
    std::optional<std::string> param(const std::string& name) const;

    forms::LanguageDispatcher& siLangDispatcher_Main() const;

    // KALVO.PKG_KALVO.SET_EMPRESA on Database1.
    void SetEmpresa(double codigoEmpresa);

    // The fallback parameter list used when the module connects by itself and nobody replaced it.
    static std::vector<std::string> fallbackParams();

private:
    void bindRegister();

    std::unique_ptr<db::Database> database_;
    std::optional<KalvoDbHandle> hostHandle_;
    std::vector<std::string> params_;
};

} // namespace kalvo::reinf
