/*
 * Keeps the rows of a select in memory as an editable list with one current row. A record being
 * inserted or edited lives in buffer_, with its earlier values in bufferOld_, and reaches rows_
 * only through post(). A posted change or a deletion runs its SQL at once when autoApply_ is set;
 * otherwise it waits in pending_ until applyUpdates() sends the queue under one TransactionGuard.
 * open() must come first, and moving the cursor while editing posts the record. beforePost and
 * beforeDelete can refuse by throwing Abort.
 */
#include "db/EditableQuery.h"

#include "db/DatabaseError.h"
#include "db/NamedSql.h"
#include "db/TransactionGuard.h"

#include <strings.h>

namespace kalvo::db {

EditableQuery::EditableQuery(Database& db) : query_(db) {}

void EditableQuery::open()
{
    // The rows held now are overwritten by the select's: a list opened again maps no new memory for them.
    query_.reuseRows(ResultSet{std::move(columns_), std::move(rows_), 0});
    // Drops the open record and any unsent changes before the select runs, so a select that fails
    // leaves the query closed and empty.
    close();
    query_.open();
    ResultSet result = query_.takeResult();
    columns_ = std::move(result.columns);
    rows_ = std::move(result.rows);
    state_ = State::Browse;
    pos_ = 0;
    notify(Notify::Reset, 0);
    if (afterOpen)
        afterOpen(*this);
    scrolled();
}

void EditableQuery::close()
{
    const bool wasOpen = state_ != State::Inactive;
    state_ = State::Inactive;
    columns_.clear();
    rows_.clear();
    buffer_.clear();
    bufferOld_.clear();
    pending_.clear();
    pos_ = 0;
    if (wasOpen)
        notify(Notify::Reset, 0);
}

void EditableQuery::requireOpen() const
{
    if (state_ == State::Inactive)
        throw DatabaseError("A consulta não está aberta");
}

void EditableQuery::requireBrowse(const char* action)
{
    requireOpen();
    if (state_ != State::Browse)
        throw DatabaseError(std::string("Não é possível ") + action + ": há um registro em edição");
}

void EditableQuery::notify(Notify kind, std::size_t row)
{
    if (onChange)
        onChange(kind, row);
}

void EditableQuery::scrolled()
{
    if (afterScroll)
        afterScroll(*this);
}

void EditableQuery::postIfEditing()
{
    // post() returns quietly when beforePost refuses, so the unchanged state is the only sign of
    // it. The cursor and the buffer stay as they were.
    if (state_ == State::Insert || state_ == State::Edit) {
        post();
        if (state_ != State::Browse)
            throw Abort(); // beforePost refused: the move does not happen
    }
}

// pos_ equal to rows_.size() means past the last row. While a record is being inserted or edited
// this is false, even when the list is empty.
bool EditableQuery::eof() const { return state_ == State::Inactive || (state_ == State::Browse && pos_ >= rows_.size()); }

bool EditableQuery::bof() const { return pos_ == 0; }

void EditableQuery::next()
{
    requireOpen();
    postIfEditing();
    // With 3 rows, next() on row 2 sets pos_ to 3, which is eof, and afterScroll is not called
    // because no row is current.
    if (pos_ < rows_.size()) {
        ++pos_;
        if (pos_ < rows_.size())
            scrolled();
    }
}

void EditableQuery::prior()
{
    requireOpen();
    postIfEditing();
    if (pos_ > 0) {
        --pos_;
        scrolled();
    }
}

void EditableQuery::first() { moveTo(0); }

void EditableQuery::last() { moveTo(rows_.empty() ? 0 : rows_.size() - 1); }

void EditableQuery::moveTo(std::size_t row)
{
    requireOpen();
    postIfEditing();
    pos_ = row < rows_.size() ? row : rows_.size();
    scrolled();
}

int EditableQuery::fieldIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (NamedSql::sameName(columns_[i], name))
            return static_cast<int>(i);
    return -1;
}

