#pragma once

#include "db/Database.h"
#include "db/Value.h"
#include "tests/support/TestDatabase.h"

#include <string>

namespace kalvo::test {

// A database with the schema and the server package, and small writers of ERP and Reinf rows so that each test
// states only the rows that show its rule. Dates are "YYYY-MM-DD".
class ServerFixture : public BackendParam {
protected:
    void SetUp() override;

    void empresa(int codigo, const std::string& cgc);
    // tipoEntidade 'F' or 'J'; empty: no registration (kalvo_ven.entidade) for the supplier.
    void fornecedor(int codigo, const std::string& cgc, const std::string& tipoEntidade = "J");
    void apuracao(int id, int empresa, const std::string& dataInicial);
    void nota(int sequencial, int empresa, int fornecedor, const std::string& emissao, double valorTotal = 0,
              int numero = 0);
    struct Item {
        double valor = 0, base = 0, principal = 0, subcontratado = 0, adicional = 0;
        int contribuicao = 1;
        double base15 = 0, base20 = 0, base25 = 0;
    };
    void item(int sequencial, int nota, const Item& i);
    void tipoImposto(int codigo, const std::string& descricao, int retencaoFonte = 1);
    void natureza(const std::string& codigo, const std::string& declarante, int tipoImposto, int ativa = 1);
    void tributo(int nota, int tipoImposto, double base, double valor);
    // An event row in any state, as the transmitter would have left it.
    void evento(int id, int apuracao, const std::string& tipo, const std::string& situacao, int referencia = 0);

    // Runs KALVO_FIS.PKG_REINF_APURACAO.<nome> with its number parameters (and P_TIPO_EVENTO when not empty).
    void executar(const std::string& nome, double idApuracao, double idEvento = 0, const std::string& tipo = "");
    void executarEvento(const std::string& nome, double idEvento);

    // Makes the next value of a kalvo_fis sequence `proximo`.
    void ajustarSequencia(const std::string& nome, double proximo);

    double numero(const std::string& sql, const db::Params& params = {});
    std::string texto(const std::string& sql, const db::Params& params = {});
    // Count of the apuração's events of a type in a state ("" = any).
    double eventos(int apuracao, const std::string& tipo, const std::string& situacao = "");
    static db::Value data(const std::string& iso);
};

} // namespace kalvo::test
