/*
 * Turns TF_PesquisaGlobal5 into a variant that differs only in two switched-off flags, the order
 * of its comparisons and an empty order field passed to the base Open.
 */
#include "forms/TF_PesquisaGlobal2.h"

#include <QComboBox>

namespace kalvo::forms {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(db::Database& database, QWidget* parent) : TF_PesquisaGlobal5(database, parent)
{
    setObjectName(QStringLiteral("TF_PesquisaGlobal2"));
    acceptSingleMatch_ = false;
    hideRowId_ = false;
    // The base constructor filled the list from its own comparisons(), because virtual calls made
    // there do not reach this class; this call refills it in this class's order.
    retranslateUi();
}

QStringList TF_PesquisaGlobal2::comparisons() const
{
    return {tr("Contendo"), tr("Iniciado"), tr("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
            QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    return TF_PesquisaGlobal5::Open(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}

}  // namespace kalvo::forms
