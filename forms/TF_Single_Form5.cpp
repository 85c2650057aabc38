/*
 * Builds a dialog that can be minimised and resized, with one exit button and a menu item tied to
 * it, and sets their texts again through retranslateUi().
 */
#include "forms/TF_Single_Form5.h"

#include <QAction>
#include <QToolButton>

namespace kalvo::forms {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("TF_Single_Form5"));
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint);
    B_Sair = addToolButton(QStringLiteral("B_Sair"));
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);
    // Made after the button, which it takes as an argument.
    Sair1 = addMenuItem(QStringLiteral("Sair1"), QKeySequence(Qt::Key_Escape), B_Sair);
    retranslateUi();
}

void TF_Single_Form5::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    // Before the constructor has made the button there is nothing to write on.
    if (!B_Sair)
        return;
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a tela"));
    Sair1->setText(tr("&Sair"));
}

}  // namespace kalvo::forms
