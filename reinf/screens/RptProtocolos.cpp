/*
 * Builds and previews the printed list of an apuração's transmission protocols. mostrar queries
 * the rows and stops with a message when there are none; otherwise it constructs the report and
 * hands it to the preview. The constructor does the layout and turns each row into text cells,
 * while paintFooter draws the foot of a page with the issuing user kept from the query. Missing
 * values become empty cells, never an error.
 */
#include "reinf/screens/RptProtocolos.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QPainter>

#include "db/SharedRoutines.h"
#include "db/Value.h"
#include "forms/MessageService.h"
#include "forms/TF_Preview.h"

namespace kalvo::reinf::screens {

namespace {

constexpr double kMargem = 6.35;  // mm, every side
// Index of the sixth cell of a row, one past the five columns declared in the constructor: it
// feeds the grouping and has no column of its own. Adding a column means moving this cell and this
// index together.
constexpr int kCelulaTipoEvento = 5;

// Fractions of a second are not carried over. A date outside the calendar gives an invalid
// QDateTime, which textoDataHora prints as blank.
QDateTime dataHora(const db::DateTime& d)
{
    return QDateTime(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second));
}

QString texto(const std::optional<std::string>& valor)
{
    return valor ? QString::fromStdString(*valor) : QString();
}

QImage logoDaEmpresa(db::Database& database)
{
    const std::optional<std::string> bytes = db::SharedRoutines::CompanyLogo(database);
    if (!bytes)
        return QImage();
    return QImage::fromData(QByteArray::fromStdString(*bytes));  // null when unreadable: printed without it
}

}  // namespace

// A time of exactly 00:00:00 is taken as "no time recorded": 05/03 at midnight prints as the date
// alone, 05/03 at 00:00:01 with its time. A real midnight event therefore loses its time too.
QString RptProtocolos::textoDataHora(const QDateTime& valor)
{
    if (!valor.isValid())
        return QString();
    return valor.time() == QTime(0, 0) ? valor.toString(QStringLiteral("dd/MM/yyyy"))
                                       : valor.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

RptProtocolos::RptProtocolos(double idApuracao, const Cabecalho& cabecalho,
                             const ProtocolosApuracao::Protocolos& protocolos)
    : usuarioEmissao_(QString::fromStdString(protocolos.usuarioEmissao))
{
    setTitle(tr("Apuração Reinf - Protocolos de Autorização"));
    setOrientation(QPageLayout::Portrait);
    setMargins(QMarginsF(kMargem, kMargem, kMargem, kMargem));
    using Coluna = HeaderColumn;
    addHeaderLine(Coluna::Left, tr("Empresa:"), cabecalho.empresa);
    addHeaderLine(Coluna::Left, tr("Apuração:"), QString::fromStdString(db::Value(idApuracao).asString()));
    addHeaderLine(Coluna::Left, tr("Período:"), cabecalho.periodo);
    addHeaderLine(Coluna::Right, tr("Usuário Fechamento:"), cabecalho.usuarioFechamento);
    addHeaderLine(Coluna::Right, tr("Data Fechamento:"), textoDataHora(cabecalho.dataFechamento));
    addHeaderLine(Coluna::Right, tr("Data Transmissão:"), textoDataHora(cabecalho.dataTransmissao));
    // Millimetres taken by the first four columns, 162 in all; the user column gets the rest, so a
    // 197.3 mm band leaves it 35.3. The orientation and margins are set before bandWidth() is read
    // here.
    const double fixas = 14 + 64 + 50 + 34;
    setColumns({{tr("ID"), 14, Qt::AlignRight},
                {tr("Identificador"), 64, Qt::AlignLeft},
                {tr("Número Protocolo"), 50, Qt::AlignLeft},
                {tr("Data Transmissão"), 34, Qt::AlignLeft},
                {tr("Usuário"), bandWidth() - fixas, Qt::AlignLeft}});
    std::vector<QStringList> linhas;
    for (const auto& l : protocolos.linhas) {
        // The cells follow the column order, with the event type last for kCelulaTipoEvento.
        QStringList celulas{QString::fromStdString(db::Value(l.idEvento).asString()), texto(l.documento),
                            QString::fromStdString(l.numeroProtocolo),
                            l.dataTransmissao ? textoDataHora(dataHora(*l.dataTransmissao)) : QString(),
                            texto(l.usuarioTransmissao), QString::fromStdString(l.tipoEvento)};
        linhas.push_back(std::move(celulas));
    }
    setRows(std::move(linhas));
    setGroup(kCelulaTipoEvento, tr("Evento:"));
}

void RptProtocolos::paintFooter(QPainter& p, int page, double k, const QDateTime& printedAt)
{
    const double largura = bandWidth();
    const double topo = footerTop();
    // Positions are reckoned in millimetres and multiplied by k only when drawn, so the layout is
    // the same at any resolution.
    auto mm = [k](double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); };
    QFont fonte;
    fonte.setPointSizeF(8);
    p.setFont(fonte);
    p.drawLine(QPointF(0, topo * k), QPointF(largura * k, topo * k));
    auto escrever = [&](double esquerda, double tamanho, Qt::Alignment alinhamento, const QString& s) {
        p.drawText(mm(esquerda, topo + 1, tamanho, 6), alinhamento | Qt::AlignVCenter, s);
    };
    escrever(0, 45, Qt::AlignLeft, QStringLiteral("MELVANTO Software"));
    escrever(50, 65, Qt::AlignLeft, tr("Usuário:") + QLatin1Char(' ') + usuarioEmissao_);
    // This box ends at 168 mm and the page number starts 28 mm before the right edge, so a band
    // narrower than 196 mm would make them overlap.
    escrever(118, 50, Qt::AlignLeft,
             tr("Emissão:") + QLatin1Char(' ') + printedAt.toString(QStringLiteral("dd/MM/yyyy H:mm")));
    escrever(largura - 28, 28, Qt::AlignRight, tr("Pag.:") + QLatin1Char(' ') + QString::number(page));
}

void RptProtocolos::mostrar(QWidget* parent, db::Database& database, double idApuracao, const Cabecalho& cabecalho)
{
    const ProtocolosApuracao::Protocolos protocolos = ProtocolosApuracao(database).consultar(idApuracao);
    if (protocolos.linhas.empty()) {
        forms::MessageService::instance().show(parent, QMessageBox::Information, tr("Impressão de Protocolos"),
                                               tr("Não foram encontradas informações para serem apresentadas"));
        return;
    }
    RptProtocolos relatorio(idApuracao, cabecalho, protocolos);
    // The lambda keeps a reference to the database, which must stay open while the preview can
    // still ask for the logo.
    relatorio.logoProvider = [&database] { return logoDaEmpresa(database); };
    forms::TF_Preview preview(parent);
    preview.Execute(relatorio);
}

}  // namespace kalvo::reinf::screens
