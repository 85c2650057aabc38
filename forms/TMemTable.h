#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

namespace kalvo::forms {

// A small in-memory dataset for screens that show rows they build themselves (not a query's): named fields,
// each with an optional maximum length that cuts longer texts as they are stored, rows appended and cleared,
// values read and written by field name. As a read-only table model its columns are the fields in the order
// they were added, captioned as set (the field name otherwise), so a QTableView shows it directly; a null
// value shows as an empty cell. Field names are matched without regard to case. A name that is no field throws
// std::invalid_argument "Campo '<name>' não encontrado"; a row out of range throws std::out_of_range.
class TMemTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TMemTable(QObject* parent = nullptr);

    // Adds a field (null in the rows already there); maxLength 0 keeps texts whole. A name already there
    // throws std::invalid_argument.
    void addField(const QString& name, int maxLength = 0);
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    QString fieldName(int column) const;
    int fieldIndex(const QString& name) const;  // -1 when absent
    void setCaption(const QString& fieldName, const QString& caption);

    // Appends a row of null values; returns its number.
    int append();
    // Removes every row (the fields stay).
    void clear();
    int recordCount() const { return static_cast<int>(rows_.size()); }

    // A text longer than the field's maximum length is cut to it (never between the halves of a surrogate
    // pair); other values are kept as given.
    void setValue(int row, const QString& fieldName, const QVariant& value);
    QVariant value(int row, const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Field {
        QString name;
        int maxLength = 0;
        QString caption;
    };
    int requireField(const QString& name) const;
    void requireRow(int row) const;

    QVector<Field> fields_;
    QHash<QString, int> index_;  // lower-case name -> column
    QVector<QVector<QVariant>> rows_;
};

}  // namespace kalvo::forms
