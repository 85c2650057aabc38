/*
 * Applies DisplayFormat to a view's cells: displayText() supplies the text and initStyleOption()
 * the alignment, both from the kind fixed at construction.
 */
#include "forms/DisplayFormatDelegate.h"

#include "forms/LanguageDispatcher.h"

namespace kalvo::forms {

DisplayFormatDelegate::DisplayFormatDelegate(DisplayFormat::Kind kind, QObject* parent)
    : QStyledItemDelegate(parent), kind_(kind)
{
}

QString DisplayFormatDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    Q_UNUSED(locale);
    return DisplayFormat::format(kind_, value, LanguageDispatcher::instance().activeLanguage());
}

void DisplayFormatDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call must come first: it fills the option from the model, alignment included, and
    // would overwrite the value set below.
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = DisplayFormat::alignment(kind_);
}

}  // namespace kalvo::forms
