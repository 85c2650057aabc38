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
// Reads run on the given database (not owned); missing keys and empty values keep the defaults of
// ReinfWebServiceSettings. gravar() accepts only the known keys and binds both values; it throws
// "Chave de configuração desconhecida: <chave>" otherwise, and refuses a web-service host that is not an https://
// address. Database failures propagate as DatabaseError.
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
    // Inserts or replaces the value of a known key. An empty value brings back the default.
    static void gravar(db::Database& database, const std::string& chave, const std::string& valor);

    // One known key as it may be shown to the user.
    struct Item {
        std::string chave;
        std::string valor;      // the value in effect, masked by valorParaExibir()
        std::string descricao;  // the table's description of the key
        bool padrao = false;    // no value of its own in the table: the default is in effect
    };
    // Every known key, in the documented order.
    static std::vector<Item> listar(db::Database& database);
    // The value as it may be shown: a key that names a password, a secret or a token shows asterisks, and so does
    // a password written into an address ("https://usuario:senha@servidor").
    static std::string valorParaExibir(const std::string& chave, const std::string& valor);

    // One address the transmitter uses with the current settings.
    struct Endereco {
        std::string ambiente;  // "produção" / "produção restrita"
        std::string servico;   // what is done there and for which layouts
        std::string url;
    };
    // The send and consultation addresses of both environments, for the 2.x layouts (REST) and the 1.x layouts
    // (SOAP), as the transmitter builds them from the hosts in effect.
    static std::vector<Endereco> enderecosEfetivos(db::Database& database);
};

} // namespace kalvo::reinf
