/*
 * Moves values between an editable query and widgets through each editor's Qt user property.
 * load() carries the current row to the widgets; an editor's notify signal carries a change back
 * through onEditorChanged() and store(), which then emits fieldEdited. Both directions share the
 * binding list and the loading_ flag, which keeps load()'s own writes from returning as user
 * edits. Nothing is shown until load() is called after binding.
 */
#include "forms/FieldBinder.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QWidget>

#include "forms/DatasetModel.h"

namespace kalvo::forms {

namespace {

QMetaProperty userProperty(const QWidget* w)
{
    return w->metaObject()->userProperty();
}

// The field's value as the editor's property type wants it.
QVariant paraEditor(const QMetaProperty& p, const db::Value& v)
{
    QVariant valor = DatasetModel::toVariant(v);
    switch (p.metaType().id()) {
    case QMetaType::QString:
        if (!valor.isValid())
            return QString();
        // A whole number is written without decimals in a text editor: 42.0 gives "42", 2.5 gives
        // "2.5".
        if (valor.metaType().id() == QMetaType::Double) {
            const double d = valor.toDouble();
            return d == static_cast<double>(static_cast<long long>(d)) ? QString::number(static_cast<long long>(d))
                                                                        : QString::number(d);
        }
        return valor.toString();
    case QMetaType::QDate:
        // A null field becomes a null QDate, so the property receives its own type; doEditor()
        // maps it back to null.
        return valor.isValid() ? QVariant(valor.toDateTime().date()) : QVariant(QDate());
    case QMetaType::QDateTime:
        return valor.isValid() ? valor : QVariant(QDateTime());
    default:
        return valor;
    }
}

// The reverse of paraEditor(): clearing an editor stores null, not an empty text or an invalid
// date. A text of spaces isn't empty and is passed on as typed.
db::Value doEditor(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QString && v.toString().isEmpty())
        return db::Value();
    if (v.metaType().id() == QMetaType::QDate && !v.toDate().isValid())
        return db::Value();
    if (v.metaType().id() == QMetaType::QDateTime && !v.toDateTime().isValid())
        return db::Value();
    return DatasetModel::fromVariant(v);
}

}  // namespace

FieldBinder::FieldBinder(QObject* parent) : QObject(parent) {}

void FieldBinder::bind(QWidget* editor, const QString& field)
{
    bindings_.push_back(Binding{editor, field, false, {}});
    const QMetaProperty p = userProperty(editor);
    // The binding stays in the list even without a notify signal: load() still fills the editor,
    // but its changes don't reach the field.
    if (!p.isValid() || !p.hasNotifySignal())
        return;
    // Whatever type the property has, its notify signal reaches one slot.
    connect(editor, p.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("onEditorChanged()")));
}

void FieldBinder::show(QWidget* widget, const QString& field, const QString& displayFormat)
{
    bindings_.push_back(Binding{widget, field, true, displayFormat});
}

void FieldBinder::onEditorChanged()
{
    // Property writes in load() fire the same signal. Without this return, merely showing a row
    // would write it back to the query.
    if (loading_)
        return;
    auto* editor = qobject_cast<QWidget*>(sender());
    // An editor bound to several fields writes its value to each of them.
    for (const Binding& b : bindings_)
        if (b.widget == editor && !b.readOnly)
            store(b);
}

void FieldBinder::store(const Binding& b)
{
    // An empty query in Browse has no row to change. In Insert it is let through, because the new
    // row takes the values.
    if (!query_ || !query_->isOpen() || (query_->isEmpty() && query_->state() == db::EditableQuery::State::Browse))
        return;
    const QVariant v = userProperty(b.widget).read(b.widget);
    query_->setField(b.field.toStdString(), doEditor(v));
    // Emitted after the write, so a listener reads the new value from the query; if setField()
    // throws, nothing is emitted.
    emit fieldEdited(b.field);
}

void FieldBinder::load()
{
    loading_ = true;
    // Clears the flag however load() ends, also by an exception; left set, it would make
    // onEditorChanged() ignore later edits.
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{loading_};
    // Insert counts as a row even when the query is empty. Without a row each live widget is
    // loaded with a null value.
    const bool haLinha = query_ && query_->isOpen() &&
                         (!query_->isEmpty() || query_->state() == db::EditableQuery::State::Insert);
    for (const Binding& b : bindings_) {
        if (!b.widget)
            continue;
        const db::Value v = haLinha ? query_->field(b.field.toStdString()) : db::Value();
        if (b.readOnly) {
            QString texto;
            const QVariant q = DatasetModel::toVariant(v);
            // The format applies only when the value arrives as a QDateTime; a null or another
            // type goes to displayText().
            if (!b.displayFormat.isEmpty() && q.metaType().id() == QMetaType::QDateTime)
                texto = q.toDateTime().toString(b.displayFormat);
            else
                texto = DatasetModel::displayText(v);
            if (auto* label = qobject_cast<QLabel*>(b.widget))
                label->setText(texto);
            else if (auto* edit = qobject_cast<QLineEdit*>(b.widget))
                edit->setText(texto);
            continue;
        }
        const QMetaProperty p = userProperty(b.widget);
        if (p.isValid())
            p.write(b.widget, paraEditor(p, v));
    }
}

std::vector<QWidget*> FieldBinder::editors() const
{
    // Destroyed editors are skipped, and one bound to two fields is listed twice.
    std::vector<QWidget*> lista;
    for (const Binding& b : bindings_)
        if (b.widget && !b.readOnly)
            lista.push_back(b.widget);
    return lista;
}

}  // namespace kalvo::forms
