#pragma once

#include "db/DateTime.h"

#include <string>
#include <vector>

namespace kalvo::db {
class Database;
class EditableQuery;
}  // namespace kalvo::db

namespace kalvo::reinf {

// What the apuração screens read and write besides the engine's operations: the companies offered, the list's
// editable query (select, insert, modify and delete of kalvo_fis.reinf_apuracao), the choices of the taxpayer data
// and the server package's answers on what may be edited.
//
// Works on the database given (not owned; it must outlive this object); every method is a plain read. Database
// failures pass unchanged (DatabaseError with the user's text).
class ListaApuracoes {
public:
    // A company that may have apurações (branches of another company are left out).
    struct Empresa {
        int codigo = 0;
        std::string uf;
        std::string razaoSocial;  // "01 - NAME"
    };
    // A code and its text, for a pick list.
    struct Opcao {
        std::string codigo;
        std::string descricao;
    };
    // What the server package allows on an apuração's taxpayer data.
    struct Permissoes {
        bool primeiraTransmissaoPendente = false;  // the root's first R-1000 is still to be sent
        bool dadosEditaveis = false;               // the taxpayer data may change
        bool validadeEditavel = false;             // the validity dates may change
    };

    explicit ListaApuracoes(db::Database& database);

    // Head offices and associated companies, by code.
    std::vector<Empresa> empresas();

    // Gives the list's query its statements. The select takes :CODIGO_EMPRESA (0 lists every company, null
    // nothing) and gives the columns ID_REINF_APURACAO, CODIGO_EMPRESA, RAZAO_SOCIAL, DATA_INICIAL, COMPETENCIA
    // ("Março/2024"), the user and date of computation, closing and sending, SITUACAO and SITUACAO_DESC, AMBIENTE
    // and AMBIENTE_DESC, the taxpayer data, VERSAO, the last change, the validity, ID_RESONSAVEL_BLOCO_4000,
    // CODIGO_ENTIDADE and NOME; newest month first. Insert writes the 26 stored columns; modify the same but the
    // key, the company and the month (never changed through the list); delete removes the row by its old key.
    static void configurar(db::EditableQuery& lista);

    // The key of a new apuração (the sequence value is consumed whether or not the row is saved).
    double novaChave();
    // The layout version of EFD-Reinf for the month of `data` (empty when none).
    std::string versao(const db::DateTime& data);
    // "Março/2024" for a date of that month.
    static std::string competencia(const db::DateTime& data);

    Permissoes permissoes(int empresa, double idApuracao);
    // The taxpayer classifications: code and "code - description".
    std::vector<Opcao> classificacoes();

private:
    db::Database& db_;
};

}  // namespace kalvo::reinf
