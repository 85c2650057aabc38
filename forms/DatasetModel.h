#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <functional>

#include "db/EditableQuery.h"
#include "db/Query.h"

class QAbstractItemView;

namespace kalvo::forms {

// A table model over one of the module's datasets: a read-only Query or an EditableQuery. The dataset is
// borrowed and must outlive the model. Rows are handed to the view in blocks as it scrolls (canFetchMore /
// fetchMore), so a large result paints only what is seen. Display text: numbers with the locale's separators
// (whole numbers without decimals), dates "dd/mm/yyyy" (with the time when it has one); Qt::EditRole gives the
// native value (double, QDateTime, QString, invalid for null).
// With an EditableQuery the model follows its changes (onChange) and, through attachView(), the dataset's
// current row and the view's current row follow each other. Editing cells (setEditable) puts the row into
// edit state; it is posted when the current row moves, as a grid does.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class ColumnKind { Text, Number, DateTime };

    explicit DatasetModel(db::Query& query, QObject* parent = nullptr);
    explicit DatasetModel(db::EditableQuery& query, QObject* parent = nullptr);
    ~DatasetModel() override;

    static constexpr int kFetchBlock = 256;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Column captions by field name (case-insensitive); the field name is the caption otherwise.
    void setCaption(const QString& fieldName, const QString& caption);
    // Decimals shown for a number column (amounts: 2). Without it whole numbers show no decimals and
    // others two.
    void setDecimals(const QString& fieldName, int decimals);
    void setEditable(bool editable) { editable_ = editable; }
    bool isEditable() const { return editable_; }

    QString fieldName(int column) const;
    int columnOf(const QString& fieldName) const;  // -1 when absent
    // The kind of a column, judged from its first non-null value (text when every value is null).
    ColumnKind columnKind(int column) const;

    // Re-reads the dataset after it was reopened or its rows changed outside the model.
    void refresh();
    // Keeps the view's current row and the dataset's current row together; hides ROWID columns when asked.
    void attachView(QAbstractItemView* view);

    static QVariant toVariant(const db::Value& value);
    static db::Value fromVariant(const QVariant& value);
    static QString displayText(const db::Value& value, int decimals = -1);

    db::EditableQuery* editableQuery() const { return editable_query_; }
    db::Query* query() const { return query_; }

private:
    std::size_t datasetRows() const;
    const std::vector<std::string>& datasetColumns() const;
    const db::Value& cell(int row, int column) const;
    void onDatasetChange(db::EditableQuery::Notify kind, std::size_t row);
    void syncViewToDataset();

    db::Query* query_ = nullptr;
    db::EditableQuery* editable_query_ = nullptr;
    std::function<void(db::EditableQuery::Notify, std::size_t)> previousOnChange_;
    std::function<void(db::EditableQuery&)> previousAfterScroll_;
    int loaded_ = 0;
    int columns_ = 0;
    bool editable_ = false;
    bool syncing_ = false;
    QHash<QString, QString> captions_;
    QHash<QString, int> decimals_;
    QPointer<QAbstractItemView> view_;
};

}  // namespace kalvo::forms
