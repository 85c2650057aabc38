#pragma once
#include <string>
#include <vector>

#include "forms/TF_Single_Form5.h"
#include "reinf/engine/RetornosEvento.h"
#include "reinf/engine/U_ReinfConstants.h"

class QAction;
class QModelIndex;
class QTableView;

namespace kalvo::db {
class Database;
}

namespace kalvo::forms {
class TMemTable;
}

namespace kalvo::reinf::screens {

// "Mensagens de Retorno": for one apuração and one event type, every event row that is not authorised with the
// tax authority's messages and the sent and returned documents (RetornosEvento), one row each in the grid
// grdRetorno over the in-memory table cdsRetorno. The rows are read again each time the window is shown; a
// failure to read them is reported (ErrorReporter) and the window closes at once.
// On a "XML Envio" or "XML Retorno" cell, its "…" button, a double-click, Enter or F4 offers to save the document
// (as stored, to a file the user names) or to view it (written to reinf.txt in the temporary folder and opened
// with the desktop's program); nothing happens for a row without that document. A failed write or opening is
// reported and the window stays open. Enter on a "Mensagem" cell opens the whole text. Esc closes.
// The database is borrowed and must outlive the window.
class TF_ReinfRetorno : public forms::TF_Single_Form5 {
    Q_OBJECT
public:
    TF_ReinfRetorno(QWidget* parent, EnumTipoEvento pTipoEvento, double pIdApuracao, db::Database& database);

    QTableView* grid() const { return grdRetorno; }
    forms::TMemTable* retornos() const { return cdsRetorno; }

    // Whether the type shows the columns "Nome" and "Documento".
    static bool mostraNome(EnumTipoEvento tipo);
    static bool mostraDocumento(EnumTipoEvento tipo);

protected:
    void showEvent(QShowEvent* event) override;
    void retranslateUi() override;
    bool handleEnterKey(QWidget* focused) override;

private:
    void FormShow();
    void preencher();
    void ajustarTamanho();
    // The document of an "XML Envio"/"XML Retorno" cell: the question, then saving or viewing it.
    void abrirXml(const QModelIndex& index);
    void salvarXml(const QString& xml, bool envio);
    void visualizarXml(const QString& xml);
    bool colunaXml(int column) const;

    EnumTipoEvento FTipoEvento;
    double FIdApuracao;
    db::Database& db_;
    std::string legenda_;                         // the type's caption once shown; empty before
    std::vector<RetornosEvento::Linha> linhas_;   // the rows as read, refilled in the current language

    forms::TMemTable* cdsRetorno = nullptr;
    QTableView* grdRetorno = nullptr;
    QAction* AbrirXml1 = nullptr;
};

}  // namespace kalvo::reinf::screens
