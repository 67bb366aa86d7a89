#pragma once
// A thin SQLite layer: one connection, prepared statements with bound
// parameters only, and a scoped transaction.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown on a reading connection by a statement that would write, before it
// runs: the caller does the work again on the writing connection.
struct NeedsWriter {};

using DbValue = std::variant<std::nullptr_t, int64_t, std::string>;

class Row {
public:
    explicit Row(sqlite3_stmt* s) : stmt_(s) {}
    int64_t i(int col) const;
    std::string s(int col) const;
    bool isNull(int col) const;
private:
    sqlite3_stmt* stmt_;
};

class Db;

// A prepared statement, taken from the connection's cache when the same text
// is not already in use, and given back reset.
class Stmt {
public:
    Stmt(Db& db, const std::string& sql);
    Stmt(sqlite3* db, const std::string& sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int idx, int64_t v);
    Stmt& bind(int idx, int v) { return bind(idx, static_cast<int64_t>(v)); }
    Stmt& bind(int idx, const std::string& v);
    Stmt& bind(int idx, const char* v) { return bind(idx, std::string(v)); }
    Stmt& bindBlob(int idx, const std::string& bytes);
    Stmt& bindNull(int idx);
    Stmt& bind(int idx, std::nullptr_t) { return bindNull(idx); }
    Stmt& bind(int idx, const std::optional<std::string>& v) { return v ? bind(idx, *v) : bindNull(idx); }

    // Steps once; true while a row is available.
    bool step();
    Row row() const { return Row(stmt_); }
private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    Db* cacheOwner_ = nullptr;
    std::string sql_;
};

class Db {
public:
    // Pages the write-ahead log may hold before a commit copies it into the
    // file itself (some 4 MB; the checkpointer thread copies it every second).
    static constexpr int kLogPagesBeforeCopy = 1000;

    explicit Db(const std::string& path);
    // A second connection to a database file in WAL mode that only reads:
    // it reads the last commit while the writing connection writes, and a
    // statement that would write throws NeedsWriter instead of running.
    struct Reading {};
    Db(const std::string& path, Reading);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const std::string& sql);
    int64_t lastInsertId() const;
    int changes() const;
    sqlite3* handle() { return db_; }
    bool readsOnly() const { return readsOnly_; }

    // Runs a statement with the given arguments; returns nothing.
    template <typename... A>
    void run(const std::string& sql, const A&... args) {
        Stmt st(*this, sql);
        bindAll(st, 1, args...);
        while (st.step()) {
        }
    }
    // First column of the first row, if any.
    template <typename... A>
    std::optional<int64_t> scalar(const std::string& sql, const A&... args) {
        Stmt st(*this, sql);
        bindAll(st, 1, args...);
        if (!st.step() || st.row().isNull(0)) return std::nullopt;
        return st.row().i(0);
    }
    template <typename... A>
    std::optional<std::string> text(const std::string& sql, const A&... args) {
        Stmt st(*this, sql);
        bindAll(st, 1, args...);
        if (!st.step() || st.row().isNull(0)) return std::nullopt;
        return st.row().s(0);
    }
    template <typename F, typename... A>
    void each(const std::string& sql, F&& f, const A&... args) {
        Stmt st(*this, sql);
        bindAll(st, 1, args...);
        while (st.step()) f(st.row());
    }

    // The statement cache (used under the caller's lock only).
    sqlite3_stmt* takeCached(const std::string& sql);
    void giveBack(const std::string& sql, sqlite3_stmt* stmt);

private:
    // Opens the connection with the flags, waiting up to 5 s for a lock.
    void open(const std::string& path, int flags);
    static void bindAll(Stmt&, int) {}
    template <typename T, typename... R>
    static void bindAll(Stmt& st, int idx, const T& v, const R&... rest) {
        st.bind(idx, v);
        bindAll(st, idx + 1, rest...);
    }
    sqlite3* db_ = nullptr;
    bool readsOnly_ = false;
    std::map<std::string, sqlite3_stmt*> cache_;
};

// A read transaction on a reading connection: every statement in it sees the
// same commit. Ended (nothing to undo) when it goes.
class ReadTransaction {
public:
    explicit ReadTransaction(Db& db);
    ~ReadTransaction();
private:
    Db& db_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK unless commit() ran.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    void commit();
    // Undo everything since the savepoint, keep the transaction open.
    void savepoint(const char* name);
    void rollbackTo(const char* name);
private:
    Db& db_;
    bool done_ = false;
};

}  // namespace standin
