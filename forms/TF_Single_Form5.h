#pragma once
#include "forms/TF_Global_Form5.h"

namespace kalvo::forms {

// Single-purpose window: resizable, with B_Sair on the toolbar and Sair1 (Esc) in the popup menu.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

protected:
    void retranslateUi() override;

    QToolButton* B_Sair = nullptr;
    QAction* Sair1 = nullptr;
};

}  // namespace kalvo::forms
