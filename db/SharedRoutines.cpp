#include "db/SharedRoutines.h"

#include "db/DatabaseError.h"

namespace kalvo::db {

double SharedRoutines::NextSequenceValue(Database& db, const std::string& name)
{
    const std::size_t b = name.find_first_not_of(" \t\r\n"), e = name.find_last_not_of(" \t\r\n");
    const std::string trimmed = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
    try {
        return db.nextSequenceValue(trimmed);
    } catch (const std::exception&) {
        throw DatabaseError("Sequence " + trimmed + " não existe!");
    }
}

} // namespace kalvo::db
