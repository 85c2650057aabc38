/*
 * Presents a query result to Qt item views and keeps the current row of the view and of the
 * dataset together. Exactly one of query_ and editable_query_ is set, and the accessors branch on
 * it. Rows are revealed in blocks: loaded_ and columns_ are what the views have been told, while
 * datasetRows() is what the dataset holds. An editable query reports changes and scrolling through
 * hooks installed here; a plain query gets no hooks, so refresh() must be called after it changes.
 * syncing_ is shared by both directions of row tracking to stop them from triggering each other.
 */
#include "forms/DatasetModel.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLocale>
#include <cmath>

#include "forms/GridLocalizer.h"

namespace kalvo::forms {

// The query is not owned and must outlive the model.
DatasetModel::DatasetModel(db::Query& query, QObject* parent) : QAbstractTableModel(parent), query_(&query)
{
    refresh();
}

DatasetModel::DatasetModel(db::EditableQuery& query, QObject* parent)
    : QAbstractTableModel(parent), editable_query_(&query)
{
    // Handlers already on the query are kept and run first, so other listeners go on working. The
    // lambdas capture this, which is why the destructor has to take them off again.
    previousOnChange_ = query.onChange;
    query.onChange = [this](db::EditableQuery::Notify kind, std::size_t row) {
        if (previousOnChange_)
            previousOnChange_(kind, row);
        onDatasetChange(kind, row);
    };
    previousAfterScroll_ = query.afterScroll;
    query.afterScroll = [this](db::EditableQuery& q) {
        if (previousAfterScroll_)
            previousAfterScroll_(q);
        syncViewToDataset();
    };
    refresh();
}

// Puts back the handlers found at construction. Models sharing one query must therefore be
// destroyed in reverse order of creation, and a handler set on the query after this model was
// built is lost here. The query must still exist at this point.
DatasetModel::~DatasetModel()
{
    if (editable_query_) {
        editable_query_->onChange = previousOnChange_;
        editable_query_->afterScroll = previousAfterScroll_;
    }
}

std::size_t DatasetModel::datasetRows() const
{
    if (query_)
        return query_->isOpen() ? query_->recordCount() : 0;
    return editable_query_->isOpen() ? editable_query_->recordCount() : 0;
}

const std::vector<std::string>& DatasetModel::datasetColumns() const
{
    // A closed query has no columns; the static list gives the returned reference something
    // lasting to point to.
    static const std::vector<std::string> none;
    if (query_)
        return query_->isOpen() ? query_->fieldNames() : none;
    return editable_query_->isOpen() ? editable_query_->fieldNames() : none;
}

const db::Value& DatasetModel::cell(int row, int column) const
{
    if (query_)
        return query_->result().rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
    const auto r = static_cast<size_t>(row);
    // The row being edited shows the edit buffer, so the grid reflects what the user typed.
    if (editable_query_->state() == db::EditableQuery::State::Edit && r == editable_query_->recNo())
        return editable_query_->field(datasetColumns().at(static_cast<size_t>(column)));
    return editable_query_->value(r, static_cast<size_t>(column));
}

// Starts over with at most one block of rows. Both cached counts change between the begin and end
// calls, as Qt requires, and the current row is set afterwards because a reset clears it in the
// views.
void DatasetModel::refresh()
{
    beginResetModel();
    columns_ = static_cast<int>(datasetColumns().size());
    loaded_ = static_cast<int>(std::min<std::size_t>(datasetRows(), kFetchBlock));
    endResetModel();
    syncViewToDataset();
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : loaded_;
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && static_cast<std::size_t>(loaded_) < datasetRows();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    const int total = static_cast<int>(datasetRows());
    // Reads the total afresh, so a dataset that has shrunk since the last call gives zero or less
    // and nothing is inserted.
    const int more = std::min(kFetchBlock, total - loaded_);
    if (more <= 0)
        return;
    // Qt takes the last row inclusively: with 3 rows loaded and 2 more to come, the range is 3 to
    // 4.
    beginInsertRows(QModelIndex(), loaded_, loaded_ + more - 1);
    loaded_ += more;
    endInsertRows();
}

QVariant DatasetModel::toVariant(const db::Value& value)
{
    switch (value.type()) {
    case db::Value::Type::Null:
        return QVariant();
    case db::Value::Type::Number:
        return value.asDouble();
    case db::Value::Type::DateTime: {
        const db::DateTime d = value.asDateTime();
        // A zero date stands for no date and reaches editors as an empty value, like null.
        if (d.isZero())
            return QVariant();
        return QDateTime(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second));
    }
    case db::Value::Type::Text:
    case db::Value::Type::Memo:
        return QString::fromStdString(value.asString());
    }
    return QVariant();
}

