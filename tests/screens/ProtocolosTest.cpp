// The protocol report of an apuração ("Protocolo Envio"): the rows the engine lists for a month sent to reinf-sim
// and authorised, on both backends; the report printed to PDF and read back as text; the grouped report's pages.
#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/Value.h"
#include "forms/TF_Preview.h"
#include "forms/TF_RelatorioAgrupado.h"
#include "reinf/engine/ProtocolosApuracao.h"
#include "reinf/screens/RptProtocolos.h"
#include "tests/screens/ScreensFixture.h"

namespace {

using kalvo::db::Query;
using kalvo::db::Value;
using kalvo::forms::TF_Preview;
using kalvo::forms::TF_RelatorioAgrupado;
using kalvo::reinf::ProtocolosApuracao;
using kalvo::reinf::screens::RptProtocolos;

// The position in this list is the expected block number less one: R1000 stands first and must
// have ordem 1, R2010 third and ordem 3, R2099 sixth and ordem 6. Reordering or adding an entry
// therefore changes what the first test demands of the engine.
const std::vector<std::string> kOrdemDosTipos = {"R1000", "R1070", "R2010", "R2050", "R2060", "R2099"};

// The preview's modal run replaced for one test, restored at its end.
class PreviewSubstituido {
public:
    // The old runner is saved in the initialiser list, before the body overwrites the static. The
    // action is copied into the new runner, but what a test's lambda captures by reference must
    // outlive this object. The cast relies on the dialog being a TF_Preview, so no other kind may
    // be run through modalRunner meanwhile.
    explicit PreviewSubstituido(std::function<void(TF_Preview&)> acao) : anterior_(TF_Preview::modalRunner)
    {
        TF_Preview::modalRunner = [acao](QDialog& d) { acao(static_cast<TF_Preview&>(d)); };
    }
    // Running in the destructor, the restore also happens when a fatal assertion leaves the test
    // early, so the replacement can't leak into the next test.
    ~PreviewSubstituido() { TF_Preview::modalRunner = anterior_; }

private:
    std::function<void(QDialog&)> anterior_;
};

// A CNPJ punctuated (14 digits after the non-digits are dropped).
std::string cnpjPontuado(const std::string& cgc)
{
    std::string d;
    for (char c : cgc)
        if (c >= '0' && c <= '9')
            d += c;
    // Text without exactly 14 digits comes back as its bare digits, which also keeps the substr
    // calls below in range. With 14, 33509178000111 is cut at 2, 5, 8 and 12 and becomes
    // 33.509.178/0001-11.
    if (d.size() != 14)
        return d;
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

// The output of a poppler tool on a file ("-" as its output: the standard output).
QString poppler(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    // A tool that isn't installed, takes more than 30 seconds, crashes or exits with a non-zero
    // code ends up here. ADD_FAILURE marks the test failed without stopping it, so callers go on
    // with an empty string and must cope with it.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " falhou: " << p.errorString().toStdString()
                      << QString::fromUtf8(p.readAllStandardError()).toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page 0 means the whole document; a positive page is passed as both first and last, so only that
// one is read. The -layout option keeps the cells of a printed row on one text line, which the row
// check of the PDF test depends on.
QString textoDoPdf(const QString& pdf, int pagina = 0)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (pagina > 0)
        args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    // The PDF writes "fi" and "fl" as ligatures; a reader finds them as the two letters.
    return poppler(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"))
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"));
}

// How many pictures the PDF holds (the lines of "pdfimages -list" after its two heading lines).
int imagensDoPdf(const QString& pdf)
{
    const QStringList linhas =
        poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One picture gives three lines, so 3 - 2 = 1. When the tool failed there are no lines at all,
    // and the lower bound turns -2 into 0; the failure itself has already been recorded by
    // poppler().
    return std::max(0, static_cast<int>(linhas.size()) - 2);
}

// The fixture holds two independent roads to the same answer: esperado() works the rows out from
// the tables and listadas() reduces the engine's result to the same triples, so a test can compare
// them as sets. The other helpers prepare the data: a sent month, extra events, the report's
// header and the logo.
class ProtocolosTest : public kalvo::test::ScreensFixture {
protected:
    // The demo month computed, closed, sent and authorised.
    double mesAutorizado()
    {
        abrir({"--atraso-processamento-ms", "0"});
        const double apuracao = enviarMes();
        esperarTudoAutorizado(apuracao);
        return apuracao;
    }

    // RptProtocolos::mostrar takes its header from the caller, so the tests build it here from the
    // database. The query expects the apuração and its company to exist, as the fields are read
    // without checking for an empty result.
    RptProtocolos::Cabecalho cabecalho(double apuracao)
    {
        Query q(banco());
        q.setSql("SELECT em.razao_social, a.data_inicial, a.usuario_fechamento, a.data_fechamento, "
                 "a.data_transmissao FROM kalvo_fis.reinf_apuracao a "
                 "JOIN kalvo_fis.empresa em ON em.codigo_empresa = a.codigo_empresa WHERE a.id_reinf_apuracao = :id");
        q.param("id") = apuracao;
        q.open();
        // A null date becomes an invalid QDateTime instead of a made-up one. This lets the same
        // helper serve an apuração that has not been transmitted yet.
        auto dataHora = [&](const char* campo) {
            if (q.field(campo).isNull())
                return QDateTime();
            const auto d = q.field(campo).asDateTime();
            return QDateTime(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second));
        };
        // Only the month and year of the initial date matter to the period, so the day is set to
        // 1: a start on 2026-08-15 would give "08/2026".
        const auto inicio = q.field("data_inicial").asDateTime();
        return RptProtocolos::Cabecalho{QString::fromStdString(q.field("razao_social").asString()),
                                        QDate(inicio.year, inicio.month, 1).toString(QStringLiteral("MM/yyyy")),
                                        QString::fromStdString(q.field("usuario_fechamento").asString()),
                                        dataHora("data_fechamento"), dataHora("data_transmissao")};
    }

    // (type, key, documento) of every row the report must list, worked out from the raw rows of the apuração.
    std::set<std::tuple<std::string, double, std::string>> esperado(double apuracao)
    {
        // References are gathered from the whole event table, not just from this apuração, and
        // whatever the state of the referencing event. Being referenced once, even by an unsent
        // event, is enough to take an event off the list.
        std::set<double> referenciados;
        Query ref(banco());
        ref.setSql("SELECT id_reinf_evento_referencia FROM kalvo_fis.reinf_evento "
                   "WHERE id_reinf_evento_referencia IS NOT NULL");
        for (ref.open(); !ref.eof(); ref.next())
            referenciados.insert(ref.field(0).asDouble());
        // documentos[evento]: the texts the event's rows give.
        std::map<double, std::set<std::string>> documentos;
        // Collects texts by event key from a query whose first column is the event and whose
        // second is the number. The inner set folds repeats, so an event with three service rows
        // of the same supplier still gives one "Cnpj: ..." text and thus one expected line.
        auto juntar = [&](const std::string& sql, const std::string& prefixo, bool pontuar) {
            Query q(banco());
            q.setSql(sql);
            q.param("id") = apuracao;
            for (q.open(); !q.eof(); q.next())
                documentos[q.field(0).asDouble()].insert(prefixo + (pontuar ? cnpjPontuado(q.field(1).asString())
                                                                            : q.field(1).asString()));
        };
        // The process link table is tied to the month through its event, while the queries after
        // it filter on their own id_reinf_apuracao. Process numbers keep the punctuation they are
        // stored with.
        juntar("SELECT ap.id_reinf_evento, p.numero_processo FROM kalvo_fis.reinf_apuracao_processo ap "
               "JOIN kalvo_fis.reinf_evento e ON e.id_reinf_evento = ap.id_reinf_evento "
               "JOIN kalvo_fis.reinf_processo_suspensao ps "
               "ON ps.id_reinf_processo_suspensao = ap.id_reinf_processo_suspensao "
               "JOIN kalvo_fis.reinf_processo p ON p.id_reinf_processo = ps.id_reinf_processo "
               "WHERE e.id_reinf_apuracao = :id",
               "Nº Processo: ", false);
        // The supplier is reached from the service through the invoice item and the invoice.
        // Services not yet attached to an event are left out, since they have no key to be filed
        // under.
        juntar("SELECT s.id_reinf_evento, f.cgc FROM kalvo_fis.reinf_servicos_tomados s "
               "JOIN kalvo_mat.item_entrada i ON i.sequencial_item_entrada = s.sequencial_item_entrada "
               "JOIN kalvo_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada "
               "JOIN kalvo_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor "
               "WHERE s.id_reinf_apuracao = :id AND s.id_reinf_evento IS NOT NULL",
               "Cnpj: ", true);
        // Both tables have the columns needed here, so one query serves them. The number is the
        // CNPJ of the company in the row itself, not a supplier's as for the services above.
        for (const char* tabela : {"kalvo_fis.reinf_2050", "kalvo_fis.reinf_2060"})
            juntar(std::string("SELECT r.id_reinf_evento, em.cgc FROM ") + tabela + " r "
                   "JOIN kalvo_fis.empresa em ON em.codigo_empresa = r.codigo_empresa "
                   "WHERE r.id_reinf_apuracao = :id AND r.id_reinf_evento IS NOT NULL",
                   "Cnpj: ", true);

        Query q(banco());
        q.setSql("SELECT id_reinf_evento, tipo_evento, situacao_rfb, numero_protocolo, data_transmissao "
                 "FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :id");
        q.param("id") = apuracao;
        std::set<std::tuple<std::string, double, std::string>> linhas;
        // The single-row types: the latest authorised row (R-1000 also with a protocol), when it is listable.
        std::map<std::string, std::pair<kalvo::db::DateTime, double>> ultimo;
        std::map<std::string, std::vector<std::pair<kalvo::db::DateTime, double>>> listaveisUnicos;
        for (q.open(); !q.eof(); q.next()) {
            const std::string tipo = q.field("tipo_evento").asString();
            const double id = q.field("id_reinf_evento").asDouble();
            const bool autorizado = q.field("situacao_rfb").asString() == "A";
            const bool comProtocolo = !q.field("numero_protocolo").isNull();
            const auto data = q.field("data_transmissao").asDateTime();
            // This runs before the filter below on purpose: the latest row is chosen first and
            // only then asked whether it can be listed. An authorised R2099 without protocol, or
            // one that is referenced, can thus be the latest and leave the type with no line,
            // rather than letting an older one take its place. An R1000 without protocol doesn't
            // compete at all.
            if ((tipo == "R1000" && autorizado && comProtocolo) || (tipo == "R2099" && autorizado))
                if (!ultimo.count(tipo) || ultimo[tipo].first < data)
                    ultimo[tipo] = {data, id};
            // From here on only authorised events with a protocol and not referenced by another
            // event remain; these three conditions hold for all the types listed.
            if (!autorizado || !comProtocolo || referenciados.count(id))
                continue;
            // R1000 and R2099 wait until the loop has seen all rows, because the latest isn't
            // known before. The four document types give one line for each distinct text, so an
            // event with two process numbers gives two lines and one without any text gives none.
            // Other types, such as R4010, match neither branch.
            if (tipo == "R1000" || tipo == "R2099")
                listaveisUnicos[tipo].push_back({data, id});
            else if (tipo == "R1070" || tipo == "R2010" || tipo == "R2050" || tipo == "R2060")
                for (const auto& d : documentos[id])
                    linhas.insert({tipo, id, d});
        }
        // A candidate counts only if its date equals that of the latest row of its type. Between
        // equal dates the highest key wins: ids 10 and 12 at the same instant give 12. If no
        // candidate has that date, the -1 remains and nothing is added.
        for (const auto& [tipo, candidatos] : listaveisUnicos) {
            double escolhido = -1;
            for (const auto& [data, id] : candidatos)
                if (data == ultimo[tipo].first)
                    escolhido = std::max(escolhido, id);
            if (escolhido >= 0)
                linhas.insert({tipo, escolhido, ""});
        }
        return linhas;
    }

    // A missing documento becomes an empty string, the form esperado() uses for R1000 and R2099.
    // The result is a set, so order and repetition don't enter the comparison; order is checked
    // apart, on neighbouring rows.
    static std::set<std::tuple<std::string, double, std::string>> listadas(const ProtocolosApuracao::Protocolos& p)
    {
        std::set<std::tuple<std::string, double, std::string>> s;
        for (const auto& l : p.linhas)
            s.insert({l.tipoEvento, l.idEvento, l.documento.value_or("")});
        return s;
    }

    // The next key is read from the table itself, so it is valid only until another event is
    // inserted. That is why inserirEvento() asks for it afresh on each call.
    double proximoEvento()
    {
        Query q(banco());
        q.setSql("SELECT MAX(id_reinf_evento) AS m FROM kalvo_fis.reinf_evento");
        q.open();
        return q.field("m").asDouble() + 1;
    }

    // A row of the apuração written directly: its type, situation, protocol, transmission date and reference.
    double inserirEvento(double apuracao, const std::string& tipo, const std::string& situacao, const Value& protocolo,
                         const Value& data, const Value& referencia)
    {
        // The key is taken just before the insert and returned, so a test can look for this very
        // row in the report. A default Value() passed for protocol, date or reference stands for
        // no value in that column.
        const double id = proximoEvento();
        banco().execute("INSERT INTO kalvo_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, "
                        "situacao_rfb, numero_protocolo, data_transmissao, id_reinf_evento_referencia) "
                        "VALUES (:id, :apuracao, :tipo, :situacao, :protocolo, :data, :referencia)",
                        {{"id", Value(id)},
                         {"apuracao", Value(apuracao)},
                         {"tipo", Value(tipo)},
                         {"situacao", Value(situacao)},
                         {"protocolo", protocolo},
                         {"data", data},
                         {"referencia", referencia}});
        return id;
    }

    // The logo of every company: the bytes given (any content); the session's company is the demo's head office,
    // as the host makes it.
    void gravarLogo(const QByteArray& bytes)
    {
        kalvo::db::SharedRoutines::SetEmpresa(banco(), 1);
        // The two backends need different ways to receive bytes. PostgreSQL gets them as
        // hexadecimal text and decodes them, so a byte 0x89 travels as "89"; the other one gets
        // the raw bytes and casts them to a BLOB. The conversion to std::string goes by length, so
        // zero bytes inside a PNG don't cut it short.
        if (backend() == kalvo::test::Backend::PostgreSql)
            banco().execute("UPDATE kalvo_fis.empresa SET logotipo = decode(:hex, 'hex')",
                            {{"hex", Value(bytes.toHex().toStdString())}});
        else
            banco().execute("UPDATE kalvo_fis.empresa SET logotipo = CAST(:bytes AS BLOB)",
                            {{"bytes", Value(bytes.toStdString())}});
    }
};

TEST_P(ProtocolosTest, MesAutorizadoListaOsProtocolosPorBlocoComDocumentos)
{
    const double apuracao = mesAutorizado();
    const auto protocolos = ProtocolosApuracao(banco()).consultar(apuracao);
    EXPECT_EQ(protocolos.usuarioEmissao, kalvo::db::SharedRoutines::DatabaseUser(banco()));
    EXPECT_FALSE(protocolos.usuarioEmissao.empty());
    // Fatal, because on an empty list the loops below would check nothing and pass.
    ASSERT_FALSE(protocolos.linhas.empty());

    // Blocks in their order, each by transmission date; one R-1000 and one R-2099.
    std::map<std::string, int> porTipo;
    for (std::size_t i = 0; i < protocolos.linhas.size(); ++i) {
        const auto& l = protocolos.linhas[i];
        const auto tipo = std::find(kOrdemDosTipos.begin(), kOrdemDosTipos.end(), l.tipoEvento);
        // This must be fatal: for an unlisted type the iterator is at the end, and the next line
        // would work out a block number of 7 from it.
        ASSERT_NE(tipo, kOrdemDosTipos.end()) << l.tipoEvento << " não é listado no relatório";
        EXPECT_EQ(l.ordem, tipo - kOrdemDosTipos.begin() + 1) << l.tipoEvento;
        ++porTipo[l.tipoEvento];
        // Comparing each row with the one before is enough to prove the order of the whole list.
        // Dates are compared only inside a block, as a later block may well start with an earlier
        // transmission.
        if (i > 0) {
            const auto& anterior = protocolos.linhas[i - 1];
            EXPECT_LE(anterior.ordem, l.ordem);
            if (anterior.ordem == l.ordem) {
                EXPECT_LE(anterior.dataTransmissao.value_or(kalvo::db::DateTime{}),
                          l.dataTransmissao.value_or(kalvo::db::DateTime{}));
            }
        }
        EXPECT_FALSE(l.numeroProtocolo.empty());
    }
    EXPECT_EQ(porTipo["R1000"], 1);
    EXPECT_EQ(porTipo["R2099"], 1);
    EXPECT_GT(porTipo["R2010"], 0);
    // The month also authorised R-4000 events and its R-4099, which the report leaves out.
    EXPECT_GT(contarEventos(apuracao, "R4010", "A") + contarEventos(apuracao, "R4020", "A"), 0);
    // These counts prove that the R4000 events really exist in the month; without them, their
    // absence from the report would prove nothing.
    EXPECT_EQ(contarEventos(apuracao, "R4099", "A"), 1);

    // The exact rows are compared with the reckoning from the tables, so both a missing and a
    // surplus line show up here.
    EXPECT_EQ(listadas(protocolos), esperado(apuracao));
    // Protocol and transmission date of the event itself; the transmitting user is the apuração's.
    Query situacao(banco());
    situacao.setSql("SELECT usuario_transmissao FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = :id");
    situacao.param("id") = apuracao;
    situacao.open();
    const std::string usuarioTransmissao = situacao.field(0).asString();
    EXPECT_FALSE(usuarioTransmissao.empty());
    // Each listed row is read again by its own key, which catches a protocol or date taken from
    // another event of the same batch or type. The user is compared with the one value read from
    // the apuração above.
    for (const auto& l : protocolos.linhas) {
        Query q(banco());
        q.setSql("SELECT numero_protocolo, data_transmissao FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id");
        q.param("id") = l.idEvento;
        q.open();
        EXPECT_EQ(l.numeroProtocolo, q.field("numero_protocolo").asString());
        EXPECT_EQ(l.dataTransmissao.value_or(kalvo::db::DateTime{}), q.field("data_transmissao").asDateTime());
        EXPECT_EQ(l.usuarioTransmissao.value_or(""), usuarioTransmissao);
        if (l.tipoEvento == "R2010") {
            EXPECT_TRUE(QString::fromStdString(l.documento.value_or(""))
                            .contains(QRegularExpression(QStringLiteral("^Cnpj: \\d{2}\\.\\d{3}\\.\\d{3}/\\d{4}-\\d{2}$"))))
                << l.documento.value_or("(nulo)");
        }
    }
}

TEST_P(ProtocolosTest, SoOUltimoR1000ENenhumaLinhaReferenciada)
{
    const double apuracao = mesAutorizado();
    // The untouched report serves as the baseline: the events to be referenced are picked from it,
    // and the later result is measured against it.
    const auto antes = ProtocolosApuracao(banco()).consultar(apuracao);
    const auto r1000 = std::find_if(antes.linhas.begin(), antes.linhas.end(),
                                    [](const auto& l) { return l.tipoEvento == "R1000"; });
    ASSERT_NE(r1000, antes.linhas.end());
    ASSERT_TRUE(r1000->dataTransmissao.has_value());
    std::vector<double> r2010;
    for (const auto& l : antes.linhas)
        if (l.tipoEvento == "R2010")
            r2010.push_back(l.idEvento);
    // With at least two, excluding one still leaves another, so the test can tell a single
    // exclusion from a block that has vanished.
    ASSERT_GE(r2010.size(), 2u) << "the demo month has several R-2010 events";

    // A second R-1000 authorised later with its protocol; a third later still, without protocol.
    auto depois = [&](int dias) {
        // Shifts only the calendar date and keeps the time of day. QDate does the carrying, so one
        // day after 30 September becomes 1 October.
        auto d = *r1000->dataTransmissao;
        const QDate data = QDate(d.year, d.month, d.day).addDays(dias);
        d.year = data.year();
        d.month = data.month();
        d.day = data.day();
        return Value(d);
    };
    // This row should win although the one inserted next is dated a day later: that one has no
    // protocol and so doesn't compete for the R1000 line.
    const double segundo = inserirEvento(apuracao, "R1000", "A", Value("1.2.0000000000000000001"), depois(1), Value());
    inserirEvento(apuracao, "R1000", "A", Value(), depois(2), Value());
    // An exclusion (still unsent) referencing one R-2010, and a correction referencing the R-2099.
    inserirEvento(apuracao, "R9000", "NE", Value(), Value(), Value(r2010.front()));
    const double r2099 = std::find_if(antes.linhas.begin(), antes.linhas.end(), [](const auto& l) {
                             return l.tipoEvento == "R2099";
                         })->idEvento;
    // The correction is authorised, has its own protocol and is dated three days after the first
    // R1000, so it should replace the R2099 it references and not merely remove it.
    const double retificadora =
        inserirEvento(apuracao, "R2099", "A", Value("1.2.0000000000000000002"), depois(3), Value(r2099));

    const auto agora = ProtocolosApuracao(banco()).consultar(apuracao);
    std::vector<double> r1000s, r2099s, r2010s;
    for (const auto& l : agora.linhas) {
        if (l.tipoEvento == "R1000")
            r1000s.push_back(l.idEvento);
        if (l.tipoEvento == "R2099")
            r2099s.push_back(l.idEvento);
        if (l.tipoEvento == "R2010")
            r2010s.push_back(l.idEvento);
    }
    // Comparing whole vectors checks two things at once: there is exactly one R1000 line, and its
    // key is that of the second event.
    EXPECT_EQ(r1000s, std::vector<double>{segundo});
    EXPECT_EQ(r2099s, std::vector<double>{retificadora}) << "the corrected R-2099 is not listed";
    EXPECT_EQ(std::count(r2010s.begin(), r2010s.end(), r2010.front()), 0) << "the excluded R-2010 is not listed";
    // The sizes count lines, not events, so dropping exactly one presumes that the excluded event
    // had a single supplier line.
    EXPECT_EQ(r2010s.size(), r2010.size() - 1);
    EXPECT_EQ(listadas(agora), esperado(apuracao));
}

TEST_P(ProtocolosTest, SemProtocolosAvisaENaoAbreAVisualizacao)
{
    abrir();
    const double apuracao = apuracaoDemo();  // open, nothing sent
    int visualizacoes = 0;
    // The counter replaces the modal run, so if the preview were opened by mistake the test would
    // report it instead of blocking on a dialog.
    PreviewSubstituido substituto([&](TF_Preview&) { ++visualizacoes; });
    RptProtocolos::mostrar(nullptr, banco(), apuracao, cabecalho(apuracao));
    EXPECT_EQ(visualizacoes, 0);
    // Fatal, since the following lines read the first message and there must be one.
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].icon, QMessageBox::Information);
    EXPECT_EQ(mensagens[0].title.toStdString(), "Impressão de Protocolos");
    EXPECT_EQ(mensagens[0].text.toStdString(), "Não foram encontradas informações para serem apresentadas");
    EXPECT_TRUE(erros.empty());
}

