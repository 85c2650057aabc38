#pragma once
#include <QDialog>
#include <exception>
#include <functional>

#include "db/Database.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace kalvo::forms {

// The error dialog and handler of every exception that no code of the module catches (install()).
// A message holding "CTB_ONLINE" takes the accounting-inconsistency route: the server records the
// inconsistencies, the list "Inconsistências Contábeis" is shown when it has rows, and the records are
// cleared afterwards (also when showing fails); no error dialog. Any other message is shown in the server's
// wording (kalvo.pkg_erro.mensagem_erro, reached as the SQL function named by wordingFunction()); when that
// function is missing or fails, the message as raised is shown. "Copiar informações técnicas" puts both texts
// on the clipboard. The modal runs go through modalRunner (tests replace it; by default exec()).
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    TF_Erro(db::Database* database, QWidget* parent = nullptr);

    // Makes this dialog the application's handler of uncaught exceptions (ErrorReporter).
    void install();
    void setDatabase(db::Database* database) { db_ = database; }

    void Translate(QObject* Sender, const std::exception& E);

    QString sMensagemTecnica;
    QString shownMessage() const;
    QString technicalInformation() const;  // the clipboard text
    void copyTechnicalInformation();

    // SQL name of the wording function (both backends register it under this name).
    static QString wordingFunction();

    static std::function<void(QDialog&)> modalRunner;

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* CopiarInformacoes = nullptr;
    QAction* Fechar = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void accountingInconsistencies();
    QString wording(const QString& message);

    db::Database* db_ = nullptr;
};

}  // namespace kalvo::forms
