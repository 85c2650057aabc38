/*
 * Answers the Reinf SQL functions in C++: each callback takes its arguments as a vector of values
 * and returns one value. registrar ties the SQL names to the callbacks and has to run before the
 * queries here that compare CNPJ roots, since on SQLite their so_cnpj is itself one of these
 * callbacks. The two layout lookups share one query, the validity check builds on the taxpayer
 * data check, and the text callbacks handle null and leave the rest to plain string rules. The
 * functions only read the database.
 */
#include "reinf/server/FuncoesReinf.h"

#include "db/DatabaseError.h"
#include "db/ServerPackageRegistry.h"
#include "reinf/documents/Cnpj.h"
#include "reinf/server/ApuracaoReinf.h"

#include <cstdio>

namespace kalvo::reinf {

using db::Database;
using db::DatabaseError;
using db::DateTime;
using db::Value;

namespace {

// The first day of the month of a date argument; false when the argument is null.
bool competenciaDoArgumento(const Value& arg, DateTime& competencia) {
    // The output is left untouched on null, so a caller must test the result before using
    // competencia.
    if (arg.isNull()) return false;
    DateTime d;
    if (arg.isDateTime()) {
        d = arg.asDateTime();
    } else if (!DateTime::tryParse(arg.asString(), d)) {
        throw DatabaseError("Data inválida: " + arg.asString());
    }
    // Day and time are dropped: 2023-03-17 14:30 becomes 2023-03-01 00:00.
    competencia = DateTime{d.year, d.month, 1, 0, 0, 0};
    return true;
}

// coluna is pasted into the statement as it stands, because a column name cannot be a bound
// parameter; pass only fixed names, as the two callers do. December rolls over the year: for
// 2023-12-15 the limit is 2024-01-01. Among the layouts that start before the limit, the
// descending order with one row picks the latest.
Value leiauteDaData(Database& db, const Value& arg, const char* coluna) {
    DateTime competencia;
    if (!competenciaDoArgumento(arg, competencia)) return Value::null();
    // "Starts before the next month" rather than "starts on or before this month": the comparison then holds
    // whether SQLite keeps the date with or without a time part.
    DateTime proxima{competencia.month == 12 ? competencia.year + 1 : competencia.year,
                     competencia.month == 12 ? 1 : competencia.month + 1, 1, 0, 0, 0};
    auto rs = db.execute(std::string("select ") + coluna +
                             " from kalvo_fis.reinf_versao_leiaute\n"
                             " where data_inicio < :proxima\n"
                             " order by data_inicio desc" +
                             db.dialect().limitOne(),
                         {{"proxima", ApuracaoReinf::parametroData(db, proxima)}});
    if (rs.rows.empty()) return Value::null();
    return rs.rows.front()[0];
}

// Authorised periodic events of the R-2000 series that no R-9000 withdrew, in apuração `am`.
const char* const kMovimento =
    "exists (select 1 from kalvo_fis.reinf_evento ev\n"
    "         where ev.id_reinf_apuracao = am.id_reinf_apuracao\n"
    "           and ev.tipo_evento in ('R2010','R2020','R2030','R2040','R2050','R2060','R2070')\n"
    "           and ev.situacao_rfb = 'A'\n"
    "           and not exists (select 1 from kalvo_fis.reinf_evento ex\n"
    "                            where ex.id_reinf_evento_referencia = ev.id_reinf_evento\n"
    "                              and ex.tipo_evento = 'R9000'))";

bool contem(const std::string& texto, const std::string& parte) {
    return texto.find(parte) != std::string::npos;
}

// Text made only of blanks returns early, as substr with npos as its start would throw. Blanks
// inside the text are kept.
std::string aparar(const std::string& s) {
    auto ini = s.find_first_not_of(" \t\r\n");
    if (ini == std::string::npos) return {};
    auto fim = s.find_last_not_of(" \t\r\n");
    return s.substr(ini, fim - ini + 1);
}

} // namespace

Value FuncoesReinf::buscaVersaoReinf(Database& db, const std::vector<Value>& args) {
    return leiauteDaData(db, args.at(0), "versao");
}

Value FuncoesReinf::buscaCodigoVersaoReinf(Database& db, const std::vector<Value>& args) {
    return leiauteDaData(db, args.at(0), "codigo_versao");
}

// Every apuração of the company up to this one (a3) is tried as the start of the run, and is
// rejected when any apuração from it to this one (am) has movement; the smallest survivor wins.
// With movement in January but none in February and March, March gives February: January fails
// because it lies in its own range. Only existing rows are compared, so a month without an
// apuração does not break the run. kMovimento refers to the alias am, so the two must keep the
// same name.
Value FuncoesReinf::primeiraApuracaoSemMovto(Database& db, const std::vector<Value>& args) {
    if (args.at(0).isNull()) return Value::null();
    auto rs = db.execute(std::string("select a.data_inicial,\n"
                                     "       (select min(a3.data_inicial) from kalvo_fis.reinf_apuracao a3\n"
                                     "         where a3.codigo_empresa = a.codigo_empresa\n"
                                     "           and a3.data_inicial <= a.data_inicial\n"
                                     "           and not exists (select 1 from kalvo_fis.reinf_apuracao am\n"
                                     "                            where am.codigo_empresa = a.codigo_empresa\n"
                                     "                              and am.data_inicial >= a3.data_inicial\n"
                                     "                              and am.data_inicial <= a.data_inicial\n"
                                     "                              and ") +
                             kMovimento +
                             ")) inicio\n"
                             "  from kalvo_fis.reinf_apuracao a where a.id_reinf_apuracao = :id",
                         {{"id", args[0].asDouble()}});
    if (rs.rows.empty() || rs.rows.front()[0].isNull()) return Value::null();
    // When this apuração has movement, every candidate range contains it, so min finds nothing and
    // gives null; its own date is used instead.
    const Value& inicio = rs.rows.front()[1].isNull() ? rs.rows.front()[0] : rs.rows.front()[1];
    DateTime d = inicio.asDateTime();
    char texto[16];
    std::snprintf(texto, sizeof texto, "%04d-%02d", d.year, d.month);
    return Value(std::string(texto));
}

// The root is the first 8 characters after so_cnpj, so "12.345.678/0001-90" and "12345678000271"
// meet as "12345678" however each is stored. The company itself is among the matches. The second
// argument is not read.
Value FuncoesReinf::primeiraTransmissaoR1000(Database& db, const std::vector<Value>& args) {
    auto rs = db.execute("select count(*)\n"
                         "  from kalvo_fis.empresa base, kalvo_fis.empresa em, kalvo_fis.reinf_apuracao a,\n"
                         "       kalvo_fis.reinf_evento e\n"
                         " where base.codigo_empresa = :empresa\n"
                         "   and substr(so_cnpj(em.cgc),1,8) = substr(so_cnpj(base.cgc),1,8)\n"
                         "   and a.codigo_empresa = em.codigo_empresa\n"
                         "   and e.id_reinf_apuracao = a.id_reinf_apuracao\n"
                         "   and e.tipo_evento = 'R1000' and e.situacao_rfb in ('A','P')",
                         {{"empresa", args.at(0).asDouble()}});
    return Value(rs.rows.front()[0].asDouble() > 0 ? 0.0 : 1.0);
}

// The sum counts the apuração as 1 when either blocking case holds. The two cases differ in reach:
// "P" is looked for in this apuração alone, "A" in those of the whole root that start strictly
// later. The company comes from the apuração's row, not from the first argument.
Value FuncoesReinf::habilitarDadosContribuinte(Database& db, const std::vector<Value>& args) {
    auto rs = db.execute("select count(*),\n"
                         "       sum(case when exists (select 1 from kalvo_fis.reinf_evento e\n"
                         "                              where e.id_reinf_apuracao = a.id_reinf_apuracao\n"
                         "                                and e.tipo_evento = 'R1000' and e.situacao_rfb = 'P')\n"
                         "                 or exists (select 1\n"
                         "                              from kalvo_fis.empresa em, kalvo_fis.empresa eo,\n"
                         "                                   kalvo_fis.reinf_apuracao ao, kalvo_fis.reinf_evento e\n"
                         "                             where em.codigo_empresa = a.codigo_empresa\n"
                         "                               and substr(so_cnpj(eo.cgc),1,8) = substr(so_cnpj(em.cgc),1,8)\n"
                         "                               and ao.codigo_empresa = eo.codigo_empresa\n"
                         "                               and ao.data_inicial > a.data_inicial\n"
                         "                               and e.id_reinf_apuracao = ao.id_reinf_apuracao\n"
                         "                               and e.tipo_evento = 'R1000' and e.situacao_rfb = 'A')\n"
                         "                then 1 else 0 end)\n"
                         "  from kalvo_fis.reinf_apuracao a where a.id_reinf_apuracao = :id",
                         {{"id", args.at(1).asDouble()}});
    const auto& r = rs.rows.front();
    // For an unknown id the aggregate still returns one row, with count 0 and a null sum; testing
    // the count first keeps the null from being read.
    return Value(r[0].asDouble() > 0 && r[1].asDouble() == 0 ? 1.0 : 0.0);
}

// Passes its arguments on unchanged, so both functions must keep the apuração id in second place.
// An authorised R-1000 of this apuração alone leaves the taxpayer data open (1) but closes the
// validity (0).
Value FuncoesReinf::habilitarValidadeContribuinte(Database& db, const std::vector<Value>& args) {
    if (habilitarDadosContribuinte(db, args).asDouble() != 1.0) return Value(0.0);
    auto rs = db.execute("select count(*) from kalvo_fis.reinf_evento e\n"
                         " where e.id_reinf_apuracao = :id and e.tipo_evento = 'R1000' and e.situacao_rfb = 'A'",
                         {{"id", args.at(1).asDouble()}});
    return Value(rs.rows.front()[0].asDouble() > 0 ? 0.0 : 1.0);
}

Value FuncoesReinf::soNumero(Database&, const std::vector<Value>& args) {
    if (args.at(0).isNull()) return Value::null();
    return Value(somenteDigitos(args[0].asString()));
}

Value FuncoesReinf::soCnpj(Database&, const std::vector<Value>& args) {
    if (args.at(0).isNull()) return Value::null();
    return Value(Cnpj::normalizar(args[0].asString()));
}

Value FuncoesReinf::formataCnpj(Database&, const std::vector<Value>& args) {
    if (args.at(0).isNull()) return Value::null();
    return Value(formatarCnpj(args[0].asString()));
}

Value FuncoesReinf::mensagemErro(Database&, const std::vector<Value>& args) {
    if (args.at(0).isNull()) return Value::null();
    return Value(mensagemUsuario(args[0].asString()));
}

std::string FuncoesReinf::formatarCnpj(const std::string& texto) {
    // An alphanumeric CNPJ keeps its letters; every other text is formatted from its digits, as always.
    if (const auto cnpj = Cnpj::tentar(texto); cnpj && cnpj->alfanumerico()) return cnpj->formatado();
    std::string d = somenteDigitos(texto);
    if (d.size() == 11)
        return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
    // Restores leading zeros lost when the number was kept as a numeric value: "345678000195"
    // becomes "00345678000195" and then "00.345.678/0001-95". Eleven digits never get here, having
    // been taken as a CPF above.
    if (d.size() >= 12 && d.size() <= 14) {
        d.insert(0, 14 - d.size(), '0');
        return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
               d.substr(12, 2);
    }
    return d;
}

// The order matters: the context lines are cut, then the prefixes are stripped, and only then is
// the text matched against the integrity failures. A message that matches none of them comes back
// as it is after the stripping.
std::string FuncoesReinf::mensagemUsuario(const std::string& tecnica) {
    std::string m = tecnica;
    // Only the first message: the server's context lines follow a line break.
    for (const char* marca : {"\nCONTEXT", "\nDETAIL", "\nHINT", "\nCONTEXTO", "\nDETALHE", "\nDICA", "\nORA-"}) {
        auto pos = m.find(marca);
        if (pos != std::string::npos) m.erase(pos);
    }
    m = aparar(m);
    // Server prefixes, possibly repeated.
    for (bool mudou = true; mudou;) {
        mudou = false;
        // "ORA-" and five characters put the colon at index 9. The minimum of 11 asks for some
        // text after it, so a bare "ORA-20001:" is kept instead of becoming an empty message.
        if (m.size() >= 11 && m.compare(0, 4, "ORA-") == 0 && m[9] == ':' ) {
            m = aparar(m.substr(10));
            mudou = true;
        }
        for (const char* prefixo : {"ERROR:", "ERRO:"}) {
            std::string p(prefixo);
            if (m.compare(0, p.size(), p) == 0) {
                m = aparar(m.substr(p.size()));
                mudou = true;
            }
        }
    }
    // In each pair the first text is SQLite's and the second PostgreSQL's. They are searched
    // anywhere in the message, and the whole message is replaced, so table and constraint names do
    // not reach the user.
    if (contem(m, "UNIQUE constraint failed") || contem(m, "duplicate key value violates unique constraint"))
        return "Registro já cadastrado: a chave informada já existe.";
    if (contem(m, "FOREIGN KEY constraint failed") || contem(m, "violates foreign key constraint"))
        return "Registro vinculado a outro cadastro: a operação não é permitida.";
    if (contem(m, "NOT NULL constraint failed") || contem(m, "violates not-null constraint"))
        return "Campo obrigatório não informado.";
    if (contem(m, "CHECK constraint failed") || contem(m, "violates check constraint"))
        return "Valor não permitido para o campo.";
    return m;
}

// The number is the count of arguments the SQL function takes. The callbacks read them with at(),
// so a count below what a callback reads would end in std::out_of_range.
void FuncoesReinf::registrar() {
    auto& r = db::ServerPackageRegistry::instance();
    r.registerFunction("buscaversaoreinf", 1, &FuncoesReinf::buscaVersaoReinf);
    r.registerFunction("buscacodigoversaoreinf", 1, &FuncoesReinf::buscaCodigoVersaoReinf);
    r.registerFunction("primeiraapuracaosemmovto", 1, &FuncoesReinf::primeiraApuracaoSemMovto);
    r.registerFunction("primeiratransmissaor1000", 2, &FuncoesReinf::primeiraTransmissaoR1000);
    r.registerFunction("habilitardadoscontribuinte", 2, &FuncoesReinf::habilitarDadosContribuinte);
    r.registerFunction("habilitarvalidadecontribuinte", 2, &FuncoesReinf::habilitarValidadeContribuinte);
    r.registerFunction("so_numero", 1, &FuncoesReinf::soNumero);
    r.registerFunction("so_cnpj", 1, &FuncoesReinf::soCnpj);
    r.registerFunction("formata_cnpj", 1, &FuncoesReinf::formataCnpj);
    r.registerFunction("pkg_erro_mensagem_erro", 1, &FuncoesReinf::mensagemErro);
}

} // namespace kalvo::reinf
