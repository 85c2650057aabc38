/*
 * Implements the shared base of the server tests: it prepares the backend, inserts rows with
 * chosen keys, runs package procedures and reads back single values. SetUp must finish before the
 * other helpers are used, because it readies the database and registers the package that executar
 * and executarEvento call. The writers don't create the rows they refer to, so a test inserts
 * companies and suppliers before invoices, and invoices before their items and taxes. Everything
 * goes through db(), so writers, procedures and queries work on the same connection and take part
 * in a transaction the test has opened there.
 */
#include "tests/server/ServerFixture.h"

#include "db/DateTime.h"
#include "db/StoredProc.h"
#include "reinf/server/ServerPackage.h"

namespace kalvo::test {

using db::Value;

void ServerFixture::SetUp() {
    BackendParam::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    reinf::registerServerPackage();
}

// Dates are bound as typed values instead of text, so the SQL needs no conversion that differs
// between backends.
Value ServerFixture::data(const std::string& iso) {
    return Value(db::DateTime::fromString(iso));
}

void ServerFixture::empresa(int codigo, const std::string& cgc) {
    db().execute("insert into kalvo_fis.empresa (codigo_empresa, razao_social, cgc) values (:c, :r, :cgc)",
                 {{"c", codigo}, {"r", Value("Empresa " + std::to_string(codigo))}, {"cgc", Value(cgc)}});
}

// The entity goes in first because the supplier row refers to it. Its id is 1000 plus the supplier
// code, so supplier 40 gets entity 1040; with an empty tipoEntidade no entity is written and
// idEntidade keeps its default value.
void ServerFixture::fornecedor(int codigo, const std::string& cgc, const std::string& tipoEntidade) {
    Value idEntidade;
    if (!tipoEntidade.empty()) {
        idEntidade = Value(1000 + codigo);
        db().execute("insert into kalvo_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, cpf_cnpj, nome)\n"
                     "values (:id, :id, :tipo, :doc, :nome)",
                     {{"id", idEntidade}, {"tipo", Value(tipoEntidade)}, {"doc", Value(cgc)},
                      {"nome", Value("Entidade " + std::to_string(codigo))}});
    }
    db().execute("insert into kalvo_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, razao_social)\n"
                 "values (:c, :e, :cgc, :r)",
                 {{"c", codigo}, {"e", idEntidade}, {"cgc", Value(cgc)},
                  {"r", Value("Fornecedor " + std::to_string(codigo))}});
}

void ServerFixture::apuracao(int id, int empresa, const std::string& dataInicial) {
    db().execute("insert into kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial)\n"
                 "values (:id, :e, :d)",
                 {{"id", id}, {"e", empresa}, {"d", data(dataInicial)}});
}

// A numero of 0 means that the invoice number repeats the sequencial, so the stored number can't
// be 0 unless the sequencial is. The series is '1' for every invoice.
void ServerFixture::nota(int sequencial, int empresa, int fornecedor, const std::string& emissao, double valorTotal,
                         int numero) {
    db().execute("insert into kalvo_mat.nota_entrada\n"
                 "  (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, serie, nota_entrada, data_emissao,\n"
                 "   valor_total)\n"
                 "values (:s, :e, :f, '1', :n, :d, :v)",
                 {{"s", sequencial}, {"e", empresa}, {"f", fornecedor}, {"n", numero ? numero : sequencial},
                  {"d", data(emissao)}, {"v", valorTotal}});
}

// The service type is the same for all items, so tests can vary amounts and the contribution flag
// but not the type.
void ServerFixture::item(int sequencial, int nota, const Item& i) {
    db().execute("insert into kalvo_mat.item_entrada\n"
                 "  (sequencial_item_entrada, sequencial_nota_entrada, valor_total, codigo_tipo_servico,\n"
                 "   prev_possui_contribuicao, prev_base_calculo, prev_retencao_principal,\n"
                 "   prev_retencao_subcontratado, prev_retencao_adicional, prev_base_15_anos, prev_base_20_anos,\n"
                 "   prev_base_25_anos)\n"
                 "values (:s, :n, :v, '100000001', :c, :b, :p, :sub, :a, :b15, :b20, :b25)",
                 {{"s", sequencial}, {"n", nota}, {"v", i.valor}, {"c", i.contribuicao}, {"b", i.base},
                  {"p", i.principal}, {"sub", i.subcontratado}, {"a", i.adicional}, {"b15", i.base15},
                  {"b20", i.base20}, {"b25", i.base25}});
}

void ServerFixture::tipoImposto(int codigo, const std::string& descricao, int retencaoFonte) {
    db().execute("insert into kalvo_fis.tipo_imposto (codigo_tipo_imposto, descricao, retencao_fonte)\n"
                 "values (:c, :d, :r)",
                 {{"c", codigo}, {"d", Value(descricao)}, {"r", retencaoFonte}});
}

// Can be called several times with one code to link it to several taxes. The nature is inserted
// only the first time, so declarante and ativa of later calls are ignored; the link is inserted on
// each call, so a tax should be given once per code.
void ServerFixture::natureza(const std::string& codigo, const std::string& declarante, int tipoImposto, int ativa) {
    if (numero("select count(*) from kalvo_fis.natureza_rendimentos where codigo_natureza_rendimento = :c",
               {{"c", Value(codigo)}}) == 0) {
        db().execute("insert into kalvo_fis.natureza_rendimentos\n"
                     "  (codigo_natureza_rendimento, descricao, declarante, ativa) values (:c, :d, :decl, :a)",
                     {{"c", Value(codigo)}, {"d", Value("Natureza " + codigo)},
                      {"decl", declarante.empty() ? Value::null() : Value(declarante)}, {"a", ativa}});
    }
    db().execute("insert into kalvo_fis.natureza_rendimentos_impostos (codigo_natureza_rendimento,\n"
                 "  codigo_tipo_imposto) values (:c, :t)",
                 {{"c", Value(codigo)}, {"t", tipoImposto}});
}

// The value given is stored as imposto_creditado, beside the base it was computed on.
void ServerFixture::tributo(int nota, int tipoImposto, double base, double valor) {
    db().execute("insert into kalvo_mat.tributacao_entrada\n"
                 "  (sequencial_nota_entrada, codigo_tipo_imposto, base_calculo, imposto_creditado)\n"
                 "values (:n, :t, :b, :v)",
                 {{"n", nota}, {"t", tipoImposto}, {"b", base}, {"v", valor}});
}

// The id is given by the caller and doesn't advance the event sequence, so it can be chosen to
// collide with a later generated one. A referencia of 0 is stored as null.
void ServerFixture::evento(int id, int apuracao, const std::string& tipo, const std::string& situacao,
                           int referencia) {
    db().execute("insert into kalvo_fis.reinf_evento\n"
                 "  (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb,\n"
                 "   id_reinf_evento_referencia)\n"
                 "values (:id, :a, :t, 'N', :s, :r)",
                 {{"id", id}, {"a", apuracao}, {"t", Value(tipo)}, {"s", Value(situacao)},
                  {"r", referencia ? Value(referencia) : Value::null()}});
}

// Optional parameters are declared only when they carry a value: executar(nome, 1) sends just the
// period, and an idEvento of 0 or less is left out altogether. Database errors pass through to the
// test, which may expect them.
void ServerFixture::executar(const std::string& nome, double idApuracao, double idEvento, const std::string& tipo) {
    db::StoredProc sp(db(), "KALVO_FIS.PKG_REINF_APURACAO." + nome);
    sp.addParam("P_ID_REINF_APURACAO", db::StoredProc::ParamType::Float);
    sp.param("P_ID_REINF_APURACAO") = idApuracao;
    if (idEvento > 0) {
        sp.addParam("P_ID_REINF_EVENTO", db::StoredProc::ParamType::Float);
        sp.param("P_ID_REINF_EVENTO") = idEvento;
    }
    if (!tipo.empty()) {
        sp.addParam("P_TIPO_EVENTO", db::StoredProc::ParamType::Text);
        sp.param("P_TIPO_EVENTO") = tipo;
    }
    sp.execProc();
}

// For procedures that take only an event; executar can't serve them because it always declares the
// period parameter.
void ServerFixture::executarEvento(const std::string& nome, double idEvento) {
    db::StoredProc sp(db(), "KALVO_FIS.PKG_REINF_APURACAO." + nome);
    sp.addParam("P_ID_REINF_EVENTO", db::StoredProc::ParamType::Float);
    sp.param("P_ID_REINF_EVENTO") = idEvento;
    sp.execProc();
}

// SQLite keeps the sequence as a table row holding the last value used, so 499 is stored to make
// 500 come next. In the other branch, the false passed to setval marks the value as not yet used,
// so proximo itself is stored and returned next.
void ServerFixture::ajustarSequencia(const std::string& nome, double proximo) {
    if (db().kind() == db::Database::Kind::Sqlite)
        db().execute("update kalvo_fis.kalvo_sequence set value = :v where name = :n",
                     {{"v", proximo - 1}, {"n", Value(nome)}});
    else
        db().execute("select setval(cast(:n as regclass), cast(:v as bigint), false)", {{"n", Value("kalvo_fis." + nome)}, {"v", proximo}});
}

// Reads the first column of the first row. No rows gives 0, the same as a stored 0, so an id
// looked up without a match becomes 0 and executar would then drop it as an event parameter.
double ServerFixture::numero(const std::string& sql, const db::Params& params) {
    auto rs = db().execute(sql, params);
    return rs.rows.empty() ? 0.0 : rs.rows.front()[0].asDouble();
}

// The marker text keeps a missing row apart from a row whose value is empty, and shows up in the
// failure message of a comparison.
std::string ServerFixture::texto(const std::string& sql, const db::Params& params) {
    auto rs = db().execute(sql, params);
    return rs.rows.empty() ? std::string("<nenhuma linha>") : rs.rows.front()[0].asString();
}

// The state filter is switched off inside the SQL, so one statement serves both uses; :s appears
// twice but is bound once by name.
double ServerFixture::eventos(int apuracao, const std::string& tipo, const std::string& situacao) {
    return numero("select count(*) from kalvo_fis.reinf_evento\n"
                  " where id_reinf_apuracao = :a and tipo_evento = :t and (:s = '' or situacao_rfb = :s)",
                  {{"a", apuracao}, {"t", Value(tipo)}, {"s", Value(situacao)}});
}

} // namespace kalvo::test
