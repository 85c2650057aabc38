#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "db/EditableQuery.h"

class QWidget;

namespace kalvo::forms {

// Binds editors to the fields of an editable query, as data-aware controls do: load() shows the current row (the
// edit buffer while the query is in Insert or Edit) in every bound editor; a change the user makes in an editor
// is written to its field at once (the query enters Edit from Browse when needed). The editor's value is its
// user property (TDocumentEdit's value, TMonthEdit's date, TLookupCombo's key, QLineEdit's text, QDateEdit's
// date, ...), converted as DatasetModel converts (an empty text is null). A label bound read-only shows the
// field's display text.
//
// The query is borrowed and must outlive the binder, or be replaced with setQuery before it goes. Editors are
// tracked weakly: one destroyed simply stops being bound. Writing to a closed query is ignored.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(QObject* parent = nullptr);

    void setQuery(db::EditableQuery* query) { query_ = query; }
    db::EditableQuery* query() const { return query_; }

    // The editor shows and edits the field.
    void bind(QWidget* editor, const QString& field);
    // The widget (a QLabel or a read-only editor) only shows the field: a date with the QDateTime format given
    // ("dd/MM/yyyy HH:mm"; without one, as DatasetModel writes it), anything else as its text.
    void show(QWidget* widget, const QString& field, const QString& displayFormat = QString());

    // Shows the current row in every bound widget.
    void load();
    // The editors bound (for a screen's enabling rules).
    std::vector<QWidget*> editors() const;

signals:
    // After the user's change of an editor was written to its field.
    void fieldEdited(const QString& field);

private slots:
    void onEditorChanged();

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        bool readOnly = false;
        QString displayFormat;
    };
    void store(const Binding& binding);

    db::EditableQuery* query_ = nullptr;
    std::vector<Binding> bindings_;
    bool loading_ = false;
};

}  // namespace kalvo::forms
