/*
 * Keeps a table in memory as rows of QVariant cells and shows it to views as a flat model. Each
 * row has one cell per field: append() sizes new rows to the fields, and addField() widens the
 * rows already there. Access by field name goes through a map of lower-cased names and throws on
 * an unknown field or row, while the model's own methods answer a bad index with an empty value.
 * Changes to rows and columns are made between the matching begin and end calls, so attached views
 * stay in step.
 */
#include "forms/TMemTable.h"

#include <stdexcept>

namespace kalvo::forms {

TMemTable::TMemTable(QObject* parent) : QAbstractTableModel(parent) {}

void TMemTable::addField(const QString& name, int maxLength)
{
    // Checked before anything changes, so a refused name leaves the table as it was. "Nome" and
    // "NOME" count as the same field.
    if (index_.contains(name.toLower()))
        throw std::invalid_argument("Campo '" + name.toStdString() + "' já existe");
    beginInsertColumns(QModelIndex(), fieldCount(), fieldCount());
    // The field is not yet in fields_, so fieldCount() is still the new column's number.
    index_.insert(name.toLower(), fieldCount());
    fields_.push_back(Field{name, maxLength, QString()});
    for (auto& row : rows_)
        row.push_back(QVariant());
    endInsertColumns();
}

QString TMemTable::fieldName(int column) const
{
    return column >= 0 && column < fieldCount() ? fields_.at(column).name : QString();
}

int TMemTable::fieldIndex(const QString& name) const
{
    return index_.value(name.toLower(), -1);
}

void TMemTable::setCaption(const QString& fieldName, const QString& caption)
{
    const int column = requireField(fieldName);
    fields_[column].caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int TMemTable::append()
{
    const int row = recordCount();
    beginInsertRows(QModelIndex(), row, row);
    // The new cells are null until setValue() fills them, using the row number returned here.
    rows_.push_back(QVector<QVariant>(fieldCount()));
    endInsertRows();
    return row;
}

void TMemTable::clear()
{
    // A reset makes views drop their indexes and selection. The fields and their captions stay.
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void TMemTable::setValue(int row, const QString& fieldName, const QVariant& value)
{
    requireRow(row);
    const int column = requireField(fieldName);
    const int maxLength = fields_.at(column).maxLength;
    QVariant stored = value;
    // The limit applies to texts alone, and 0 or less means no limit.
    if (maxLength > 0 && value.typeId() == QMetaType::QString && value.toString().size() > maxLength) {
        const QString text = value.toString();
        // Length counts UTF-16 units, so a cut could split a surrogate pair; then one unit less is
        // kept. With a limit of 3, two letters followed by an emoji become just the two letters.
        stored = text.left(text.at(maxLength - 1).isHighSurrogate() ? maxLength - 1 : maxLength);
    }
    rows_[row][column] = stored;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}

QVariant TMemTable::value(int row, const QString& fieldName) const
{
    requireRow(row);
    return rows_.at(row).at(requireField(fieldName));
}

int TMemTable::rowCount(const QModelIndex& parent) const
{
    // A cell has no children, so a valid parent gives 0 and views do not treat the table as a
    // tree.
    return parent.isValid() ? 0 : recordCount();
}

int TMemTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : fieldCount();
}

QVariant TMemTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= recordCount() || index.column() >= fieldCount())
        return QVariant();
    // Display and edit share the stored value, so a number reaches sorting or summing models in
    // its own type.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return rows_.at(index.row()).at(index.column());
}

QVariant TMemTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles get Qt's defaults, which number the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Field& f = fields_.at(section);
    return f.caption.isEmpty() ? f.name : f.caption;
}

Qt::ItemFlags TMemTable::flags(const QModelIndex& index) const
{
    // Without ItemIsEditable, views open no editor on the cells.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

int TMemTable::requireField(const QString& name) const
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw std::invalid_argument("Campo '" + name.toStdString() + "' não encontrado");
    return column;
}

void TMemTable::requireRow(int row) const
{
    // In an empty table every row number throws, 0 included.
    if (row < 0 || row >= recordCount())
        throw std::out_of_range("Registro " + std::to_string(row) + " inexistente");
}

}  // namespace kalvo::forms
