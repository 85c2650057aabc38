#pragma once
#include <QDialog>
#include <QList>

class QAction;
class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace kalvo::forms {

// The bare toolbar window every screen template builds on: title "<Inserir um Título>", a top toolbar
// (Panel_ToolBar > Panel_TopToolBar > ToolBar1 with 70-unit buttons, and the rule Bevel_Panel), the popup
// menu PopupMenu1, and a client area below for the screen's own controls. Texts are re-read on every
// language switch (retranslateUi). The window sees every key before its focused control (handleEnterKey).
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QToolBar* toolBar() const { return ToolBar1; }
    QMenu* popupMenu() const { return PopupMenu1; }
    QWidget* clientArea() const { return client_; }
    QVBoxLayout* clientLayout() const { return clientLayout_; }

    QToolButton* addToolButton(const QString& name);
    // A popup-menu item that clicks `button` (or runs nothing when null); its key works in the whole window.
    QAction* addMenuItem(const QString& name, const QKeySequence& key, QToolButton* button);

protected:
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    virtual void retranslateUi();
    // The Enter key reaching the window (before its focused control); true when consumed. The base moves
    // the focus to the next control, leaving multi-line text controls alone.
    virtual bool handleEnterKey(QWidget* focused);

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QMenu* PopupMenu1 = nullptr;

private:
    QWidget* client_ = nullptr;
    QVBoxLayout* clientLayout_ = nullptr;
    bool filtering_ = false;
};

}  // namespace kalvo::forms
