#pragma once
#include "forms/TF_PesquisaGlobal5.h"

namespace kalvo::forms {

// The older search dialog: as TF_PesquisaGlobal5, but without an initial order, without hiding ROWID
// columns and without accepting a single match by itself; its comparisons come in the order "Contendo",
// "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>".
class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    TF_PesquisaGlobal2(db::Database& database, QWidget* parent = nullptr);

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    QStringList comparisons() const override;
};

}  // namespace kalvo::forms
