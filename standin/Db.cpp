#include "Db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace standin {

int64_t Row::i(int col) const { return sqlite3_column_int64(stmt_, col); }

std::string Row::s(int col) const {
    const auto* p = sqlite3_column_blob(stmt_, col);
    int n = sqlite3_column_bytes(stmt_, col);
    if (!p) return {};
    return std::string(static_cast<const char*>(p), static_cast<size_t>(n));
}

bool Row::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

Stmt::Stmt(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        throw DbError(std::string("prepare: ") + sqlite3_errmsg(db) + " in " + sql);
}

Stmt::Stmt(Db& db, const std::string& sql) : db_(db.handle()), stmt_(db.takeCached(sql)), sql_(sql) {
    if (!stmt_ && sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        throw DbError(std::string("prepare: ") + sqlite3_errmsg(db_) + " in " + sql);
    if (db.readsOnly() && !sqlite3_stmt_readonly(stmt_)) {
        db.giveBack(sql, stmt_);
        throw NeedsWriter{};
    }
    cacheOwner_ = &db;
}

Stmt::~Stmt() {
    if (cacheOwner_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        cacheOwner_->giveBack(sql_, stmt_);
    } else {
        sqlite3_finalize(stmt_);
    }
}

Stmt& Stmt::bind(int idx, int64_t v) {
    sqlite3_bind_int64(stmt_, idx, v);
    return *this;
}

Stmt& Stmt::bind(int idx, const std::string& v) {
    sqlite3_bind_text(stmt_, idx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
}

Stmt& Stmt::bindBlob(int idx, const std::string& bytes) {
    sqlite3_bind_blob(stmt_, idx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

Stmt& Stmt::bindNull(int idx) {
    sqlite3_bind_null(stmt_, idx);
    return *this;
}

bool Stmt::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DbError(std::string("step: ") + sqlite3_errmsg(db_));
}

Db::Db(const std::string& path) {
    // The file holds personal data: readable by its owner only (SQLite gives
    // its log files the same mode).
    if (path != ":memory:") {
        int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    // The service serialises every use of its connection itself.
    open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    exec("PRAGMA foreign_keys = ON");
    if (path != ":memory:") {
        // Commits append to the log without waiting for the disk; the log is
        // copied into the file by a checkpointer off the request path. Should
        // the writer outrun it (a machine too busy to give it its turn), the
        // commit that takes the log past kLogPagesBeforeCopy copies it
        // itself: the log's length never depends on the machine's pace.
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
        exec("PRAGMA wal_autocheckpoint = " + std::to_string(kLogPagesBeforeCopy));
    }
}

Db::Db(const std::string& path, Reading) {
    // Opened read-write all the same: a reader of a WAL database takes its
    // part of the shared-memory index. Nothing is written through it (the
    // statements are checked, and query_only refuses any that slips by).
    open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    exec("PRAGMA query_only = 1");
    readsOnly_ = true;
}

void Db::open(const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("cannot open database " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 5000);
}

Db::~Db() {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

sqlite3_stmt* Db::takeCached(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) return nullptr;
    sqlite3_stmt* s = it->second;
    cache_.erase(it);
    return s;
}

void Db::giveBack(const std::string& sql, sqlite3_stmt* stmt) {
    auto [it, added] = cache_.emplace(sql, stmt);
    if (!added) sqlite3_finalize(stmt);  // a second copy made while the first was in use
}

void Db::exec(const std::string& sql) {
    if (sql.find(';') == std::string::npos) {
        // One statement (BEGIN, COMMIT, SAVEPOINT...): prepared once.
        Stmt st(*this, sql);
        while (st.step()) {
        }
        return;
    }
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown";
        sqlite3_free(err);
        throw DbError("exec: " + msg);
    }
}

int64_t Db::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Db::changes() const { return sqlite3_changes(db_); }

Transaction::Transaction(Db& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    db_.exec("COMMIT");
    done_ = true;
}

ReadTransaction::ReadTransaction(Db& db) : db_(db) { db_.exec("BEGIN"); }

ReadTransaction::~ReadTransaction() {
    try {
        db_.exec("COMMIT");
    } catch (...) {
    }
}

void Transaction::savepoint(const char* name) { db_.exec(std::string("SAVEPOINT ") + name); }

void Transaction::rollbackTo(const char* name) { db_.exec(std::string("ROLLBACK TO ") + name); }

}  // namespace standin
