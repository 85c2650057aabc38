/*
 * Presents a flat source model as a tree of two levels: a row per distinct value of the group
 * column, and under it the source rows with that value. buildGroups() sorts and groups everything
 * inside a model reset; later insertions, removals and edits are followed row by row, so views
 * keep their state. Groups stay sorted by key, each holds its source row numbers in ascending
 * order, and groupOfRow_ leads from a source row back to its group. Amounts are cached as cents in
 * cents_, so a group's sum can be corrected after the source has changed.
 */
#include "forms/TGroupedTableModel.h"

#include <QDateTime>
#include <QFont>
#include <algorithm>

#include "forms/DisplayFormat.h"
#include "forms/LanguageDispatcher.h"
#include "forms/MoneySum.h"

namespace kalvo::forms {

namespace {

// The kinds of group values, in the order their groups come.
enum class KeyKind { None, Number, Moment, Text, Other };

// Grades a value before it is compared, so that values of unlike types still have a fixed order.
// Dates and date-times share a kind and can be mixed in one column; a bool falls under Other.
KeyKind kindOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return KeyKind::None;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return KeyKind::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return KeyKind::Moment;
    case QMetaType::QString:
        return KeyKind::Text;
    default:
        return KeyKind::Other;
    }
}

// A text without its accents, in folded case: the form texts are ordered by.
QString folded(const QVariant& value)
{
    if (kindOf(value) != KeyKind::Text)
        return QString();
    // Decomposition splits an accented letter into the letter and its mark, and the marks are then
    // dropped: "Ação" becomes "acao".
    const QString decomposed = value.toString().normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            kept += c;
    }
    return kept.toCaseFolded();
}

int sign(int value)
{
    // QString::compare promises just the sign of its result; this brings it to -1, 0 or 1.
    return (value > 0) - (value < 0);
}

int orderOf(QPartialOrdering order)
{
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    // Equal values and those with no order between them both end here.
    return 0;
}

}  // namespace

TGroupedTableModel::TGroupedTableModel(QObject* parent) : QAbstractProxyModel(parent)
{
    // Group rows are written in the active language when read, so it is enough to announce them as
    // changed.
    connect(&LanguageDispatcher::instance(), &LanguageDispatcher::languageChanged, this, [this] {
        for (const auto& group : groups_)
            groupRowChanged(*group);
    });
}

void TGroupedTableModel::setSourceModel(QAbstractItemModel* source)
{
    // The reset opens before the old source is let go: views give up their indexes, which point to
    // groups about to be freed.
    beginRegroup();
    for (const auto& connection : sourceConnections_)
        disconnect(connection);
    sourceConnections_.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source)
        connectSource();
    endRegroup();
}

void TGroupedTableModel::connectSource()
{
    QAbstractItemModel* source = sourceModel();
    auto& c = sourceConnections_;
    // Whatever reshapes the source as a whole regroups it.
    const auto begin = [this] { beginRegroup(); };
    const auto end = [this] { endRegroup(); };
    // Each signal that announces a change opens the reset, and its counterpart closes it; an
    // unpaired one would leave the reset open.
    c << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    c << connect(source, &QAbstractItemModel::modelReset, this, end);
    c << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    c << connect(source, &QAbstractItemModel::layoutChanged, this, end);
    c << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
    c << connect(source, &QAbstractItemModel::rowsMoved, this, end);
    c << connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, begin);
    c << connect(source, &QAbstractItemModel::columnsInserted, this, end);
    c << connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin);
    c << connect(source, &QAbstractItemModel::columnsRemoved, this, end);
    c << connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this, begin);
    c << connect(source, &QAbstractItemModel::columnsMoved, this, end);
    // A destroyed source can no longer be read, so the groups are dropped here without passing
    // through buildGroups().
    c << connect(source, &QObject::destroyed, this, [this] {
        beginResetModel();
        groups_.clear();
        groupOfRow_.clear();
        cents_.clear();
        endResetModel();
    });
    // These are followed in place, without a reset, so that expanded groups and the selection
    // survive. A removal takes two steps: the lines leave while the source still has the rows, and
    // the remaining rows are renumbered once they are gone.
    c << connect(source, &QAbstractItemModel::rowsInserted, this, &TGroupedTableModel::sourceRowsInserted);
    c << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                 &TGroupedTableModel::sourceRowsAboutToBeRemoved);
    c << connect(source, &QAbstractItemModel::rowsRemoved, this, &TGroupedTableModel::sourceRowsRemoved);
    c << connect(source, &QAbstractItemModel::dataChanged, this, &TGroupedTableModel::sourceDataChanged);
    c << connect(source, &QAbstractItemModel::headerDataChanged, this,
                 [this](Qt::Orientation orientation, int first, int last) {
                     if (orientation != Qt::Horizontal)
                         return;
                     emit headerDataChanged(Qt::Horizontal, first, last);
                     // The header of the group column is part of each group row's text.
                     if (groupColumn_ >= first && groupColumn_ <= last) {
                         for (const auto& group : groups_)
                             groupRowChanged(*group);
                     }
                 });
}

