#pragma once
// Fixture of the event-class tests: a database of either backend with the schema, the server package and the
// demonstration data, attached to the event register; a document model configured with the shipped schemas
// and the test PKI's signer. conferir() generates, signs and validates one loaded document against the
// official schema and returns its unsigned text for content checks.

#include "db/Params.h"
#include "reinf/documents/Certificate.h"
#include "reinf/documents/TEventos.h"
#include "reinf/documents/TReinfConfiguracao.h"
#include "tests/support/TestDatabase.h"

#include <memory>
#include <string>

namespace kalvo::test {

class EventoFixture : public BackendParam {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string conferir(reinf::TReinfEvento& evento);

    double numero(const std::string& sql, const db::Params& params = {});
    void executar(const std::string& sql, const db::Params& params = {});
    // An event row as the transmitter would have left it; returns its key.
    void evento(double id, double apuracao, const std::string& tipo, const std::string& situacao,
                const std::string& recibo = "");
    static db::Value data(const std::string& iso);

    reinf::TReinfConfiguracao cfg;
    std::unique_ptr<reinf::TEventos> eventos;

private:
    void executarArquivo(const std::string& arquivo);
};

inline bool contem(const std::string& xml, const std::string& trecho) { return xml.find(trecho) != std::string::npos; }

} // namespace kalvo::test
