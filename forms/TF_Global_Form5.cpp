/*
 * Builds a bare dialog with a toolbar on top and an empty client area below, and decides what
 * Enter, Escape and a right-click do in it. The constructor creates the frame; addToolButton and
 * addMenuItem then fill it, and a menu item given a button acts by clicking that button. While the
 * window is shown it filters the whole application's events, so Enter reaches handleEnterKey ahead
 * of the focused control. Captions come from retranslateUi, at construction and after each
 * language change.
 */
#include "forms/TF_Global_Form5.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvo::forms {

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Global_Form5"));
    setSizeGripEnabled(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel_ToolBar = new QWidget(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    auto* toolLayout = new QVBoxLayout(Panel_ToolBar);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    auto* topLayout = new QVBoxLayout(Panel_TopToolBar);
    topLayout->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QToolBar(Panel_TopToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    topLayout->addWidget(ToolBar1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    toolLayout->addWidget(Panel_TopToolBar);
    toolLayout->addWidget(Bevel_Panel);
    outer->addWidget(Panel_ToolBar);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    clientLayout_ = new QVBoxLayout(client_);
    outer->addWidget(client_, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // During construction this call resolves to this class's own version, so a derived class has
    // to call its override itself to set its captions.
    retranslateUi();
}

QToolButton* TF_Global_Form5::addToolButton(const QString& name)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setFixedWidth(70);
    button->setAutoRaise(true);
    ToolBar1->addWidget(button);
    return button;
}

QAction* TF_Global_Form5::addMenuItem(const QString& name, const QKeySequence& key, QToolButton* button)
{
    auto* action = new QAction(this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addAction(action);
    addAction(action);  // the key works without opening the menu
    // Clicking the button gives key, menu and mouse one path. The button is also the connection's
    // context object, so the link ends when the button is destroyed.
    if (button)
        connect(action, &QAction::triggered, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    return action;
}

void TF_Global_Form5::retranslateUi()
{
    setWindowTitle(tr("<Inserir um Título>"));
}

void TF_Global_Form5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Global_Form5::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

void TF_Global_Form5::showEvent(QShowEvent* event)
{
    // Show events can come again without a hide in between; the flag keeps each install paired
    // with one removal in hideEvent.
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    QDialog::showEvent(event);
}

void TF_Global_Form5::hideEvent(QHideEvent* event)
{
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    QDialog::hideEvent(event);
}

bool TF_Global_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The application filter also sees the key on its way through the native window object,
        // which is no widget; the cast drops that pass, or one press would move the focus twice.
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && widget && widget->window() == this &&
            key->modifiers() == Qt::NoModifier && !QApplication::activePopupWidget()) {
            // Returning true ends the delivery, so neither the focused control nor QDialog's
            // default button gets this Enter.
            if (handleEnterKey(focusWidget()))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Global_Form5::keyPressEvent(QKeyEvent* event)
{
    // Escape is a menu key of the templates (Sair1), not QDialog's implicit reject.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TF_Global_Form5::handleEnterKey(QWidget* focused)
{
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused))
        return false;
    if (auto* grid = qobject_cast<QTableView*>(focused)) {
        // In a record grid Enter moves to the next visible column, wrapping from the last to the first.
        const QModelIndex current = grid->currentIndex();
        const int columns = grid->model() ? grid->model()->columnCount() : 0;
        if (current.isValid() && columns > 0) {
            // The search steps through logical columns. With 4 columns and column 2 hidden, Enter
            // in 1 tries 2, then stops at 3; from 3, (3 + 1) % 4 gives 0. The loop is bounded, so
            // a grid with every column hidden cannot hang it.
            int next = current.column();
            for (int i = 0; i < columns; ++i) {
                next = (next + 1) % columns;
                if (!grid->isColumnHidden(next))
                    break;
            }
            grid->setCurrentIndex(grid->model()->index(current.row(), next));
        }
        // Consumed even when there is no current cell, so Enter never takes the focus out of a
        // grid.
        return true;
    }
    focusNextChild();
    return true;
}

}  // namespace kalvo::forms