void TGroupedTableModel::setGroupColumn(int column)
{
    if (column == groupColumn_)
        return;
    groupColumn_ = column;
    beginRegroup();
    endRegroup();
}

void TGroupedTableModel::setSumColumns(const QList<int>& columns)
{
    sumColumns_ = columns;
    // Comes first: the cache is laid out by the number of sum columns, and addCents() below reads
    // it with the new layout.
    readAllCents();
    for (const auto& group : groups_) {
        group->sums.fill(0, sumColumns_.size());
        for (const int row : group->rows)
            addCents(*group, row, 1);
        groupRowChanged(*group);
    }
}

void TGroupedTableModel::beginRegroup()
{
    beginResetModel();
    resetting_ = true;  // the source's row signals until then are covered by the regrouping
}

void TGroupedTableModel::endRegroup()
{
    // Runs while resetting_ is still set, because the rows it fetches make the source emit
    // rowsInserted.
    buildGroups();
    resetting_ = false;
    endResetModel();
}

void TGroupedTableModel::buildGroups()
{
    groups_.clear();
    groupOfRow_.clear();
    cents_.clear();
    QAbstractItemModel* source = sourceModel();
    if (!source)
        return;
    // Groups need every row; the rows fetched here arrive while resetting_ keeps them out of the handlers.
    while (source->canFetchMore(QModelIndex()))
        source->fetchMore(QModelIndex());
    const int rows = source->rowCount();
    // Sized before readAllCents(), which takes the number of rows from it.
    groupOfRow_.resize(rows);
    readAllCents();
    QVector<QVariant> keys(rows);
    QVector<QString> folds(rows);
    QVector<int> order(rows);
    for (int row = 0; row < rows; ++row) {
        keys[row] = keyOf(row);
        // Folded once per row, since the sort compares each key many times.
        folds[row] = folded(keys[row]);
        order[row] = row;
    }
    // Sorted by value, rows of one value keep the source's order: each run of one value is a group.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compareKeys(keys[a], folds[a], keys[b], folds[b]) < 0;
    });
    for (const int row : order) {
        // In sorted order an equal key can be just in the last group made.
        if (groups_.empty() || compareKey(keys[row], folds[row], *groups_.back()) != 0) {
            // Held by pointer, so a group keeps its address when groups_ grows or shifts;
            // groupOfRow_ and the model indexes rely on that.
            auto group = std::make_unique<Group>();
            group->key = keys[row];
            group->folded = folds[row];
            group->sums.fill(0, sumColumns_.size());
            groups_.push_back(std::move(group));
        }
        Group& group = *groups_.back();
        group.rows.push_back(row);
        groupOfRow_[row] = &group;
        addCents(group, row, 1);
    }
    renumberFrom(0);
}

void TGroupedTableModel::readAllCents()
{
    const int rows = static_cast<int>(groupOfRow_.size());
    // One flat table, row after row: with 2 sum columns, the amounts of source row 3 lie at 6 and
    // 7.
    cents_.fill(0, static_cast<qsizetype>(rows) * sumColumns_.size());
    for (int row = 0; row < rows; ++row)
        readCents(row);
}