db::Value DatasetModel::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return db::Value();
    // Every numeric kind listed becomes a double, the one number type of db::Value. A plain date
    // gets midnight as its time, and types not listed, such as bool, are stored as their text.
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return db::Value(value.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return db::Value(db::DateTime{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                      dt.time().minute(), dt.time().second()});
    }
    default:
        return db::Value(value.toString().toStdString());
    }
}

// A negative `decimals` means that no fixed count was set for the column. Then 12 shows as "12"
// without grouping, and 2.5 with two decimals and the decimal mark of the default locale.
QString DatasetModel::displayText(const db::Value& value, int decimals)
{
    switch (value.type()) {
    case db::Value::Type::Null:
        return QString();
    case db::Value::Type::Number: {
        const double v = value.asDouble();
        if (decimals >= 0)
            return QLocale().toString(v, 'f', decimals);
        // The bound keeps the cast to qlonglong well within range; larger values fall through to
        // the two-decimal form.
        if (std::floor(v) == v && std::fabs(v) < 1e15)
            return QString::number(static_cast<qlonglong>(v));
        return QLocale().toString(v, 'f', 2);
    }
    case db::Value::Type::DateTime: {
        const db::DateTime d = value.asDateTime();
        if (d.isZero())
            return QString();
        const QDateTime dt(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second));
        // Midnight is taken as a date without a time, so the time part is left out.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return QString::fromStdString(value.asString());
    }
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // Checked against the counts announced to the views, not against the dataset, which may hold
    // rows not yet fetched.
    if (!index.isValid() || index.row() >= loaded_ || index.column() >= columns_)
        return QVariant();
    const db::Value& v = cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The key is in upper case because setDecimals() stores it so; -1 selects the automatic
        // format of displayText().
        return displayText(v, decimals_.value(fieldName(index.column()).toUpper(), -1));
    case Qt::EditRole:
        return toVariant(v);
    case Qt::TextAlignmentRole:
        // Decided cell by cell, so a null in a number column is aligned left.
        return v.isNumber() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString name = fieldName(section);
    // Without a caption the field name itself is used; either one then goes through GridLocalizer.
    const auto it = captions_.constFind(name.toUpper());
    return GridLocalizer::instance().text(it == captions_.constEnd() ? name : *it);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A plain query stays read-only even with editable_ set.
    if (editable_ && editable_query_ && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!editable_ || !editable_query_ || role != Qt::EditRole || !index.isValid())
        return false;
    // setField() is given a column but no row, so the dataset must first stand on the edited row.
    // The move is skipped when it is already there in a state other than Browse.
    if (editable_query_->recNo() != static_cast<std::size_t>(index.row()) ||
        editable_query_->state() == db::EditableQuery::State::Browse)
        editable_query_->moveTo(static_cast<std::size_t>(index.row()));
    editable_query_->setField(fieldName(index.column()).toStdString(), fromVariant(value));
    // The whole row is announced because, in the Edit state, cell() reads all its columns from the
    // edit buffer.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columns_ - 1));
    return true;
}

