#pragma once
#include <QAbstractProxyModel>
#include <QList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace kalvo::forms {

// A tree over a table model (TMemTable, DatasetModel, ...) with its rows grouped by the value of one column, for a
// QTreeView, as a grouped grid shows them: one group row per distinct value at the top level, with the source's
// rows of that value under it in the source's order. It groups by column 0 until told otherwise.
//  - Groups are sorted by their value, ascending: no value first, numbers and dates by magnitude, texts ignoring
//    accents and letter case (texts that differ only in those stay apart, in code-point order), values of
//    different kinds by kind. The value compared is the source's Qt::EditRole (its native value).
//  - A group row shows "<caption>: <value> (<rows>)" in column 0 (the grouped column's caption, its display text
//    in the group's first row, the number of rows), in bold, and under each sum column the sum of the group's
//    amounts (MoneySum: each amount rounded half up to the cent, added exactly) in the number format of the
//    language active in LanguageDispatcher, right-aligned (column 0 keeps its text even when summed); its other
//    cells are empty. Its Qt::EditRole in a sum column is the sum as a double. Group rows are selectable and not
//    editable. The amounts read are the source's Qt::EditRole; one that is not a number counts as nothing.
//  - Every other index is the source's cell (data, flags and editing go to the source); the columns are the
//    source's with its captions.
// The model follows the source: rows inserted, removed and changed move between groups, create and drop groups
// and update the counts and sums with the matching row signals (so a view keeps which groups are expanded); a
// reset, a layout change, moved rows and column changes regroup everything (a reset of this model). All the
// source's rows are read when it is grouped (a source that hands rows in blocks is fetched to the end).
// The source is borrowed; once it is destroyed the model is empty. A column the source does not have puts every row
// in one group with no value.
class TGroupedTableModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit TGroupedTableModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    int groupColumn() const { return groupColumn_; }
    void setGroupColumn(int column);
    // The source columns whose amounts each group row sums.
    QList<int> sumColumns() const { return sumColumns_; }
    void setSumColumns(const QList<int>& columns);

    bool isGroupRow(const QModelIndex& index) const;
    int groupCount() const { return static_cast<int>(groups_.size()); }
    // The sum of a group row (any column of it) in a source column, in whole cents; 0 for a column not summed.
    qint64 groupSumCents(const QModelIndex& groupIndex, int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Every row is read when grouping: nothing is left to fetch.
    bool canFetchMore(const QModelIndex& parent) const override;

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    struct Group {
        QVariant key;
        QString folded;        // the key's text without accents and case, when the key is a text
        QVector<int> rows;     // source rows, ascending
        QVector<qint64> sums;  // cents, one per sum column
        int position = 0;      // row among the groups
    };

    void connectSource();
    void beginRegroup();
    void endRegroup();
    void buildGroups();
    QVariant keyOf(int sourceRow) const;
    // The order of two group values (negative, 0, positive), with their folded texts.
    static int compareKeys(const QVariant& a, const QString& aFolded, const QVariant& b, const QString& bFolded);
    static int compareKey(const QVariant& key, const QString& folded, const Group& group);
    // The position of the group of a key, and whether it exists there (otherwise where it would go).
    int findGroup(const QVariant& key, const QString& folded, bool* found) const;
    QModelIndex groupIndex(const Group& group, int column = 0) const;
    Group* groupAt(const QModelIndex& index) const;
    void renumberFrom(int position);
    void placeRow(int sourceRow);
    void takeRow(int sourceRow);
    // Drops a group left without rows, otherwise tells that its row changed.
    void settle(Group* group);
    // The cents of the sum columns of every row, or of one row, read from the source into cents_.
    void readAllCents();
    void readCents(int sourceRow);
    // Adds (sign 1) or takes away (sign -1) a row's cents from its group's sums.
    void addCents(Group& group, int sourceRow, int sign);
    void groupRowChanged(const Group& group);
    QString groupText(const Group& group) const;

    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    int groupColumn_ = 0;
    QList<int> sumColumns_;
    std::vector<std::unique_ptr<Group>> groups_;
    QVector<Group*> groupOfRow_;  // per source row
    QVector<qint64> cents_;       // per source row, one per sum column: each amount in whole cents
    QList<QMetaObject::Connection> sourceConnections_;
    bool resetting_ = false;
};

}  // namespace kalvo::forms