void TGroupedTableModel::readCents(int sourceRow)
{
    const qsizetype first = static_cast<qsizetype>(sourceRow) * sumColumns_.size();
    for (int i = 0; i < sumColumns_.size(); ++i) {
        // A fresh sum for each cell turns its value into whole cents with the same rounding as a
        // total.
        MoneySum amount;
        amount.add(sourceModel()->index(sourceRow, sumColumns_[i]).data(Qt::EditRole));
        cents_[first + i] = amount.cents();
    }
}

// Adds (sign 1) or takes off (sign -1) a row's cached amounts. It does not read the source, which
// may hold the new amount by the time the old one has to come off.
void TGroupedTableModel::addCents(Group& group, int sourceRow, int sign)
{
    const qsizetype first = static_cast<qsizetype>(sourceRow) * sumColumns_.size();
    for (int i = 0; i < sumColumns_.size(); ++i)
        group.sums[i] += sign * cents_[first + i];
}

QVariant TGroupedTableModel::keyOf(int sourceRow) const
{
    // The edit role keeps the type, so numbers and dates sort by value and not as text.
    return sourceModel()->index(sourceRow, groupColumn_).data(Qt::EditRole);
}

int TGroupedTableModel::compareKeys(const QVariant& a, const QString& aFolded, const QVariant& b,
                                    const QString& bFolded)
{
    const KeyKind kind = kindOf(a);
    const KeyKind bKind = kindOf(b);
    // Different kinds are ordered by kind alone, so values without content come first and numbers
    // before dates and texts.
    if (kind != bKind)
        return kind < bKind ? -1 : 1;
    switch (kind) {
    case KeyKind::None:
        return 0;
    case KeyKind::Number:
        return orderOf(QVariant::compare(a, b));
    case KeyKind::Moment:
        // A plain date counts as the start of its day, and so falls in one group with a date-time
        // of that same moment.
        return orderOf(QVariant::compare(QVariant(a.toDateTime()), QVariant(b.toDateTime())));
    case KeyKind::Text: {
        // The folded text decides first and the exact text breaks the tie: "acao" and "Ação" are
        // neighbours but remain two groups.
        const int byFold = sign(aFolded.compare(bFolded));
        return byFold != 0 ? byFold : sign(a.toString().compare(b.toString()));
    }
    case KeyKind::Other:
        break;
    }
    return sign(a.toString().compare(b.toString()));
}

int TGroupedTableModel::compareKey(const QVariant& key, const QString& fold, const Group& group)
{
    return compareKeys(key, fold, group.key, group.folded);
}

// Binary search over the sorted groups. On a miss it returns the place where the key belongs: for
// 25 among 10, 20, 30 it goes right of 20, then left of 30, and returns 2.
int TGroupedTableModel::findGroup(const QVariant& key, const QString& fold, bool* found) const
{
    int low = 0;
    int high = groupCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order = compareKey(key, fold, *groups_[middle]);
        if (order == 0) {
            *found = true;
            return middle;
        }
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    *found = false;
    return low;
}

QModelIndex TGroupedTableModel::groupIndex(const Group& group, int column) const
{
    // The null pointer is what marks a group row; the index of a line carries its group instead.
    return createIndex(group.position, column, nullptr);
}

TGroupedTableModel::Group* TGroupedTableModel::groupAt(const QModelIndex& index) const
{
    return isGroupRow(index) ? groups_[index.row()].get() : nullptr;
}

void TGroupedTableModel::renumberFrom(int position)
{
    // position must equal the group's place in groups_, as the parent index of its lines is made
    // from it.
    for (int i = position; i < groupCount(); ++i)
        groups_[i]->position = i;
}

