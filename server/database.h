// The server's PostgreSQL: its migrations and a pool of connections the
// HTTP threads share.
#pragma once

#include <memory>
#include <mutex>
#include <pqxx/pqxx>
#include <string>
#include <vector>

namespace rerador::server {

struct Migration {
    const char* name;  // the file's name, e.g. "001_games.sql"; its number is its version
    const char* sql;
};
// Every migration, in order (made from server/migrations/ at build time).
const std::vector<Migration>& migrations();

// A database error as one line: libpq's messages run over several.
std::string one_line(const char* message);

// Applies the migrations not yet applied, each in its own transaction, and
// notes them in schema_migrations. Servers starting together take turns.
// Throws pqxx's exceptions, or std::runtime_error for a database whose schema
// is newer than this program.
void apply_migrations(pqxx::connection& connection);

// Connections handed to one request at a time; a broken one is dropped and a
// new one made on the next request, so the server lives through the
// database going away and coming back.
class Pool {
public:
    explicit Pool(std::string url) : url_(std::move(url)) {}

    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<pqxx::connection> connection)
            : pool_(pool), connection_(std::move(connection))
        {
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease()
        {
            pool_.give_back(std::move(connection_));
        }
        pqxx::connection& operator*() const
        {
            return *connection_;
        }

    private:
        Pool& pool_;
        std::unique_ptr<pqxx::connection> connection_;
    };

    // A connection, reused or new; throws pqxx::broken_connection when the
    // database cannot be reached.
    Lease take();

private:
    void give_back(std::unique_ptr<pqxx::connection> connection);

    static constexpr std::size_t KEPT = 16;  // idle connections kept
    std::string url_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace rerador::server
