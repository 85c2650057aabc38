#pragma once
#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kalvo::forms {

// Editor of a competência (a month of a year) shown as "MM/AAAA", with a "Hoje" button (the current month) and
// a "Limpar" button (no month). Typing takes digits only, the slash is put in after the month; Up and Down move
// to the next and the previous month (from the current month when empty). A text that is not a whole month
// (incomplete, month outside 1..12, year before 1900) gives a null value and is marked through the dynamic
// property "invalid" on the text field once the editor is left.
// Bound to data through the user property `date`: the first day of the month, or a null QDate. The child
// widgets belong to the editor; the text field takes the editor's focus.
class TMonthEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit TMonthEdit(QWidget* parent = nullptr);

    QDate date() const { return date_; }
    // Any day of a month selects that month; a null or invalid date clears the editor.
    void setDate(const QDate& date);
    void clear() { setDate(QDate()); }
    void setToday();  // the month of the system's current date

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* todayButton() const { return today_; }
    QToolButton* clearButton() const { return clear_; }

signals:
    void dateChanged(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void textEdited();
    void store(const QDate& date);
    void step(int months);
    void updateMark();
    void retranslate();

    QLineEdit* edit_;
    QToolButton* today_;
    QToolButton* clear_;
    QDate date_;
};

}  // namespace kalvo::forms
