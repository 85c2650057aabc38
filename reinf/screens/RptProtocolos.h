#pragma once
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include "forms/TF_RelatorioAgrupado.h"
#include "reinf/engine/ProtocolosApuracao.h"

class QWidget;

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf::screens {

// The protocol report of an apuração ("Apuração Reinf - Protocolos de Autorização"): A4 portrait, margins of
// 6.35 mm, the company's logo, the apuração's header ("Empresa:", "Apuração:", "Período:" at the left;
// "Usuário Fechamento:", "Data Fechamento:", "Data Transmissão:" at the right), the authorisation protocols of
// ProtocolosApuracao under "ID", "Identificador", "Número Protocolo", "Data Transmissão" and "Usuário", grouped
// on the event type ("Evento:" R1000, R2010, ...), and a footer with "MELVANTO Software", the emitting user
// ("Usuário:"), the emission date-time ("Emissão:" dd/mm/yyyy h:mm) and the page number ("Pag.:").
// Dates are written "dd/mm/yyyy hh:mm:ss", or "dd/mm/yyyy" alone when the time is midnight.
class RptProtocolos : public forms::TF_RelatorioAgrupado {
    Q_DECLARE_TR_FUNCTIONS(kalvo::reinf::screens::RptProtocolos)
public:
    // What the report's header shows of the apuração, as the details screen holds it.
    struct Cabecalho {
        QString empresa;            // razao_social
        QString periodo;            // the competência as the screen's competência editor displays it
        QString usuarioFechamento;
        QDateTime dataFechamento;   // invalid when there is none
        QDateTime dataTransmissao;  // invalid when there is none
    };

    // The report of the protocols read for the apuração `idApuracao`; the logo comes from logoProvider (unset: none).
    RptProtocolos(double idApuracao, const Cabecalho& cabecalho, const ProtocolosApuracao::Protocolos& protocolos);

    // "Protocolo Envio": reads the apuração's protocols; with none, says "Não foram encontradas informações para
    // serem apresentadas" (title "Impressão de Protocolos", information icon) through the message service and
    // shows nothing; otherwise shows the report in the preview (TF_Preview, owned by `parent` while it runs, freed
    // afterwards), with the session company's logo read once (a missing or unreadable logo is left out). Database
    // failures pass to the caller unchanged.
    static void mostrar(QWidget* parent, db::Database& database, double idApuracao, const Cabecalho& cabecalho);

    static QString textoDataHora(const QDateTime& valor);

protected:
    void paintFooter(QPainter& p, int page, double k, const QDateTime& printedAt) override;

private:
    QString usuarioEmissao_;
};

}  // namespace kalvo::reinf::screens