std::size_t EditableQuery::columnIndex(const std::string& name) const
{
    const int idx = fieldIndex(name);
    if (idx < 0)
        throw DatabaseError("Campo '" + name + "' não encontrado");
    return static_cast<std::size_t>(idx);
}

// Reads the buffer while a record is open, otherwise the current row. The reference points into
// that storage, so it must not be kept across post(), cancel(), close() or another change of the
// rows.
const Value& EditableQuery::field(const std::string& name) const
{
    requireOpen();
    const std::size_t col = columnIndex(name);
    if (state_ == State::Insert || state_ == State::Edit)
        return buffer_[col];
    if (pos_ >= rows_.size())
        throw DatabaseError("Nenhum registro corrente");
    return rows_[pos_][col];
}

const Value& EditableQuery::value(std::size_t row, std::size_t column) const
{
    return rows_.at(row).at(column);
}

const std::vector<Value>& EditableQuery::row(std::size_t row) const { return rows_.at(row); }

void EditableQuery::append()
{
    requireOpen();
    postIfEditing();
    // pos_ stays where it was, so cancel() returns to the same row. afterInsert runs in the Insert
    // state and can fill defaults with setField().
    buffer_.assign(columns_.size(), Value());
    bufferOld_.assign(columns_.size(), Value());
    state_ = State::Insert;
    if (afterInsert)
        afterInsert(*this);
}

void EditableQuery::edit()
{
    requireOpen();
    // A second call keeps the values already set, as the buffers are not copied again.
    if (state_ != State::Browse)
        return;
    if (pos_ >= rows_.size())
        throw DatabaseError("Nenhum registro corrente para editar");
    buffer_ = rows_[pos_];
    bufferOld_ = rows_[pos_];
    state_ = State::Edit;
}

void EditableQuery::setField(const std::string& name, const Value& v)
{
    requireOpen();
    // Looked up before edit(), so an unknown name does not start an edit.
    const std::size_t col = columnIndex(name);
    if (state_ == State::Browse)
        edit();
    buffer_[col] = v;
}

void EditableQuery::post()
{
    requireOpen();
    if (state_ == State::Browse)
        return;
    if (beforePost) {
        try {
            beforePost(*this);
        } catch (const Abort&) {
            return;
        }
    }
    // Built after beforePost, so the values it sets are included. With autoApply_ the statement
    // runs before rows_ changes: when it throws, the record stays open with its values and can be
    // posted again.
    PendingChange change;
    std::size_t row = pos_;
    const bool inserting = state_ == State::Insert;
    if (inserting) {
        change = {ChangeKind::Insert, buffer_, {}};
        if (autoApply_)
            applyOne(change);
        rows_.push_back(buffer_);
        row = rows_.size() - 1;
    } else {
        change = {ChangeKind::Modify, buffer_, bufferOld_};
        if (autoApply_)
            applyOne(change);
        rows_[pos_] = buffer_;
    }
    if (!autoApply_)
        pending_.push_back(std::move(change));
    // The state is settled before the notifications, so a handler may move the cursor or start
    // another record.
    pos_ = row;
    state_ = State::Browse;
    buffer_.clear();
    bufferOld_.clear();
    notify(inserting ? Notify::RowInserted : Notify::RowChanged, row);
    if (afterPost)
        afterPost(*this);
}

void EditableQuery::cancel()
{
    requireOpen();
    if (state_ == State::Browse)
        return;
    const bool inserting = state_ == State::Insert;
    state_ = State::Browse;
    buffer_.clear();
    bufferOld_.clear();
    if (afterCancel)
        afterCancel(*this);
    if (inserting)
        scrolled();
}

