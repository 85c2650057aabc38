#pragma once
#include <QStyledItemDelegate>

#include "forms/DisplayFormat.h"

namespace kalvo::forms {

// Delegate for a read-only grid column written with DisplayFormat in the language active in LanguageDispatcher
// when the cell is painted, money right-aligned. Editing, when the view allows it, is QStyledItemDelegate's.
class DisplayFormatDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DisplayFormatDelegate(DisplayFormat::Kind kind, QObject* parent = nullptr);

    DisplayFormat::Kind kind() const { return kind_; }
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    DisplayFormat::Kind kind_;
};

}  // namespace kalvo::forms
