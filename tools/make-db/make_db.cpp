// Builds a SQLite database from a schema file:
//   make_db <schema.sql> <output.sqlite>
// The database is written beside the output under a temporary name and moved
// into place only when the whole schema ran, so a failed build never leaves a
// half-made database behind.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <schema.sql> <output.sqlite>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path schemaPath = argv[1];
    const std::filesystem::path outPath = argv[2];

    std::ifstream in(schemaPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_db: cannot read %s\n", schemaPath.c_str());
        return 1;
    }
    std::stringstream schema;
    schema << in.rdbuf();

    std::error_code ec;
    if (outPath.has_parent_path()) std::filesystem::create_directories(outPath.parent_path(), ec);
    const std::filesystem::path tmpPath = outPath.string() + ".tmp";
    std::filesystem::remove(tmpPath, ec);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tmpPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "make_db: cannot create %s: %s\n", tmpPath.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return 1;
    }
    char* message = nullptr;
    const std::string script = "BEGIN;\n" + schema.str() + "\nCOMMIT;\n";
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "make_db: %s: %s\n", schemaPath.c_str(), message ? message : "failed");
        sqlite3_free(message);
        sqlite3_close(db);
        std::filesystem::remove(tmpPath, ec);
        return 1;
    }
    if (sqlite3_close(db) != SQLITE_OK) {
        std::fprintf(stderr, "make_db: cannot finish %s\n", tmpPath.c_str());
        return 1;
    }
    std::filesystem::rename(tmpPath, outPath, ec);
    if (ec) {
        std::fprintf(stderr, "make_db: cannot move %s into place: %s\n", outPath.c_str(), ec.message().c_str());
        std::filesystem::remove(tmpPath, ec);
        return 1;
    }
    return 0;
}
