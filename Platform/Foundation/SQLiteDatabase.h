#pragma once
// A SQLite connection (one open database file) and its prepared statements.
//
// Values are bound only through "?" parameters; texts go in and come out as
// UTF-8, and nil (std::nullopt) is SQL NULL both ways. A connection is not
// shared between threads by itself: its owner makes sure one thread at a time
// uses it (and every statement made from it).

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class SQLiteStatement {
public:
    enum class Step { Row, Done, Error };

    ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    // Parameters count from 1, in the order of the "?" in the text.
    bool bindText(int index, const std::optional<std::string>& value);
    bool bindInt64(int index, long long value);
    bool bindNull(int index);
    int parameterCount() const;

    Step step();
    // Runs a statement that returns no rows; true when it finished well.
    bool execute();
    // Makes the statement ready to run again; bindings are cleared.
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    // The column's index by name, or -1.
    int columnIndex(const std::string& name) const;
    // The column's value as text; nil for NULL.
    std::optional<std::string> columnText(int column) const;
    std::optional<std::string> columnText(const std::string& name) const;

private:
    friend class SQLiteDatabase;
    SQLiteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class SQLiteDatabase {
public:
    enum class OpenMode {
        ReadWrite,          // the file must exist
        ReadWriteCreate,    // made when missing
        ReadOnly,
    };

    // Opens the file, or returns nullptr with the reason in `error`.
    static std::unique_ptr<SQLiteDatabase> open(const std::filesystem::path& path, OpenMode mode,
                                                std::string* error = nullptr);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Runs fixed SQL text without parameters (one or more statements).
    bool executeStatements(const std::string& sql);

    // A new prepared statement, or nullptr when the text does not compile.
    std::unique_ptr<SQLiteStatement> prepare(const std::string& sql);
    // A prepared statement kept by the connection for reuse, reset and
    // unbound; nullptr when the text does not compile. Valid until the
    // connection closes.
    SQLiteStatement* cachedStatement(const std::string& sql);

    // Transactions: BEGIN EXCLUSIVE / COMMIT / ROLLBACK.
    bool beginExclusiveTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    // The last error of the connection (SQLite's message and code).
    std::string lastErrorMessage() const;
    int lastErrorCode() const;
    long long changes() const;

private:
    SQLiteDatabase(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}
    sqlite3* db_;
    std::filesystem::path path_;
    std::map<std::string, std::unique_ptr<SQLiteStatement>> cache_;
};
