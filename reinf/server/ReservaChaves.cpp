#include "reinf/server/ReservaChaves.h"

#include "db/DatabaseError.h"

namespace kalvo::reinf {

std::vector<double> ReservaChaves::reservar(db::Database& db, const std::string& sequencia, std::size_t quantidade) {
    std::vector<double> chaves;
    if (quantidade == 0)
        return chaves;
    const auto rs = db.execute(db.dialect().nextValues(sequencia),
                               {{"quantidade", static_cast<double>(quantidade)}});
    if (rs.rows.size() != quantidade)
        throw db::DatabaseError("A sequência " + sequencia + " deu " + std::to_string(rs.rows.size()) +
                                " valores em vez de " + std::to_string(quantidade) + ".");
    chaves.reserve(quantidade);
    for (const auto& r : rs.rows)
        chaves.push_back(r[0].asDouble());
    return chaves;
}

} // namespace kalvo::reinf