// Puts a source row in the group of its current key, making the group if needed. The row must
// already have its slot in groupOfRow_ and its amounts in cents_.
void TGroupedTableModel::placeRow(int sourceRow)
{
    const QVariant key = keyOf(sourceRow);
    const QString fold = folded(key);
    bool found = false;
    const int position = findGroup(key, fold, &found);
    if (found) {
        Group& group = *groups_[position];
        // Finds the line's place that keeps the group's rows ascending, which the binary searches
        // elsewhere depend on.
        const int at = static_cast<int>(std::lower_bound(group.rows.begin(), group.rows.end(), sourceRow) -
                                        group.rows.begin());
        beginInsertRows(groupIndex(group), at, at);
        group.rows.insert(at, sourceRow);
        groupOfRow_[sourceRow] = &group;
        addCents(group, sourceRow, 1);
        endInsertRows();
        groupRowChanged(group);
        return;
    }
    auto group = std::make_unique<Group>();
    group->key = key;
    group->folded = fold;
    // The new group is complete with its first line before it is announced; views learn of both
    // through the one insertion at the top level.
    group->rows = {sourceRow};
    group->sums.fill(0, sumColumns_.size());
    addCents(*group, sourceRow, 1);
    beginInsertRows(QModelIndex(), position, position);
    groupOfRow_[sourceRow] = group.get();
    groups_.insert(groups_.begin() + position, std::move(group));
    // Done before endInsertRows(), when views start asking for indexes of the groups that moved
    // down.
    renumberFrom(position);
    endInsertRows();
}

// Takes a line out of its group ahead of placeRow(). The cached amounts must still be the old
// ones, so that exactly what was added comes off.
void TGroupedTableModel::takeRow(int sourceRow)
{
    Group* group = groupOfRow_[sourceRow];
    const int at = static_cast<int>(group->rows.indexOf(sourceRow));
    beginRemoveRows(groupIndex(*group), at, at);
    group->rows.remove(at);
    groupOfRow_[sourceRow] = nullptr;
    addCents(*group, sourceRow, -1);
    endRemoveRows();
    // May destroy the group, so nothing after this may use the pointer.
    settle(group);
}

void TGroupedTableModel::settle(Group* group)
{
    // A group left without lines has to go: its text is read from its first row.
    if (!group->rows.isEmpty()) {
        groupRowChanged(*group);
        return;
    }
    // Read before the erase, which frees the group.
    const int position = group->position;
    beginRemoveRows(QModelIndex(), position, position);
    groups_.erase(groups_.begin() + position);
    renumberFrom(position);
    endRemoveRows();
}

void TGroupedTableModel::groupRowChanged(const Group& group)
{
    // The whole row is announced, since the text sits in column 0 and the sums in other columns.
    // With no columns there is no valid index to send.
    const int columns = columnCount();
    if (columns > 0)
        emit dataChanged(groupIndex(group, 0), groupIndex(group, columns - 1));
}

QString TGroupedTableModel::groupText(const Group& group) const
{
    const QAbstractItemModel* source = sourceModel();
    const QString caption = source->headerData(groupColumn_, Qt::Horizontal, Qt::DisplayRole).toString();
    // The value is taken as the source displays it, from any one row of the group, here the first:
    // 3 rows of "Festa" under the caption "Evento" give "Evento: Festa (3)".
    const QString value = source->index(group.rows.first(), groupColumn_).data(Qt::DisplayRole).toString();
    return tr("%1: %2 (%3)").arg(caption, value, QString::number(group.rows.size()));
}

void TGroupedTableModel::sourceRowsInserted(const QModelIndex& parent, int first, int last)
{
    // Rows that arrive during a regrouping are read by buildGroups(), and rows below another
    // source row are not shown.
    if (resetting_ || parent.isValid())
        return;
    const int count = last - first + 1;
    if (first < groupOfRow_.size()) {  // rows appended move no other row
        for (const auto& group : groups_) {
            for (int& row : group->rows) {
                // Renumbers the rows pushed down: with 2 rows inserted at 2, a group holding 1 and
                // 4 now holds 1 and 6.
                if (row >= first)
                    row += count;
            }
        }
    }
    // All slots are opened before any row is placed. A row still waiting has no group, and
    // mapFromSource() gives no index for it.
    groupOfRow_.insert(first, count, nullptr);
    const qsizetype width = sumColumns_.size();
    cents_.insert(first * width, count * width, 0);
    for (int row = first; row <= last; ++row) {
        // Read first, because placeRow() adds the cached amounts to the group.
        readCents(row);
        placeRow(row);
    }
}

