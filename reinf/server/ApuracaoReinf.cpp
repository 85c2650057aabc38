/*
 * Loads an apuração with its company, refuses it when the start date or a usable CNPJ is missing,
 * and keeps the key, the start date and the CNPJ root. The month limits and the query parameters
 * are then computed from these stored values without another read. The two free text functions
 * serve the messages and the reading of event types in the other classes.
 */
#include "reinf/server/ApuracaoReinf.h"

#include "reinf/documents/Cnpj.h"

#include "db/DatabaseError.h"

#include <cctype>
#include <cmath>

namespace kalvo::reinf {

using db::DatabaseError;
using db::DateTime;
using db::Value;

std::string somenteDigitos(const std::string& texto) {
    std::string digitos;
    // The unsigned char matters: isdigit is undefined for the negative values that accented bytes
    // take where char is signed.
    for (unsigned char c : texto)
        if (std::isdigit(c)) digitos += static_cast<char>(c);
    return digitos;
}

std::string textoChave(double valor) {
    return Value(valor).asString();
}

ApuracaoReinf ApuracaoReinf::carregar(db::Database& db, double idApuracao) {
    // The left join keeps the apuração row when its company is missing, so an empty result means
    // only an unknown key.
    auto rs = db.execute(
        "select a.id_reinf_apuracao, a.codigo_empresa, a.data_inicial, em.cgc\n"
        "  from kalvo_fis.reinf_apuracao a\n"
        "  left join kalvo_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
        " where a.id_reinf_apuracao = :id",
        {{"id", idApuracao}});
    if (rs.rows.empty())
        throw DatabaseError("Apuração REINF " + textoChave(idApuracao) + " não encontrada.");
    const auto& row = rs.rows.front();
    ApuracaoReinf a;
    a.id_ = row[0].asDouble();
    a.codigoEmpresa_ = row[1].asDouble();
    if (row[2].isNull())
        throw DatabaseError("A apuração REINF " + textoChave(idApuracao) + " não tem competência informada.");
    a.dataInicial_ = row[2].asDateTime();
    // The root as so_cnpj gives it, so that it compares with substr(so_cnpj(em.cgc),1,8) in the statements; an
    // alphanumeric CNPJ keeps its letters.
    const std::string inscricao = Cnpj::normalizar(row[3].asString());
    if (inscricao.size() < 8)
        throw DatabaseError("A empresa " + textoChave(a.codigoEmpresa_) + " da apuração não tem CNPJ cadastrado.");
    a.raizCnpj_ = inscricao.substr(0, 8);
    return a;
}

DateTime ApuracaoReinf::inicioCompetencia() const {
    return DateTime{dataInicial_.year, dataInicial_.month, 1, 0, 0, 0};
}

DateTime ApuracaoReinf::inicioProximaCompetencia() const {
    int ano = dataInicial_.year;
    int mes = dataInicial_.month + 1;
    // December rolls over: 2023-12-15 gives month 13, hence 2024-01-01.
    if (mes > 12) {
        mes = 1;
        ++ano;
    }
    return DateTime{ano, mes, 1, 0, 0, 0};
}

Value ApuracaoReinf::parametroData(db::Database& db, const DateTime& data) {
    // As text, "2024-06-01" sorts before "2024-06-01 00:00:00", so a document of that midnight
    // stays outside a "less than :fim" filter.
    if (db.kind() == db::Database::Kind::Sqlite) return Value(data.toDateString());
    return Value(data);
}

db::Params ApuracaoReinf::parametrosCompetencia(db::Database& db) const {
    return {{"raiz_cnpj", Value(raizCnpj_)},
            {"inicio", parametroData(db, inicioCompetencia())},
            {"fim", parametroData(db, inicioProximaCompetencia())}};
}

} // namespace kalvo::reinf