void EditableQuery::deleteRow()
{
    requireOpen();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (pos_ >= rows_.size())
        throw DatabaseError("Nenhum registro corrente para excluir");
    if (beforeDelete) {
        try {
            beforeDelete(*this);
        } catch (const Abort&) {
            return;
        }
    }
    // Only old values are stored, so a delete statement reaches its fields as :OLD_ID; a plain :ID
    // could come only from a parameter of the select.
    PendingChange change{ChangeKind::Delete, {}, rows_[pos_]};
    if (autoApply_)
        applyOne(change);
    else
        pending_.push_back(std::move(change));
    const std::size_t removed = pos_;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(pos_));
    // The following row moves into the gap and becomes current. With 3 rows, deleting row 2 moves
    // pos_ back to 1; deleting the sole row leaves it at 0, which is eof.
    if (pos_ >= rows_.size() && pos_ > 0)
        pos_ = rows_.size() - 1;
    notify(Notify::RowRemoved, removed);
    if (afterDelete)
        afterDelete(*this);
    scrolled();
}

const Value& EditableQuery::oldValue(const std::string& name) const
{
    requireOpen();
    const std::size_t col = columnIndex(name);
    if (state_ == State::Insert || state_ == State::Edit)
        return bufferOld_[col];
    if (pos_ >= rows_.size())
        throw DatabaseError("Nenhum registro corrente");
    return rows_[pos_][col];
}

bool EditableQuery::isModified() const
{
    if (state_ == State::Edit) {
        // Setting a field to the value it had does not count, and a null differs from an empty
        // text. Changes waiting in pending_ are not considered.
        for (std::size_t i = 0; i < buffer_.size(); ++i)
            if (buffer_[i].isNull() != bufferOld_[i].isNull() || buffer_[i].asString() != bufferOld_[i].asString())
                return true;
        return false;
    }
    if (state_ == State::Insert) {
        for (const Value& v : buffer_)
            if (!v.isNull())
                return true;
    }
    return false;
}

const std::string& EditableQuery::companionSql(ChangeKind kind) const
{
    switch (kind) {
    case ChangeKind::Insert: return insertSql_;
    case ChangeKind::Modify: return modifySql_;
    case ChangeKind::Delete: return deleteSql_;
    }
    return insertSql_;
}

void EditableQuery::applyOne(const PendingChange& change)
{
    const std::string& text = companionSql(change.kind);
    if (text.empty()) {
        static const char* what[] = {"inclusão", "alteração", "exclusão"};
        throw DatabaseError(std::string("Instrução de ") + what[static_cast<int>(change.kind)] + " não definida");
    }
    Database& db = database();
    const NamedSql sql(text, db.parameterStyle());
    std::vector<Value> values;
    values.reserve(sql.names().size());
    for (const std::string& name : sql.names()) {
        // In "set NOME = :NOME where ID = :OLD_ID", NOME comes from the new values and OLD_ID from
        // the old value of ID, which finds the row even when ID was edited. A name that matches no
        // field is taken from the select's parameters, or throws.
        const bool old = name.size() > 4 && strncasecmp(name.c_str(), "OLD_", 4) == 0;
        const std::string fieldName = old ? name.substr(4) : name;
        const std::vector<Value>& source = old ? change.oldValues : change.newValues;
        const int idx = fieldIndex(fieldName);
        if (idx >= 0 && !source.empty()) {
            values.push_back(source[static_cast<std::size_t>(idx)]);
        } else if (fieldIndex(name) >= 0 && !change.newValues.empty()) {
            values.push_back(change.newValues[static_cast<std::size_t>(fieldIndex(name))]);
        } else if (query_.hasParam(name)) {
            values.push_back(query_.param(name));
        } else {
            throw DatabaseError("Parâmetro '" + name + "' não corresponde a nenhum campo");
        }
    }
    std::vector<const Value*> args;
    args.reserve(values.size());
    for (const Value& v : values)
        args.push_back(&v);
    db.run(sql, args);
}

void EditableQuery::applyUpdates()
{
    requireOpen();
    postIfEditing();
    if (pending_.empty())
        return;
    TransactionGuard tx(database());
    // Changes go out in the order they were posted, so the insert of a row precedes a later edit
    // of it.
    for (const PendingChange& change : pending_)
        applyOne(change);
    tx.commit();
    // Cleared only after the commit: when a statement or the commit throws, the queue stays whole
    // for another try.
    pending_.clear();
}

} // namespace kalvo::db