void TGroupedTableModel::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (resetting_ || parent.isValid())
        return;
    // The rows of one group inside [first, last] are consecutive among its rows.
    QVector<Group*> touched;
    for (int row = first; row <= last; ++row) {
        Group* group = groupOfRow_[row];
        if (!touched.contains(group))
            touched.push_back(group);
        // From here on the row maps to nothing, although the source still has it.
        groupOfRow_[row] = nullptr;
    }
    for (Group* group : touched) {
        const auto from = std::lower_bound(group->rows.begin(), group->rows.end(), first);
        const auto to = std::upper_bound(from, group->rows.end(), last);
        const int at = static_cast<int>(from - group->rows.begin());
        const int count = static_cast<int>(to - from);
        beginRemoveRows(groupIndex(*group), at, at + count - 1);
        // The amounts come off before the rows are removed, which would invalidate both iterators.
        for (auto row = from; row != to; ++row)
            addCents(*group, *row, -1);
        group->rows.remove(at, count);
        endRemoveRows();
        settle(group);
    }
}

void TGroupedTableModel::sourceRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (resetting_ || parent.isValid())
        return;
    const int count = last - first + 1;
    for (const auto& group : groups_) {
        for (int& row : group->rows) {
            // Closes the gap: after 3 to 5 are gone, row 8 becomes 5. Lines keep their places
            // within the groups, so views need no signal.
            if (row > last)
                row -= count;
        }
    }
    groupOfRow_.remove(first, count);
    const qsizetype width = sumColumns_.size();
    cents_.remove(first * width, count * width);
}

void TGroupedTableModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                           const QList<int>& roles)
{
    if (resetting_ || !topLeft.isValid() || topLeft.parent().isValid())
        return;
    const int top = topLeft.row();
    const int bottom = bottomRight.row();
    const int left = topLeft.column();
    const int right = bottomRight.column();
    // Regrouping comes first: it can move lines and free emptied groups, so the spans below are
    // gathered afterwards.
    if (groupColumn_ >= left && groupColumn_ <= right) {
        for (int row = top; row <= bottom; ++row) {
            const QVariant key = keyOf(row);
            // The group still holds the key the row was filed under; a row whose key compares
            // equal stays where it is.
            if (compareKey(key, folded(key), *groupOfRow_[row]) != 0) {
                takeRow(row);
                placeRow(row);
            }
        }
    }
    // The changed cells, one signal per group over the span of its changed rows.
    struct Span {
        Group* group;
        int first;
        int last;
    };
    QVector<Span> spans;
    for (int row = top; row <= bottom; ++row) {
        Group* group = groupOfRow_[row];
        const int at = static_cast<int>(
            std::lower_bound(group->rows.begin(), group->rows.end(), row) - group->rows.begin());
        auto span = std::find_if(spans.begin(), spans.end(), [group](const Span& s) { return s.group == group; });
        if (span == spans.end()) {
            spans.push_back(Span{group, at, at});
        } else {
            span->first = std::min(span->first, at);
            span->last = std::max(span->last, at);
        }
    }
    const bool sums = std::any_of(sumColumns_.begin(), sumColumns_.end(),
                                  [&](int column) { return column >= left && column <= right; });
    if (sums) {
        for (int row = top; row <= bottom; ++row) {
            Group& group = *groupOfRow_[row];
            // Old amount off, new one read, new one on. A row that has just changed groups brought
            // its old amount along, so this holds for it too.
            addCents(group, row, -1);
            readCents(row);
            addCents(group, row, 1);
        }
    }
    const bool caption = groupColumn_ >= left && groupColumn_ <= right;
    for (const Span& span : spans) {
        // Sent after the sums are corrected, so a view reading at once gets the new totals.
        emit dataChanged(createIndex(span.first, left, span.group), createIndex(span.last, right, span.group),
                         roles);
        // An edit in the group column can alter the displayed value without altering the key's
        // group, so the group's text is announced as well.
        if (sums || caption)
            groupRowChanged(*span.group);
    }
}

