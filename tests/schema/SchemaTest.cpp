// The schema as the engine, the screens and the server package use it: every table and column they name, the
// sequences, the code lists, and the rules the tables enforce, on both backends.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db/DatabaseError.h"
#include "db/SchemaInstaller.h"
#include "tests/support/TestDatabase.h"

using kalvo::db::DatabaseError;
using kalvo::db::DateTime;
using kalvo::db::Value;

namespace {

// Gives the tests a database that already has the schema but no companies of its own; each test
// inserts what it needs. The keys are fixed, so a test that seeds twice must delete the rows in
// between.
class SchemaTest : public kalvo::test::BackendParam {
protected:
    // For queries that return a single number; at() throws when there is no row at all.
    std::int64_t count(const std::string& sql, const kalvo::db::Params& params = {})
    {
        return db().execute(sql, params).rows.at(0).at(0).asInt64();
    }

    // A company, an apuração of August 2026 and one event in the given state; returns nothing, keys are fixed.
    void apuracaoWithEvent(const std::string& situacaoRfb)
    {
        db().execute("INSERT INTO kalvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (1, 'Empresa', '1')");
        db().execute("INSERT INTO kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial) "
                     "VALUES (10, 1, :d)", {{"d", Value(DateTime::fromString("2026-08-01"))}});
        // situacao_rfb is the only value that varies. It decides whether the apuração may be
        // deleted, which is what the tests using this helper are about.
        db().execute("INSERT INTO kalvo_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, "
                     "situacao_evento, situacao_rfb) VALUES (100, 10, 'R2050', 'N', :s)", {{"s", Value(situacaoRfb)}});
        // The line points to the apuração and to the event, so a test can delete either one and
        // see what becomes of the line.
        db().execute("INSERT INTO kalvo_fis.reinf_2050 (id_reinf_2050, id_reinf_apuracao, id_reinf_evento, "
                     "codigo_empresa) VALUES (1000, 10, 100, 1)");
    }
};

// Tables and columns named by the event loaders, the screens, the server package and the shared routines.
struct TableColumns {
    // Name with its schema, as it goes into FROM.
    const char* table;
    // Comma-separated list pasted unchanged into the SELECT, so it has to be valid SQL as it
    // stands.
    const char* columns;
};

// When a query elsewhere starts to use another column, adding it here makes a schema without it
// fail in this test on both backends. The code lists whose names begin with v_ are read in the
// same way as the tables.
const TableColumns kTables[] = {
    {"kalvo.kalvo_session", "name, c_value, n_value, sessao"},
    {"kalvo_fis.empresa", "codigo_empresa, razao_social, cgc, uf, logotipo"},
    {"kalvo_fis.filial", "codigo_empresa, codigo_empresa_filial, coligada"},
    {"kalvo_fis.reinf_apuracao",
     "id_reinf_apuracao, codigo_empresa, data_inicial, situacao, ambiente, usuario_apuracao, data_apuracao, "
     "usuario_fechamento, data_fechamento, usuario_transmissao, data_transmissao, usuario_alteracao, data_alteracao, "
     "classificacao_tributaria, indicativo_escrituracao_ecd, indicativo_desoneracao_folha, "
     "possui_acordo_isencao_multa, situacao_pessoa_juridica, contato_nome, contato_cpf, contato_tel_fixo, "
     "contato_tel_celular, contato_email, validade_inicial_contribuinte, validade_final_contribuinte, "
     "validade_inicial_autorizada, validade_final_autorizada, id_resonsavel_bloco_4000, tipo_apuracao"},
    {"kalvo_fis.reinf_evento",
     "id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb, referencia, "
     "id_reinf_evento_referencia, numero_protocolo, numero_recibo, data_transmissao, mensagem, xml_envio, "
     "xml_retorno"},
    {"kalvo_fis.reinf_servicos_tomados", "id_reinf_apuracao, id_reinf_evento, sequencial_item_entrada"},
    {"kalvo_fis.reinf_processo",
     "id_reinf_processo, codigo_tipo_processo, numero_processo, inicio_validade, fim_validade, "
     "codigo_autoria_da_acao, uf_vara, codigo_municipio, id_vara"},
    {"kalvo_fis.reinf_processo_suspensao",
     "id_reinf_processo_suspensao, id_reinf_processo, codigo_suspensao, codigo_indicativo_suspensao, data_decisao, "
     "codigo_indicativo_deposito"},
    {"kalvo_fis.reinf_apuracao_processo", "id_reinf_evento, id_reinf_processo_suspensao, tipo_operacao"},
    {"kalvo_fis.reinf_2050",
     "id_reinf_2050, id_reinf_apuracao, id_reinf_evento, codigo_empresa, tipo_inscricao, numero_inscricao, "
     "valor_contribuicao, valor_contribuicao_gilrat, valor_contribuicao_senar"},
    {"kalvo_fis.reinf_2050_comercializacao",
     "id_reinf_2050_comercializacao, id_reinf_2050, indicativo_comercializacao, valor_receita_bruta"},
    {"kalvo_fis.reinf_2050_processo",
     "id_reinf_2050_processo, id_reinf_2050_comercializacao, id_reinf_processo_suspensao, valor_contrib_suspensa, "
     "valor_contrib_suspensa_gilrat, valor_contrib_suspensa_senar"},
    {"kalvo_fis.reinf_2055",
     "id_reinf_2055, id_reinf_apuracao, id_reinf_evento, codigo_empresa, tipo_inscricao, numero_inscricao"},
    {"kalvo_fis.reinf_2055_aquisicao",
     "id_reinf_2055_aquisicao, id_reinf_2055, ind_aquisicao, indopccp, valor_receita_bruta, valor_contribuicao, "
     "valor_contribuicao_gilrat, valor_contribuicao_senar"},
    {"kalvo_fis.reinf_2055_processo",
     "id_reinf_2055_aquisicao, id_reinf_processo_suspensao, valor_contrib_suspensa, valor_contrib_suspensa_gilrat, "
     "valor_contrib_suspensa_senar"},
    {"kalvo_fis.reinf_2060", "id_reinf_2060, id_reinf_apuracao, id_reinf_evento, codigo_empresa, tipo_inscricao"},
    {"kalvo_fis.reinf_2060_atividade",
     "id_reinf_2060_atividade, id_reinf_2060, codigo_atividade_economica, valor_receita_atividade, "
     "valor_contrib_receita_bruta"},
    {"kalvo_fis.reinf_2060_ajuste",
     "id_reinf_2060_ajuste, id_reinf_2060_atividade, tipo_ajuste, codigo_ajuste, valor_ajuste, descricao_ajuste, "
     "data_ajuste"},
    {"kalvo_fis.reinf_2060_processo",
     "id_reinf_2060_processo, id_reinf_2060_atividade, id_reinf_processo_suspensao, valor_contribuicao_suspensa"},
    {"kalvo_fis.reinf_4010",
     "id_reinf_4010, id_reinf_apuracao, id_reinf_evento, codigo_empresa, codigo_tipo_imposto, "
     "sequencial_nota_entrada, data, codigo_fornecedor, codigo_natureza_rendimento, valor_bruto, "
     "rendimento_tributavel, valor_ir, data_encerramento, observacao"},
    {"kalvo_fis.reinf_4020",
     "id_reinf_4020, id_reinf_apuracao, id_reinf_evento, codigo_empresa, codigo_tipo_imposto, "
     "sequencial_nota_entrada, data, codigo_fornecedor, codigo_natureza_rendimento, valor_bruto, base_ir, valor_ir, "
     "base_agregado, valor_agregado, base_csll, valor_csll, base_cofins, valor_cofins, base_pis_pasep, "
     "valor_pis_pasep, data_encerramento, observacao"},
    {"kalvo_fis.reinf_4040",
     "id_reinf_4040, id_reinf_apuracao, id_reinf_evento, codigo_empresa, codigo_natureza_rendimento, valor_base_ir, "
     "valor_liquido, valor_ir, data_fato_gerador, data_encerramento, descricao_pagamento"},
    {"kalvo_fis.reinf_4080",
     "id_reinf_4080, id_reinf_apuracao, id_reinf_evento, codigo_empresa, id_entidade_fonte_pagadora, "
     "data_recebimento, codigo_natureza_rendimento, valor_base_ir, valor_bruto, valor_ir, observacao"},
    {"kalvo_fis.natureza_rendimentos",
     "codigo_natureza_rendimento, descricao, observacao, tributo, declarante, grupo, decimo_terceiro, rra, fci, ativa"},
    {"kalvo_fis.natureza_rendimentos_impostos", "codigo_natureza_rendimento, codigo_tipo_imposto"},
    {"kalvo_fis.tipo_imposto", "codigo_tipo_imposto, descricao, retencao_fonte"},
    {"kalvo_fis.pais", "id_pais, codigo_siscomex"},
    {"kalvo_fis.inconsistencia_contabilizacao", "codigo_empresa, data, chave, especie, documento, descricao_erro"},
    {"kalvo_fis.reinf_configuracao", "chave, valor"},
    {"kalvo_fis.reinf_versao_leiaute", "versao, codigo_versao, nome_schema, data_inicio"},
    {"kalvo_fis.v_classificacao_tributaria", "codigo, descricao"},
    {"kalvo_fis.v_indicativo_comercializacao", "codigo, descricao"},
    {"kalvo_fis.v_reinf_indicativo_suspensao", "codigo, descricao"},
    {"kalvo_fis.v_reinf_2060_ajuste", "codigo, descricao"},
    {"kalvo_fis.v_reinf_classificacao_servicos", "codigo"},
    {"kalvo_mat.nota_entrada",
     "sequencial_nota_entrada, codigo_fornecedor, codigo_empresa, serie, nota_entrada, data_emissao, data_entrada, "
     "especie, valor_total, sequencial_categoria_entrada"},
    {"kalvo_mat.item_entrada",
     "sequencial_item_entrada, sequencial_nota_entrada, codigo_material, valor_total, prev_base_calculo, "
     "prev_aliquota, prev_retencao_principal, prev_retencao_subcontratado, prev_retencao_adicional, "
     "prev_possui_contribuicao, codigo_tipo_servico, prev_base_15_anos, prev_base_20_anos, prev_base_25_anos, "
     "prev_aliquota_15_anos, prev_aliquota_20_anos, prev_aliquota_25_anos"},
    {"kalvo_mat.item_entrada_processo", "sequencial_item_entrada, tipo, valor, id_reinf_processo_suspensao"},
    {"kalvo_mat.fornecedor", "codigo_fornecedor, id_entidade, cgc, razao_social, previdencia_sobre_receita_bru"},
    {"kalvo_mat.categoria_nota_entrada", "sequencial_categoria_entrada, descricao"},
    {"kalvo_mat.material", "codigo_material, nome"},
    {"kalvo_mat.tributacao_entrada",
     "sequencial_nota_entrada, codigo_tipo_imposto, base_calculo, aliquota, imposto_creditado"},
    {"kalvo_ven.entidade", "id_entidade, codigo_entidade, tipo_entidade, cpf_cnpj, nome, fantasia, uf, id_pais, ativa"},
    {"kalvo_fin.cidade", "id_cidade, codigo_municipio_ibge"},
    {"kalvo_nfe.parametros", "codigo_empresa, dfe_caminho_certificado, dfe_senha_certificado, dfe_numero_serie"},
    {"kalvo_pec.pecuarista", "id_entidade"},
    {"kalvo_rh.funcionario", "id_entidade, situacao"},
    {"dual", "dummy"},
};

TEST_P(SchemaTest, EveryTableHasTheColumnsItsUsersName)
{
    for (const auto& t : kTables) {
        SCOPED_TRACE(t.table);
        // WHERE 1 = 0 returns no rows, yet the database must still resolve the table and each
        // column, so a missing name throws whatever the table contains. The check is not fatal, so
        // one run reports all the tables that fail.
        EXPECT_NO_THROW(db().execute(std::string("SELECT ") + t.columns + " FROM " + t.table + " WHERE 1 = 0"));
    }
    // Selecting an expression from dual must give exactly one result, hence exactly one row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM dual"), 1);
}

TEST_P(SchemaTest, ApplyingTheScriptsAgainChangesNothing)
{
    // Works on the database the fixture prepared, with the same folder of scripts, so a second
    // apply() is what gets tested.
    kalvo::db::SchemaInstaller installer(db(), KALVO_SQL_DIR);
    const auto before = installer.appliedScripts();
    // Confirms the starting point: each available script is already recorded as applied, in the
    // same order. Otherwise apply() below would have work to do.
    EXPECT_EQ(before, installer.availableScripts());
    // A script that ran again without being recorded could still add settings; comparing the
    // number of rows before and after reveals that.
    const auto settings = count("SELECT COUNT(*) FROM kalvo_fis.reinf_configuracao");
    // apply() returns the scripts it ran in this call, so an empty result means that none was due.
    EXPECT_TRUE(installer.apply().empty());
    EXPECT_EQ(installer.appliedScripts(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM kalvo_fis.reinf_configuracao"), settings);
}

TEST_P(SchemaTest, SequencesStartAtOne)
{
    for (const char* seq :
         {"kalvo_fis.sq_reinf_apuracao", "kalvo_fis.sq_reinf_evento", "kalvo_fis.sq_reinf_2050",
          "kalvo_fis.sq_reinf_2050_comercializacao", "kalvo_fis.sq_reinf_2050_processo", "kalvo_fis.sq_reinf_2055",
          "kalvo_fis.sq_reinf_2060", "kalvo_fis.sq_reinf_2060_atividade", "kalvo_fis.sq_reinf_2060_ajuste",
          "kalvo_fis.sq_reinf_2060_processo", "kalvo_fis.sq_reinf_4040", "kalvo_fis.sq_reinf_4080"}) {
        SCOPED_TRACE(seq);
        // The two calls check the start and the step. Each call uses up a value, so reading the
        // sequence anywhere before this line would break the expectation of 1.
        EXPECT_EQ(db().nextSequenceValue(seq), 1.0);
        EXPECT_EQ(db().nextSequenceValue(seq), 2.0);
    }
}

// The layout of a competência is the one with the latest start not after it.
TEST_P(SchemaTest, LayoutVersionFollowsTheCompetencia)
{
    // The cases sit on both sides of the changes: August 2023 still has 2.01.01 and September has
    // 2.01.02; February 2023 has 1.05.01 and March 2.01.01. October 2026 shows that the last
    // layout stays in force while no later one has started.
    const struct {
        const char* competencia;
        const char* versao;
        int codigo;
    } cases[] = {{"2023-08-01", "2.01.01", 5}, {"2023-09-01", "2.01.02", 6}, {"2026-10-01", "2.01.02", 6},
                 {"2023-03-01", "2.01.01", 5}, {"2023-02-01", "1.05.01", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.competencia);
        // The inner query finds the latest start that is not after :d and the outer one fetches
        // its row. Because of <=, a month that begins on the start date itself already gets the
        // new layout.
        const auto rows = db().execute(
            "SELECT versao, codigo_versao FROM kalvo_fis.reinf_versao_leiaute WHERE data_inicio = "
            "(SELECT MAX(data_inicio) FROM kalvo_fis.reinf_versao_leiaute WHERE data_inicio <= :d)",
            {{"d", Value(DateTime::fromString(c.competencia))}}).rows;
        // Two layouts with the same start date would give two rows and leave the choice open.
        // Fatal, because rows[0] is read next.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].asString(), c.versao);
        EXPECT_EQ(rows[0][1].asInt64(), c.codigo);
    }
}

// Deleting an apuração takes its unsent events and lines with it; one with events at the tax authority stays.
TEST_P(SchemaTest, DeletingAnApuracaoNeverLosesSentEvents)
{
    // "NE" stands for an event that was not sent, so the deletion goes through; with "P" or "A"
    // the database must refuse it.
    const struct {
        const char* situacao;
        bool deleted;
    } cases[] = {{"NE", true}, {"P", false}, {"A", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situacao);
        // Inserts the same fixed keys on each pass, which works only because the end of the loop
        // empties the four tables.
        apuracaoWithEvent(c.situacao);
        if (c.deleted) {
            EXPECT_NO_THROW(db().execute("DELETE FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = 10"));
        } else {
            // EXPECT_THROW would only check the type. The message is checked too, because it has
            // to tell the user why the deletion was refused, and both backends must give the same
            // text.
            try {
                db().execute("DELETE FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = 10");
                // Reached only when the DELETE did not throw.
                ADD_FAILURE() << "a apuração com eventos enviados foi excluída";
            } catch (const DatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find("eventos enviados à Receita"), std::string::npos) << e.what();
            }
        }
        // The three tables must agree: either the apuração, its event and its line are all gone,
        // or all three are still there. A refused deletion that had already removed the line would
        // show up here.
        const std::int64_t left = c.deleted ? 0 : 1;
        EXPECT_EQ(count("SELECT COUNT(*) FROM kalvo_fis.reinf_apuracao"), left);
        EXPECT_EQ(count("SELECT COUNT(*) FROM kalvo_fis.reinf_evento"), left);
        EXPECT_EQ(count("SELECT COUNT(*) FROM kalvo_fis.reinf_2050"), left);
        // Children go first. The events must be gone before the apuração, since an apuração with a
        // sent event cannot be deleted, and the company goes last because the apuração refers to
        // it. After the "NE" case the first three find nothing to delete.
        db().execute("DELETE FROM kalvo_fis.reinf_2050");
        db().execute("DELETE FROM kalvo_fis.reinf_evento");
        db().execute("DELETE FROM kalvo_fis.reinf_apuracao");
        db().execute("DELETE FROM kalvo_fis.empresa");
    }
}

// A typed line outlives the unsent event the screen deletes after an edit; it only loses the link.
TEST_P(SchemaTest, LinesOutliveTheirDeletedEvent)
{
    apuracaoWithEvent("NE");
    // Deletes the event alone. In the test above the line disappears together with its apuração;
    // here the apuração stays, so the line must stay as well.
    db().execute("DELETE FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = 100");
    const auto rows = db().execute("SELECT id_reinf_evento FROM kalvo_fis.reinf_2050").rows;
    ASSERT_EQ(rows.size(), 1u);
    // The reference becomes null instead of pointing to an event that no longer exists, which
    // leaves the line free to be put in a new event.
    EXPECT_TRUE(rows[0][0].isNull());
}

TEST_P(SchemaTest, OneApuracaoPerCompanyAndMonth)
{
    apuracaoWithEvent("NE");
    // Uses the new key 11, so the refusal can only come from the repeated company and month, not
    // from a duplicate primary key.
    EXPECT_THROW(db().execute("INSERT INTO kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial) "
                              "VALUES (11, 1, :d)", {{"d", Value(DateTime::fromString("2026-08-01"))}}),
                 DatabaseError);
    // The same key 11 is accepted for September: the refused insert left no row behind, and the
    // rule concerns the pair of company and month, not the company alone.
    EXPECT_NO_THROW(db().execute("INSERT INTO kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, "
                                 "data_inicial) VALUES (11, 1, :d)",
                                 {{"d", Value(DateTime::fromString("2026-09-01"))}}));
}

// The code lists join the columns that hold their codes (same types on both backends).
TEST_P(SchemaTest, CodeListsJoinTheirColumns)
{
    // Each expected number equals the number of codes asked for, so a missing code lowers the
    // count. The literals also test the types: plain numbers for some lists, quoted text for
    // others, where '06' must keep its zero. PostgreSQL rejects a comparison between a text column
    // and a number instead of converting it.
    const struct {
        const char* sql;
        std::int64_t rows;
    } cases[] = {
        {"SELECT COUNT(*) FROM kalvo_fis.v_reinf_indicativo_suspensao WHERE codigo IN (1, 2, 3, 4, 5, 8, 9, 10, 11, "
         "12, 13, 90, 92)", 13},
        {"SELECT COUNT(*) FROM kalvo_fis.v_indicativo_comercializacao WHERE codigo IN (1, 7, 8, 9)", 4},
        {"SELECT COUNT(*) FROM kalvo_fis.v_reinf_2060_ajuste WHERE codigo BETWEEN 1 AND 11", 11},
        {"SELECT COUNT(*) FROM kalvo_fis.v_classificacao_tributaria WHERE codigo IN ('06', '99')", 2},
        {"SELECT COUNT(*) FROM kalvo_fis.v_reinf_classificacao_servicos WHERE codigo = '100000001'", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(count(c.sql), c.rows);
    }
    // The suspension row refers to this process, so the process has to be inserted first.
    db().execute("INSERT INTO kalvo_fis.reinf_processo (id_reinf_processo, codigo_tipo_processo, numero_processo, "
                 "inicio_validade) VALUES (1, 2, '1', :d)", {{"d", Value(DateTime::fromString("2026-01-01"))}});
    // 92 is the last code of the first case above, already known to be in the list.
    db().execute("INSERT INTO kalvo_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, id_reinf_processo, "
                 "codigo_indicativo_suspensao) VALUES (1, 1, 92)");
    // A join between the stored column and the code list, which fails on PostgreSQL if the two
    // have different types. One row means that the code is listed once.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kalvo_fis.reinf_processo_suspensao s, kalvo_fis.v_reinf_indicativo_suspensao i "
                    "WHERE s.codigo_indicativo_suspensao = i.codigo"), 1);
}

// Values come back as the module reads them: dates as dates, amounts and keys as numbers, codes as the text
// they were written (leading zeros kept).
TEST_P(SchemaTest, ValuesReadBackWithTheirTypes)
{
    db().execute("INSERT INTO kalvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (1, 'Empresa', '1')");
    // The key is bound as the double 7.0, the way the module holds numbers. The columns situacao
    // and ambiente are left out on purpose, so the values read back for them are the defaults of
    // the table.
    db().execute("INSERT INTO kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, "
                 "data_fechamento, classificacao_tributaria, contato_cpf) VALUES (:id, 1, :ini, :fecha, '06', "
                 "'01234567890')",
                 {{"id", Value(7.0)}, {"ini", Value(DateTime::fromString("2026-08-01"))},
                  {"fecha", Value(DateTime::fromString("2026-09-02 17:45:10"))}});
    // valor_liquido is left out too, and the check below expects it to read as 0.
    db().execute("INSERT INTO kalvo_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, codigo_empresa, valor_ir, "
                 "data_fato_gerador) VALUES (1, 7, 1, :ir, :fg)",
                 {{"ir", Value(1538.46)}, {"fg", Value(DateTime::fromString("2026-08-15"))}});
    const auto a = db().execute("SELECT id_reinf_apuracao, data_inicial, data_fechamento, classificacao_tributaria, "
                                "contato_cpf, situacao, ambiente FROM kalvo_fis.reinf_apuracao").rows.at(0);
    EXPECT_TRUE(a[0].isNumber());
    EXPECT_EQ(a[0].asInt64(), 7);
    // Fatal, because the next line reads the value as a date and makes sense only if it is one.
    ASSERT_TRUE(a[1].isDateTime());
    // A date written without a time comes back as midnight, while data_fechamento below keeps its
    // hour, minute and second.
    EXPECT_EQ(a[1].asDateTime().toString(), "2026-08-01 00:00:00");
    ASSERT_TRUE(a[2].isDateTime());
    EXPECT_EQ(a[2].asDateTime().toString(), "2026-09-02 17:45:10");
    // A numeric column would give "6" here, and the CPF below would lose its first digit.
    EXPECT_EQ(a[3].asString(), "06");
    EXPECT_EQ(a[4].asString(), "01234567890");
    EXPECT_EQ(a[5].asString(), "AB");  // a new apuração is open
    EXPECT_EQ(a[6].asInt64(), 0);      // and aimed at production unless told otherwise
    // Filters by a bound date, which finds the row only if the backend stores and compares dates
    // in the same form as it binds them.
    const auto l = db().execute("SELECT valor_ir, valor_liquido, data_fato_gerador FROM kalvo_fis.reinf_4040 "
                                "WHERE data_fato_gerador = :fg",
                                {{"fg", Value(DateTime::fromString("2026-08-15"))}}).rows;
    ASSERT_EQ(l.size(), 1u);
    // 1538.46 has no exact binary form, so the comparison allows for the last few units of
    // precision.
    EXPECT_DOUBLE_EQ(l[0][0].asDouble(), 1538.46);
    EXPECT_DOUBLE_EQ(l[0][1].asDouble(), 0.0);
    EXPECT_TRUE(l[0][2].isDateTime());
}

// Each test above runs once per backend, which is how the rules are held to the same result on
// both.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
