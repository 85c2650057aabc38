#pragma once

#include "db/Database.h"
#include "db/Params.h"
#include "reinf/documents/TEventos.h"
#include "reinf/documents/TReinfConfiguracao.h"
#include "tests/support/TestDatabase.h"

#include <memory>
#include <string>

namespace kalvo::test {

// A database with the demonstration data and the server package, attached to the event register, and a
// document model configured with the shipped schemas and the test PKI's signing certificate.
class EventosFixture : public BackendParam {
protected:
    void SetUp() override;
    void TearDown() override;

    // Generates, signs and validates every document in the model; a failure fails the test with its message.
    void gerarAssinarValidar();
    double numero(const std::string& sql, const db::Params& params = {});
    std::string texto(const std::string& sql, const db::Params& params = {});
    // An event row in the state given, keyed after every existing row.
    double evento(double apuracao, const std::string& tipo, const std::string& situacao, double referencia = 0,
                  const std::string& recibo = "");

    reinf::TReinfConfiguracao cfg;
    std::unique_ptr<reinf::TEventos> eventos;
    static constexpr double kApuracaoDemo = 1;
};

} // namespace kalvo::test