bool TGroupedTableModel::isGroupRow(const QModelIndex& index) const
{
    // The model is checked first, as the pointer inside another model's index means something
    // else.
    return index.isValid() && index.model() == this && index.internalPointer() == nullptr;
}

qint64 TGroupedTableModel::groupSumCents(const QModelIndex& groupIndex, int column) const
{
    const Group* group = groupAt(groupIndex);
    const qsizetype at = sumColumns_.indexOf(column);
    // Lines and columns that are not summed give 0.
    return group && at >= 0 ? group->sums[at] : 0;
}

QModelIndex TGroupedTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return QModelIndex();
    if (!parent.isValid())
        return row < groupCount() ? createIndex(row, column, nullptr) : QModelIndex();
    // Children hang under column 0 alone, as is usual for tree models.
    const Group* group = parent.column() == 0 ? groupAt(parent) : nullptr;
    if (!group || row >= group->rows.size())
        return QModelIndex();
    // parent() and mapToSource() read the group back from this pointer.
    return createIndex(row, column, const_cast<Group*>(group));
}

QModelIndex TGroupedTableModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalPointer() == nullptr)
        return QModelIndex();
    return groupIndex(*static_cast<const Group*>(child.internalPointer()));
}

int TGroupedTableModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return groupCount();
    const Group* group = parent.column() == 0 ? groupAt(parent) : nullptr;
    return group ? static_cast<int>(group->rows.size()) : 0;
}

int TGroupedTableModel::columnCount(const QModelIndex&) const
{
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

bool TGroupedTableModel::hasChildren(const QModelIndex& parent) const
{
    // Asked of this tree and not of the source, which has no row to stand for a group.
    return rowCount(parent) > 0;
}

QVariant TGroupedTableModel::data(const QModelIndex& index, int role) const
{
    const Group* group = groupAt(index);
    // A line shows its source cell, reached through mapToSource().
    if (!group)
        return QAbstractProxyModel::data(index, role);
    const int column = index.column();
    // Column 0 holds the group's text, so a sum on it is not shown there.
    const qsizetype sum = column == 0 ? -1 : sumColumns_.indexOf(column);
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return groupText(*group);
        // Cents are divided just for output: 12345 becomes 123.45, while the adding stays in whole
        // numbers.
        if (sum >= 0)
            return DisplayFormat::money(static_cast<double>(group->sums[sum]) / 100.0,
                                        LanguageDispatcher::instance().activeLanguage());
        return QVariant();
    case Qt::EditRole:
        return sum >= 0 ? QVariant(static_cast<double>(group->sums[sum]) / 100.0) : QVariant();
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case Qt::TextAlignmentRole:
        return sum >= 0 ? QVariant(DisplayFormat::alignment(DisplayFormat::Kind::Money)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant TGroupedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns match the source's one for one, so the section passes unchanged.
    if (orientation == Qt::Horizontal && sourceModel())
        return sourceModel()->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags TGroupedTableModel::flags(const QModelIndex& index) const
{
    // Group rows can be selected but not edited.
    if (isGroupRow(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QAbstractProxyModel::flags(index);
}

bool TGroupedTableModel::canFetchMore(const QModelIndex&) const
{
    // buildGroups() has already read the source to its end, as a group is complete only with all
    // rows known.
    return false;
}

QModelIndex TGroupedTableModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.internalPointer() == nullptr)
        return QModelIndex();
    const Group* group = static_cast<const Group*>(proxyIndex.internalPointer());
    return sourceModel()->index(group->rows.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex TGroupedTableModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    // A source row past the end of groupOfRow_ has been added but not yet handled here.
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid() ||
        sourceIndex.row() >= groupOfRow_.size())
        return QModelIndex();
    Group* group = groupOfRow_[sourceIndex.row()];
    if (!group)
        return QModelIndex();
    const int at = static_cast<int>(std::lower_bound(group->rows.begin(), group->rows.end(), sourceIndex.row()) -
                                    group->rows.begin());
    return createIndex(at, sourceIndex.column(), group);
}

}  // namespace kalvo::forms
