#pragma once

#include "db/Database.h"
#include "db/Value.h"

#include <string>
#include <vector>

namespace kalvo::reinf {

// The SQL functions of the package and of the host packages the Reinf statements call (names and mapping in
// ServerPackage.h). Each static member is the SQLite implementation, registered by registrar(); the PostgreSQL
// script 600_pkg_reinf_apuracao.sql implements the same rules in PL/pgSQL, and the tests hold both to the same
// results.
//
// Rules:
//   buscaversaoreinf(data) / buscacodigoversaoreinf(data): the EFD-Reinf layout in force for the competência of
//     the date, read from kalvo_fis.reinf_versao_leiaute (the row with the greatest data_inicio not after the
//     first day of the date's month): its text ("2.01.02") and its ordinal (0 = 1.03.00 ... 6 = 2.01.02).
//     Null when the date is null or earlier than every layout.
//   primeiraapuracaosemmovto(id): "yyyy-mm" of the first apuração of the same company in the unbroken run of
//     apurações without movement that ends with this one. An apuração has movement when it holds an authorised
//     R-2010, R-2020, R-2030, R-2040, R-2050, R-2060 or R-2070 that no R-9000 withdrew. When the apuração itself
//     has movement the result is its own competência. Null for an unknown apuração.
//   primeiratransmissaor1000(empresa, id): 1 while no R-1000 of any company of the CNPJ root of `empresa` is
//     authorised or in processing; else 0.
//   habilitardadoscontribuinte(empresa, id): 1 when the taxpayer data of the apuração may still be changed: no
//     R-1000 of it awaits an answer ("P") and no later apuração of the same CNPJ root has an authorised R-1000
//     (its data would then be older than what the tax authority holds); 0 otherwise or for an unknown apuração.
//   habilitarvalidadecontribuinte(empresa, id): 1 when habilitardadoscontribuinte gives 1 and the apuração has
//     no authorised R-1000 of its own (an accepted validity is changed by a later apuração); else 0.
//   so_numero(texto): the digits of the text; null for null. For CPFs and numbers only: a CNPJ may hold letters.
//   so_cnpj(texto): a CNPJ (or CPF) column's text as the documents carry it: its letters and digits, letters in
//     capitals ("12.abc.345/0001-88" -> "12ABC345000188"; numeric ones give their digits, as so_numero); null
//     for null. Every comparison of CNPJ roots and every inscription written into a document goes through it.
//   formata_cnpj(texto): a valid alphanumeric CNPJ as "12.ABC.345/0001-88"; otherwise from the digits: 11 as a
//     CPF "999.999.999-99"; 12 to 14 (left-padded with zeros) as a CNPJ "99.999.999/9999-99"; anything else as
//     its digits; null for null.
//   pkg_erro_mensagem_erro(texto): the text the user reads for a technical error message: the first message
//     only (server prefixes "ORA-nnnnn: ", "ERROR:"/"ERRO:" and the lines from "CONTEXT"/"DETAIL"/"HINT" on
//     removed), and the integrity failures of both backends in Portuguese:
//       duplicate key -> "Registro já cadastrado: a chave informada já existe."
//       foreign key   -> "Registro vinculado a outro cadastro: a operação não é permitida."
//       not null      -> "Campo obrigatório não informado."
//       check         -> "Valor não permitido para o campo."
//     Null for null.
// An argument that is not a date where a date is expected throws kalvo::db::DatabaseError
// "Data inválida: <texto>".
class FuncoesReinf {
public:
    static void registrar();

    static db::Value buscaVersaoReinf(db::Database& db, const std::vector<db::Value>& args);
    static db::Value buscaCodigoVersaoReinf(db::Database& db, const std::vector<db::Value>& args);
    static db::Value primeiraApuracaoSemMovto(db::Database& db, const std::vector<db::Value>& args);
    static db::Value primeiraTransmissaoR1000(db::Database& db, const std::vector<db::Value>& args);
    static db::Value habilitarDadosContribuinte(db::Database& db, const std::vector<db::Value>& args);
    static db::Value habilitarValidadeContribuinte(db::Database& db, const std::vector<db::Value>& args);
    static db::Value soNumero(db::Database& db, const std::vector<db::Value>& args);
    static db::Value soCnpj(db::Database& db, const std::vector<db::Value>& args);
    static db::Value formataCnpj(db::Database& db, const std::vector<db::Value>& args);
    static db::Value mensagemErro(db::Database& db, const std::vector<db::Value>& args);

    // The plain C++ rules behind the text functions, also used by the procedures.
    static std::string formatarCnpj(const std::string& texto);
    static std::string mensagemUsuario(const std::string& tecnica);
};

} // namespace kalvo::reinf
