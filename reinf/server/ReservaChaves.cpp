/*
 * Expands the runs of sequence values returned by one statement into a flat list of keys, after
 * checking that they add up to the quantity asked for.
 */
#include "reinf/server/ReservaChaves.h"

#include "db/DatabaseError.h"

namespace kalvo::reinf {

std::vector<double> ReservaChaves::reservar(db::Database& db, const std::string& sequencia, std::size_t quantidade) {
    std::vector<double> chaves;
    if (quantidade == 0) return chaves;
    // Runs of consecutive values: (first, count).
    const auto sequencias = db.execute(db.dialect().nextValues(sequencia),
                                       {{"quantidade", static_cast<double>(quantidade)}});
    double total = 0;
    for (const auto& r : sequencias.rows) total += r[1].asDouble();
    // Checked before expansion, so a caller gets exactly one key per row or an exception. Runs
    // (10, 3) and (20, 2) satisfy a request for 5 and give 10, 11, 12, 20, 21.
    if (total != static_cast<double>(quantidade))
        throw db::DatabaseError("A sequência " + sequencia + " deu " + db::Value(total).asString() +
                                " valores em vez de " + std::to_string(quantidade) + ".");
    chaves.reserve(quantidade);
    for (const auto& r : sequencias.rows) {
        const double primeira = r[0].asDouble();
        const auto quantas = static_cast<std::size_t>(r[1].asDouble());
        for (std::size_t i = 0; i < quantas; ++i) chaves.push_back(primeira + static_cast<double>(i));
    }
    return chaves;
}

} // namespace kalvo::reinf
