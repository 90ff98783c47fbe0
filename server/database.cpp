/*
 * Brings the database's schema up to date and keeps open connections for reuse. apply_migrations
 * walks the list in order and records each step in the transaction that makes it, so a failed step
 * leaves no trace. Pool lends a connection inside a Lease, whose destructor returns it through
 * give_back; the mutex guards only the idle list.
 */
#include "database.h"

#include <cstdlib>
#include <stdexcept>

namespace rerador::server {

namespace {

// Any fixed number: the lock that makes starting servers apply migrations one at a time.
constexpr long long MIGRATION_LOCK = 0x72657261646f72;

// atoi stops at the first character that is not a digit, so "001_games.sql" gives 1.
int version_of(const Migration& m)
{
    return std::atoi(m.name);
}

}  // namespace

// A run of breaks and tabs becomes one "; ", written only when more text follows, so a final
// newline adds nothing.
std::string one_line(const char* message)
{
    std::string out;
    bool gap = false;
    for (const char* c = message; *c != '\0'; ++c) {
        if (*c == '\n' || *c == '\t' || *c == '\r') {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) {
            out += "; ";
        }
        gap = false;
        out += *c;
    }
    return out;
}

void apply_migrations(pqxx::connection& connection)
{
    {
        pqxx::work setup(connection);
        setup.exec0(
            "CREATE TABLE IF NOT EXISTS schema_migrations ("
            " version integer PRIMARY KEY, name text NOT NULL,"
            " applied timestamptz NOT NULL DEFAULT now())");
        setup.commit();
    }
    int newest_known = 0;
    for (const Migration& m : migrations()) {
        newest_known = std::max(newest_known, version_of(m));
        pqxx::work w(connection);
        // Held until this transaction ends. The check must come after it, so that a server that
        // waited here sees the other's row and skips the step.
        w.exec_params("SELECT pg_advisory_xact_lock($1)", MIGRATION_LOCK);
        const pqxx::result done =
            w.exec_params("SELECT 1 FROM schema_migrations WHERE version = $1", version_of(m));
        if (!done.empty()) {
            continue;
        }
        w.exec0(m.sql);
        w.exec_params0("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)",
                       version_of(m), std::string(m.name));
        w.commit();
    }
    pqxx::work w(connection);
    const int newest =
        w.exec1("SELECT coalesce(max(version), 0) FROM schema_migrations")[0].as<int>();
    if (newest > newest_known) {
        throw std::runtime_error("the database's schema (version " + std::to_string(newest) +
                                 ") is newer than this server knows (" +
                                 std::to_string(newest_known) + ")");
    }
}

Pool::Lease Pool::take()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<pqxx::connection> c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(c));
        }
    }
    // Connecting can be slow, so it happens after the mutex is released.
    return Lease(*this, std::make_unique<pqxx::connection>(url_));
}

void Pool::give_back(std::unique_ptr<pqxx::connection> connection)
{
    if (!connection || !connection->is_open()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (idle_.size() < KEPT) {
        idle_.push_back(std::move(connection));
    }
}

}  // namespace rerador::server