void DatasetModel::setCaption(const QString& fieldName, const QString& caption)
{
    captions_.insert(fieldName.toUpper(), caption);
    // With no columns the range would end at -1, so nothing is emitted.
    if (columns_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void DatasetModel::setDecimals(const QString& fieldName, int decimals)
{
    decimals_.insert(fieldName.toUpper(), decimals);
    // Covers the loaded rows; those fetched later pick up the new setting when they are first
    // painted.
    if (columns_ > 0 && loaded_ > 0)
        emit dataChanged(index(0, 0), index(loaded_ - 1, columns_ - 1));
}

QString DatasetModel::fieldName(int column) const
{
    const auto& cols = datasetColumns();
    if (column < 0 || static_cast<size_t>(column) >= cols.size())
        return QString();
    return QString::fromStdString(cols[static_cast<size_t>(column)]);
}

// Ignores letter case and returns the first match, or -1 when no column has the name.
int DatasetModel::columnOf(const QString& fieldName) const
{
    const auto& cols = datasetColumns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (QString::fromStdString(cols[i]).compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The first value that is not null decides the kind: null, null, 12.5 gives Number. The search
// covers the whole dataset, including rows not yet fetched, and a column without values counts as
// Text. `column` must be a valid index.
DatasetModel::ColumnKind DatasetModel::columnKind(int column) const
{
    const std::size_t rows = datasetRows();
    for (std::size_t r = 0; r < rows; ++r) {
        const db::Value& v = query_ ? query_->result().rows[r][static_cast<size_t>(column)]
                                    : editable_query_->value(r, static_cast<size_t>(column));
        if (v.isNull())
            continue;
        if (v.isNumber())
            return ColumnKind::Number;
        if (v.isDateTime())
            return ColumnKind::DateTime;
        return ColumnKind::Text;
    }
    return ColumnKind::Text;
}

void DatasetModel::onDatasetChange(db::EditableQuery::Notify kind, std::size_t row)
{
    // The cheap path needs a row the views already know and an unchanged column count; otherwise
    // even a changed row leads to the full reset below.
    if (kind == db::EditableQuery::Notify::RowChanged && static_cast<int>(row) < loaded_ &&
        columns_ == static_cast<int>(datasetColumns().size())) {
        emit dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), columns_ - 1));
        return;
    }
    // Inserted and removed rows and a reopened result: the rows are already changed in the dataset, so the
    // views are told to read everything again (keeping at least the rows they had fetched).
    const int keep = loaded_;
    beginResetModel();
    columns_ = static_cast<int>(datasetColumns().size());
    const int total = static_cast<int>(datasetRows());
    // With 250 rows loaded, an insert that brings the total to 251 gives 251, and a removal that
    // leaves 249 gives 249. The first block is the lower limit, as far as the dataset has that
    // many rows.
    loaded_ = std::min(total, std::max(keep + (kind == db::EditableQuery::Notify::RowInserted ? 1 : 0),
                                       std::min(total, kFetchBlock)));
    endResetModel();
    syncViewToDataset();
}

void DatasetModel::attachView(QAbstractItemView* view)
{
    view_ = view;
    // Must come before the connect, because setModel() gives the view a new selection model.
    view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // When syncViewToDataset() itself moved the view, the dataset is already on that
                // row and must not be moved again.
                if (syncing_ || !current.isValid())
                    return;
                const auto row = static_cast<std::size_t>(current.row());
                // moveTo() may fire afterScroll, which calls syncViewToDataset(); the flag makes
                // that call return at once.
                syncing_ = true;
                try {
                    if (query_)
                        query_->moveTo(row);
                    else if (editable_query_->recNo() != row)
                        editable_query_->moveTo(row);
                } catch (...) {
                    // Left set after an error, the flag would stop row tracking in both directions
                    // for good.
                    syncing_ = false;
                    throw;
                }
                syncing_ = false;
            });
    syncViewToDataset();
}

void DatasetModel::syncViewToDataset()
{
    if (!view_ || syncing_ || !view_->selectionModel())
        return;
    const std::size_t total = datasetRows();
    if (total == 0)
        return;
    const std::size_t pos = query_ ? query_->recNo() : editable_query_->recNo();
    if (pos >= total)
        return;
    // index() gives an invalid index for a row not yet announced, so blocks are fetched until the
    // dataset's row is included.
    while (static_cast<std::size_t>(loaded_) <= pos && canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
    const QModelIndex current = view_->currentIndex();
    // Leaving early keeps the user's column and selection when the view is already on the right
    // row.
    if (current.isValid() && static_cast<std::size_t>(current.row()) == pos)
        return;
    syncing_ = true;
    // Keeps the current column; without a current index column() is -1, and max() turns that into
    // 0.
    view_->selectionModel()->setCurrentIndex(index(static_cast<int>(pos), std::max(0, current.column())),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

}  // namespace kalvo::forms
