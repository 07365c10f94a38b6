/*
 * Wraps SQLite's C interface in owning objects: a connection opens the file and compiles SQL into
 * statements, which are bound, stepped and read column by column. Failures come back as false,
 * null or an error step, and the reason is then read from the connection. Statements hold handles
 * into the connection, so they have to be gone before it closes. Cached statements belong to the
 * connection, while those from prepare() belong to the caller.
 */
#include "Platform/Foundation/SQLiteDatabase.h"

#include <sqlite3.h>

// --- statements ----------------------------------------------------------------

SQLiteStatement::~SQLiteStatement() { sqlite3_finalize(stmt_); }

bool SQLiteStatement::bindText(int index, const std::optional<std::string>& value) {
    if (!value) return bindNull(index);
    // The length is passed explicitly, so zero bytes inside the text survive. SQLITE_TRANSIENT
    // makes SQLite copy it, so the caller's string may go away before the statement runs.
    return sqlite3_bind_text(stmt_, index, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

bool SQLiteStatement::bindInt64(int index, long long value) {
    return sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
}

bool SQLiteStatement::bindNull(int index) { return sqlite3_bind_null(stmt_, index) == SQLITE_OK; }

int SQLiteStatement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

SQLiteStatement::Step SQLiteStatement::step() {
    switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Error;
    }
}

bool SQLiteStatement::execute() {
    Step s;
    // Rows are thrown away, but stepping has to go on to the end for the statement to complete.
    // The statement is not reset here.
    while ((s = step()) == Step::Row) {
    }
    return s == Step::Done;
}

void SQLiteStatement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values, so they are cleared separately; a parameter not bound
    // again is then NULL.
    sqlite3_clear_bindings(stmt_);
}

int SQLiteStatement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string SQLiteStatement::columnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name ? name : "";
}

// Names match without regard to ASCII case, and the first of several equal names wins. The -1 for
// an unknown name fails columnText's range check, so reading by name gives nullopt.
int SQLiteStatement::columnIndex(const std::string& name) const {
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        if (sqlite3_stricmp(name.c_str(), sqlite3_column_name(stmt_, i)) == 0) return i;
    }
    return -1;
}

std::optional<std::string> SQLiteStatement::columnText(int column) const {
    if (column < 0 || column >= columnCount()) return std::nullopt;
    // The type is asked first, because reading the text may convert the value and leave its type
    // undefined.
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    // Asked after sqlite3_column_text, so it counts the bytes of the UTF-8 form just produced.
    const int size = sqlite3_column_bytes(stmt_, column);
    if (!text) return std::string();
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::optional<std::string> SQLiteStatement::columnText(const std::string& name) const {
    return columnText(columnIndex(name));
}

// --- the connection --------------------------------------------------------------

std::unique_ptr<SQLiteDatabase> SQLiteDatabase::open(const std::filesystem::path& path, OpenMode mode,
                                                     std::string* error) {
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and must be
        // closed. The message is copied first, since closing frees it.
        if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the program may hold the file for a moment.
    sqlite3_busy_timeout(db, 2000);
    return std::unique_ptr<SQLiteDatabase>(new SQLiteDatabase(db, path));
}

SQLiteDatabase::~SQLiteDatabase() {
    cache_.clear();   // statements first: a connection closes only without them
    if (inTransaction()) rollback();
    sqlite3_close(db_);
}

bool SQLiteDatabase::executeStatements(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::unique_ptr<SQLiteStatement> SQLiteDatabase::prepare(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    // Text holding only blanks or a comment compiles without error but yields no statement, hence
    // the second test. Only the first statement of the text is compiled.
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return std::unique_ptr<SQLiteStatement>(new SQLiteStatement(db_, stmt));
}

// Keyed by the exact SQL text. Asking again for the same text returns the same object and resets
// it, which ends any reading of rows still under way through the earlier pointer.
SQLiteStatement* SQLiteDatabase::cachedStatement(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        it->second->reset();
        return it->second.get();
    }
    auto stmt = prepare(sql);
    if (!stmt) return nullptr;
    return cache_.emplace(sql, std::move(stmt)).first->second.get();
}

bool SQLiteDatabase::beginExclusiveTransaction() { return executeStatements("begin exclusive transaction"); }
bool SQLiteDatabase::commit() { return executeStatements("commit transaction"); }
bool SQLiteDatabase::rollback() { return executeStatements("rollback transaction"); }
// SQLite turns autocommit off between BEGIN and COMMIT or ROLLBACK, so zero means a transaction is
// open.
bool SQLiteDatabase::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::string SQLiteDatabase::lastErrorMessage() const { return sqlite3_errmsg(db_); }
int SQLiteDatabase::lastErrorCode() const { return sqlite3_extended_errcode(db_); }
long long SQLiteDatabase::changes() const { return sqlite3_changes64(db_); }
