#pragma once

#include "reinf/documents/ReinfWebServiceSettings.h"

#include <string>
#include <vector>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

// The module's settings table kalvo_fis.reinf_configuracao (key -> value): web-service hosts and namespaces,
// CA bundle, schema folder and the software house's identification.
//
// Reads run one statement on the given database (not owned); missing keys and empty values keep the
// defaults of ReinfWebServiceSettings. gravar() accepts only the known keys and binds both values; it throws
// "Chave de configuração desconhecida: <chave>" otherwise. Database failures propagate as DatabaseError.
class ReinfSettings {
public:
    // Every key the module understands, in the order they are documented.
    static const std::vector<std::string>& chavesConhecidas();

    // Web-service settings from the table. The server certificate is always verified; an empty CA bundle
    // means the system's trust store.
    static ReinfWebServiceSettings lerWebService(db::Database& database);
    // The value of one key, or an empty text when it is missing or null.
    static std::string valor(db::Database& database, const std::string& chave);
    // The schema folder: the key xml.pasta_schemas, else the folder installed with the program
    // (../share/kalvo/schemas/reinf beside the executable), else the folder of the source tree.
    static std::string pastaSchemas(db::Database& database);
    // Inserts or replaces the value of a known key.
    static void gravar(db::Database& database, const std::string& chave, const std::string& valor);
};

} // namespace kalvo::reinf
