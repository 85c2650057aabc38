#pragma once

#include "db/Database.h"
#include "db/DateTime.h"
#include "db/Value.h"

#include <string>

namespace kalvo::reinf {

// The apuração a package procedure works on, read once from kalvo_fis.reinf_apuracao with its company.
//
// Rules every computation of the package shares:
//   - the competência is the calendar month of data_inicial: a document dated from the first day 00:00 up to,
//     but not including, the first day of the next month belongs to it;
//   - the establishments of the taxpayer are the companies whose CNPJ digits start with the same 8 digits (the
//     CNPJ root) as the apuração company's; a company of another root is never part of the apuração.
// carregar() throws kalvo::db::DatabaseError "Apuração REINF <id> não encontrada." for an unknown key, and
// "A empresa <código> da apuração não tem CNPJ cadastrado." when the company's CNPJ has fewer than 8 digits.
class ApuracaoReinf {
public:
    static ApuracaoReinf carregar(db::Database& db, double idApuracao);

    double id() const { return id_; }
    const std::string& raizCnpj() const { return raizCnpj_; }

    db::DateTime inicioCompetencia() const;
    db::DateTime inicioProximaCompetencia() const;

    // A date bound for comparison with date or timestamp columns: a DateTime on PostgreSQL, the text
    // "YYYY-MM-DD" on SQLite (which orders correctly against columns stored with or without a time part).
    static db::Value parametroData(db::Database& db, const db::DateTime& data);

    // The parameters :raiz_cnpj, :inicio and :fim for the establishment and competência filters.
    db::Params parametrosCompetencia(db::Database& db) const;

private:
    double id_ = 0;
    double codigoEmpresa_ = 0;
    db::DateTime dataInicial_;
    std::string raizCnpj_;
};

// Digits of a text, in order; any other character is dropped.
std::string somenteDigitos(const std::string& texto);

// A key read back from the database as the whole number it is, printed without decimals ("12").
std::string textoChave(double valor);

} // namespace kalvo::reinf
