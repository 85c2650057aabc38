#pragma once

#include "db/Abort.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Value.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kalvo::db {

// A query whose rows are edited in memory and written back through companion statements (cached updates).
//
// The select fills the rows. insertSql/modifySql/deleteSql name their parameters after the fields: ":FIELD" is
// the field's new value, ":OLD_FIELD" its value as read before this change. A parameter that is no field takes
// the select's parameter of the same name. Names are matched without regard to case.
//
// States: Inactive (closed), Browse, Insert (append() until post/cancel), Edit (edit() until post/cancel).
// post() turns the edit buffer into a row and records a pending change; deleteRow() removes the current row and
// records one. applyUpdates() runs the pending changes in order, in one transaction unless one is active; on
// failure nothing of it stays (when it started the transaction), the list is kept and the error propagates.
// Applied changes leave the list. clearPending() discards the changes not applied (the rows in memory stay).
// With autoApply set, post() and deleteRow() apply their change at once (the change is undone in memory
// when that fails).
//
// Hooks (std::function, may be empty): beforePost may throw Abort to cancel silently (the state stays Insert or
// Edit, nothing recorded); any other exception of a hook propagates. onChange tells a view what changed.
// Failures throw DatabaseError with a Portuguese text or the server's message.
class EditableQuery {
public:
    enum class State { Inactive, Browse, Insert, Edit };
    enum class ChangeKind { Insert, Modify, Delete };
    enum class Notify { Reset, RowChanged, RowInserted, RowRemoved };

    struct PendingChange {
        ChangeKind kind;
        std::vector<Value> newValues; // empty for Delete
        std::vector<Value> oldValues; // empty for Insert
    };

    explicit EditableQuery(Database& db);

    Database& database() const { return query_.database(); }

    // The select.
    Query::SqlText& sql() { return query_.sql(); }
    void setSql(const std::string& text) { query_.setSql(text); }
    Value& param(const std::string& name) { return query_.param(name); }

    void setInsertSql(std::string sql) { insertSql_ = std::move(sql); }
    void setModifySql(std::string sql) { modifySql_ = std::move(sql); }
    void setDeleteSql(std::string sql) { deleteSql_ = std::move(sql); }

    void setAutoApply(bool on) { autoApply_ = on; }
    bool autoApply() const { return autoApply_; }

    void open();  // runs the select; state Browse; throws DatabaseError
    void close(); // drops rows and pending changes; state Inactive
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // Navigation, as Query. Moving while in Insert or Edit posts first (as a grid does); when beforePost refuses
    // the row, the move does not happen and Abort propagates (silent: callers let it pass or catch it).
    bool eof() const;
    bool bof() const;
    void next();
    void prior();
    void first();
    void last();
    void moveTo(std::size_t row);
    std::size_t recNo() const { return pos_; }
    std::size_t recordCount() const { return rows_.size(); }
    bool isEmpty() const { return rows_.empty(); }

    // Field of the current row (the edit buffer while in Insert or Edit).
    const Value& field(const std::string& name) const;
    const Value& fieldByName(const std::string& name) const { return field(name); }
    int fieldIndex(const std::string& name) const;
    const std::vector<std::string>& fieldNames() const { return columns_; }

    // Row access for views: the stored rows, not the edit buffer.
    const Value& value(std::size_t row, std::size_t column) const;
    const std::vector<Value>& row(std::size_t row) const;

    void append();                                         // new empty buffer; state Insert
    void edit();                                           // buffer = current row; state Edit
    void setField(const std::string& name, const Value& v); // enters Edit from Browse when needed
    void post();
    void cancel();
    void deleteRow();

    // The field's value before the current edit (in Browse: the current value; in Insert: null).
    const Value& oldValue(const std::string& name) const;
    // In Edit: some field's text differs from its old text. In Insert: some field is not null. Else false.
    bool isModified() const;

    const std::vector<PendingChange>& pendingChanges() const { return pending_; }
    void applyUpdates();
    void clearPending() { pending_.clear(); }

    std::function<void(EditableQuery&)> afterOpen;
    std::function<void(EditableQuery&)> afterScroll;
    std::function<void(EditableQuery&)> afterInsert;
    std::function<void(EditableQuery&)> beforePost;
    std::function<void(EditableQuery&)> afterPost;
    std::function<void(EditableQuery&)> beforeDelete;
    std::function<void(EditableQuery&)> afterDelete;
    std::function<void(EditableQuery&)> afterCancel;
    std::function<void(Notify, std::size_t row)> onChange;

private:
    void requireOpen() const;
    void requireBrowse(const char* action);
    void postIfEditing();
    void scrolled();
    void notify(Notify kind, std::size_t row);
    void applyOne(const PendingChange& change);
    const std::string& companionSql(ChangeKind kind) const;
    std::size_t columnIndex(const std::string& name) const;

    Query query_;
    std::string insertSql_, modifySql_, deleteSql_;
    bool autoApply_ = false;
    State state_ = State::Inactive;
    std::vector<std::string> columns_;
    std::vector<std::vector<Value>> rows_;
    std::vector<Value> buffer_;
    std::vector<Value> bufferOld_;
    std::size_t pos_ = 0;
    std::vector<PendingChange> pending_;
};

} // namespace kalvo::db