TEST_P(ProtocolosTest, RelatorioEmPdfComGruposCabecalhoERodape)
{
    const double apuracao = mesAutorizado();
    const auto protocolos = ProtocolosApuracao(banco()).consultar(apuracao);
    const auto cab = cabecalho(apuracao);
    QImage logo(120, 45, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    // The logo has to be in the database before mostrar() is called, as the report is given no
    // picture through its parameters.
    gravarLogo(png);

    QTemporaryDir pasta;
    QString pdf;
    int paginas = 0;
    {
        // The lambda captures pdf by reference and runs only inside mostrar(), so the file name
        // assigned after this statement is the one it saves to. It also has to do all its work
        // there: the page count, screen capture and file are taken from the preview while it is
        // being shown.
        PreviewSubstituido substituto([&](TF_Preview& preview) {
            paginas = preview.pageCount();
            preview.resize(900, 1240);  // the whole first page at the page's width
            capturar(preview, QStringLiteral("protocolos_pt"));
            preview.saveAsPdf(pdf);
        });
        pdf = pasta.filePath(QStringLiteral("com_logo.pdf"));
        RptProtocolos::mostrar(nullptr, banco(), apuracao, cab);
    }
    EXPECT_TRUE(mensagens.empty());
    EXPECT_TRUE(erros.empty());
    EXPECT_GE(paginas, 1);
    const QString texto = textoDoPdf(pdf);
    ASSERT_FALSE(texto.isEmpty());
    for (const QString& esperado :
         {QStringLiteral("Apuração Reinf - Protocolos de Autorização"), QStringLiteral("Empresa:"), cab.empresa,
          QStringLiteral("Apuração:"), QStringLiteral("Período:"), cab.periodo, QStringLiteral("Usuário Fechamento:"),
          QStringLiteral("Data Fechamento:"), RptProtocolos::textoDataHora(cab.dataFechamento),
          QStringLiteral("Data Transmissão:"), QStringLiteral("Identificador"), QStringLiteral("Número Protocolo"),
          QStringLiteral("Evento: R1000"), QStringLiteral("Evento: R2010"), QStringLiteral("Evento: R2099"),
          QStringLiteral("MELVANTO Software"),
          QStringLiteral("Usuário: ") + QString::fromStdString(protocolos.usuarioEmissao),
          QStringLiteral("Pag.: 1")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Evento: R4010")));
    // The hour may have one or two digits, and the word boundary after the minutes rejects a third
    // digit there.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Emissão: \\d{2}/\\d{2}/\\d{4} \\d{1,2}:\\d{2}\\b"))));
    // Every R-2010 line: its key, supplier CNPJ and protocol on one line of the page, under its group (the rows of
    // one batch share its protocol).
    const int grupo = static_cast<int>(texto.indexOf(QStringLiteral("Evento: R2010")));
    // The text before the first R2010 heading is dropped, so a match can't come from the page
    // header or from an earlier group.
    const QStringList linhasDoGrupo = texto.mid(grupo).split(QLatin1Char('\n'));
    for (const auto& l : protocolos.linhas) {
        if (l.tipoEvento != "R2010")
            continue;
        const QString protocolo = QString::fromStdString(l.numeroProtocolo);
        const QString chave = QString::fromStdString(Value(l.idEvento).asString());
        const QString documento = QString::fromStdString(*l.documento);
        // All three values must stand on the same text line, since several lines share a protocol
        // and finding each somewhere on the page would prove little. The key must have blank space
        // or the line's start before it and blank space after it, so key 12 isn't found inside 112
        // or 123.
        const bool naPagina = std::any_of(linhasDoGrupo.begin(), linhasDoGrupo.end(), [&](const QString& linha) {
            return linha.contains(protocolo) && linha.contains(documento) &&
                   linha.contains(QRegularExpression(QStringLiteral("(^|\\s)") + chave + QStringLiteral("\\s")));
        });
        EXPECT_TRUE(naPagina) << l.numeroProtocolo << " " << *l.documento << "\n" << texto.toStdString();
    }
    EXPECT_EQ(imagensDoPdf(pdf), 1) << "the company's logo";

    // A logo that is no picture is left out; the report prints the same.
    gravarLogo(QByteArray("não é uma imagem"));
    {
        PreviewSubstituido substituto([&](TF_Preview& preview) { preview.saveAsPdf(pdf); });
        // A new file name keeps the next checks from reading the first PDF, which does contain a
        // picture.
        pdf = pasta.filePath(QStringLiteral("sem_logo.pdf"));
        RptProtocolos::mostrar(nullptr, banco(), apuracao, cab);
    }
    EXPECT_TRUE(erros.empty());
    EXPECT_EQ(imagensDoPdf(pdf), 0);
    EXPECT_TRUE(textoDoPdf(pdf).contains(QStringLiteral("Evento: R2010")));
}

// Each TEST_P above runs once for each backend returned by allBackends(). The tests below are
// plain TESTs that work on rows made in memory and run once.
INSTANTIATE_TEST_SUITE_P(Backends, ProtocolosTest, kalvo::test::allBackends(), kalvo::test::backendName);

// The grouped report's pages, worked out in millimetres.
class Agrupado : public TF_RelatorioAgrupado {
public:
    using TF_RelatorioAgrupado::bodyBottom;
    using TF_RelatorioAgrupado::bodyTop;
};

TEST(RelatorioAgrupado, GruposInteirosQuandoCabemELinhasNuncaCortadas)
{
    // Groups of several sizes: small ones that meet a page's end, one longer than a page, single rows.
    const std::vector<int> tamanhos = {3, 40, 5, 120, 1, 2, 30, 1};
    // Each row holds its running number and its group's name. The sizes add up to 202 rows,
    // numbered 0 to 201, so a row's number is also its index.
    std::vector<QStringList> linhas;
    for (std::size_t g = 0; g < tamanhos.size(); ++g)
        for (int i = 0; i < tamanhos[g]; ++i)
            linhas.push_back({QString::number(linhas.size()), QStringLiteral("G%1").arg(g)});
    Agrupado r;
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    r.addHeaderLine(TF_RelatorioAgrupado::HeaderColumn::Left, QStringLiteral("Empresa:"), QStringLiteral("X"));
    // Only the number is a printed column; the group's name stays in cell 1 of each row, which
    // setGroup(1, ...) uses for the headings. The group cell thus needs no column of its own.
    r.setColumns({{QStringLiteral("N"), 20, Qt::AlignRight}});
    r.setRows(linhas);
    r.setGroup(1, QStringLiteral("Grupo:"));
    // The height left for bands on a page is the body less the line of column captions. The tops
    // of the bands are measured from below those captions, so they can be compared with this value
    // directly.
    const double altura = r.bodyBottom() - r.bodyTop() - TF_RelatorioAgrupado::kCaptionHeight;
    const auto paginas = r.layout();
    ASSERT_GT(paginas.size(), 3u);
    EXPECT_EQ(r.pageCount(), static_cast<int>(paginas.size()));

    using Kind = TF_RelatorioAgrupado::Band::Kind;
    // The next row index expected. It goes up only on row bands and isn't reset at a new page, so
    // any row that is lost, repeated or out of order breaks the comparison; at the end it must be
    // 202.
    int proxima = 0;
    std::map<QString, std::set<std::size_t>> paginasDoGrupo;
    for (std::size_t p = 0; p < paginas.size(); ++p) {
        const auto& bandas = paginas[p];
        ASSERT_FALSE(bandas.empty());
        // A page that goes on with a group opens with that group's header again.
        EXPECT_EQ(bandas.front().kind, Kind::GroupHeader) << "página " << p + 1;
        // A heading at the foot of a page would be cut off from its rows, so a page may not end
        // with one.
        EXPECT_NE(bandas.back().kind, Kind::GroupHeader) << "página " << p + 1;
        double fim = 0;
        for (std::size_t b = 0; b < bandas.size(); ++b) {
            const auto& banda = bandas[b];
            // Bands may leave a gap but not overlap, and none may go past the body. The tiny
            // tolerance absorbs the rounding of summed millimetres in floating point.
            EXPECT_GE(banda.top, fim - 1e-9);
            fim = banda.top + banda.height;
            EXPECT_LE(fim, altura + 1e-9) << "página " << p + 1 << ", banda " << b;
            // Headings and rules also carry a row index, not just rows, so the group of any band
            // can be looked up in the same way.
            const QString grupo = linhas[static_cast<std::size_t>(banda.row)][1];
            paginasDoGrupo[grupo].insert(p);
            if (banda.kind == Kind::Row) {
                EXPECT_EQ(banda.row, proxima++);
            }
            if (banda.kind == Kind::GroupFooter) {
                // Fatal, because the next lines read the band before this one, which doesn't exist
                // for the first band of a page.
                ASSERT_GT(b, 0u);
                EXPECT_EQ(bandas[b - 1].kind, Kind::Row) << "the rule follows the group's last row on its page";
                EXPECT_EQ(bandas[b - 1].row, banda.row);
            }
            if (banda.kind == Kind::GroupHeader) {
                EXPECT_EQ(r.groupHeaderText(banda.row), QStringLiteral("Grupo: ") + grupo);
            }
        }
    }
    EXPECT_EQ(proxima, static_cast<int>(linhas.size()));
    for (std::size_t g = 0; g < tamanhos.size(); ++g) {
        // The full height of a group is its heading, its rows and its closing rule: for the group
        // of 5, one heading plus 5 row heights plus one rule. If that fits in an empty page, all
        // its bands must be on one page; if not, the group must be spread over several.
        const double inteiro = TF_RelatorioAgrupado::kGroupHeaderHeight + tamanhos[g] * TF_RelatorioAgrupado::kRowHeight +
                               TF_RelatorioAgrupado::kGroupFooterHeight;
        const auto& onde = paginasDoGrupo[QStringLiteral("G%1").arg(g)];
        if (inteiro <= altura) {
            EXPECT_EQ(onde.size(), 1u) << "grupo " << g << " cabe numa página";
        } else {
            EXPECT_GT(onde.size(), 1u) << "grupo " << g;
        }
    }
}

TEST(RelatorioAgrupado, SemGrupoAsLinhasSeguemSemCabecalhoNemRegra)
{
    Agrupado r;
    std::vector<QStringList> linhas;
    for (int i = 0; i < 100; ++i)
        linhas.push_back({QString::number(i)});
    r.setColumns({{QStringLiteral("N"), 20, Qt::AlignLeft}});
    r.setRows(linhas);
    const auto paginas = r.layout();
    ASSERT_GE(paginas.size(), 2u);
    const double altura = r.bodyBottom() - r.bodyTop() - TF_RelatorioAgrupado::kCaptionHeight;
    // The conversion drops the fraction, because a row that fits only in part must go to the next
    // page: room for 30.7 rows means 30.
    const auto porPagina = static_cast<std::size_t>(altura / TF_RelatorioAgrupado::kRowHeight);
    EXPECT_EQ(paginas.front().size(), porPagina) << "a page full of rows";
    for (const auto& pagina : paginas)
        for (const auto& banda : pagina)
            EXPECT_EQ(banda.kind, TF_RelatorioAgrupado::Band::Kind::Row);
}

// A report of many protocols on paper: every page under its captions, the group's header again on the page that
// goes on with it, the footer on each page, nothing printed in the 6.35 mm margins.
TEST(RptProtocolosPaginas, VariasPaginasComMargensECabecalhoDoGrupoRepetido)
{
    ProtocolosApuracao::Protocolos protocolos;
    protocolos.usuarioEmissao = "operador";
    // The argument i feeds both the key and the end of the protocol: i = 71 gives key 1071 and a
    // protocol ending in 1071. A distinct i for each row makes each protocol unique, which the
    // search for repeats further down relies on.
    auto linha = [&](int ordem, const std::string& tipo, int i) {
        ProtocolosApuracao::Linha l;
        l.ordem = ordem;
        l.idEvento = 1000 + i;
        l.tipoEvento = tipo;
        if (tipo == "R2010")
            l.documento = "Cnpj: 33.509.178/0001-11";
        l.numeroProtocolo = "1.2.20260900000000" + std::to_string(1000 + i);
        l.dataTransmissao = kalvo::db::DateTime{2026, 9, 5, 14, 3, 7};
        l.usuarioTransmissao = "MARIA";
        protocolos.linhas.push_back(l);
    };
    // One R1000, seventy R2010 and one R2099 make 72 rows, enough for the middle group to run over
    // the page break. The rows are added in report order.
    linha(1, "R1000", 0);
    for (int i = 1; i <= 70; ++i)
        linha(3, "R2010", i);
    linha(6, "R2099", 71);
    RptProtocolos relatorio(7, RptProtocolos::Cabecalho{QStringLiteral("LATICÍNIOS SERRA AZUL S.A."),
                                                        QStringLiteral("08/2026"), QStringLiteral("MARIA"),
                                                        QDateTime(QDate(2026, 9, 5), QTime(10, 0)),
                                                        QDateTime(QDate(2026, 9, 5), QTime(0, 0))},
                            protocolos);
    // Fatal, as the rest of the test reads exactly pages 1 and 2.
    ASSERT_EQ(relatorio.pageCount(), 2);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("protocolos.pdf"));
    TF_Preview preview;
    // The preview is bound to the report and saves it without being shown, so the modal runner
    // needn't be replaced here.
    preview.bind(relatorio);
    preview.saveAsPdf(pdf);
    // Kept across both pages, so a row printed at the end of page 1 and again at the top of page 2
    // is caught.
    std::set<QString> vistos;
    for (int pagina = 1; pagina <= 2; ++pagina) {
        const QString texto = textoDoPdf(pdf, pagina);
        for (const QString& esperado :
             {QStringLiteral("Apuração Reinf - Protocolos de Autorização"), QStringLiteral("Número Protocolo"),
              QStringLiteral("Evento: R2010"), QStringLiteral("Pag.: %1").arg(pagina),
              QStringLiteral("Usuário: operador"), QStringLiteral("Apuração:"), QStringLiteral("05/09/2026 10:00:00")})
            EXPECT_TRUE(texto.contains(esperado)) << "página " << pagina << ": " << esperado.toStdString();
        // The captured group is the last four digits, 1000 to 1071, which identify the row. A key
        // of five digits would be cut to four here, so the number of test rows has to stay well
        // below 9000.
        const QRegularExpression protocolo(QStringLiteral("1\\.2\\.20260900000000(\\d{4})"));
        for (auto m = protocolo.globalMatch(texto); m.hasNext();)
            EXPECT_TRUE(vistos.insert(m.next().captured(1)).second) << "a row printed twice";
        EXPECT_TRUE(texto.contains(QStringLiteral("05/09/2026 14:03:07")));
    }
    // With repeats ruled out in the loop, 72 different endings mean that all rows were printed.
    EXPECT_EQ(vistos.size(), protocolos.linhas.size());
    EXPECT_TRUE(textoDoPdf(pdf, 1).contains(QStringLiteral("Evento: R1000")));
    EXPECT_TRUE(textoDoPdf(pdf, 2).contains(QStringLiteral("Evento: R2099")));
    // A transmission at midnight is written as the date alone.
    EXPECT_TRUE(textoDoPdf(pdf, 1).contains(QRegularExpression(QStringLiteral("Data Transmissão:\\s+05/09/2026\\s*\\n"))));

    // Word boxes in points: the leftmost text starts at the left margin, the lowest ends above the bottom one.
    const QString caixas = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The pattern needs the four box limits side by side, so page elements, which give a width and
    // height, don't match it.
    const QRegularExpression palavra(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\""));
    // The starting values are the opposite extremes, so the first word replaces all four. If no
    // word were found, the huge left edge would fail the first margin check.
    double esquerda = 1e9, direita = 0, baixo = 0, alto = 1e9;
    for (auto m = palavra.globalMatch(caixas); m.hasNext();) {
        const auto c = m.next();
        esquerda = std::min(esquerda, c.captured(1).toDouble());
        alto = std::min(alto, c.captured(2).toDouble());
        direita = std::max(direita, c.captured(3).toDouble());
        baixo = std::max(baixo, c.captured(4).toDouble());
    }
    // 6.35 mm is a quarter of an inch, so 6.35 / 25.4 * 72 gives 18 points.
    const double margem = 6.35 / 25.4 * 72;  // points
    EXPECT_NEAR(esquerda, margem, 2.0);
    EXPECT_GE(alto, margem - 0.5);
    // An A4 page is about 595.3 by 841.9 points and vertical positions count from the top. Text
    // may therefore reach 577.8 points to the right and 824.4 points down, the half point being
    // tolerance.
    EXPECT_LE(direita, 595.3 - margem + 0.5);
    EXPECT_LE(baixo, 841.9 - margem + 0.5);
}

}  // namespace
