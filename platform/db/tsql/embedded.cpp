#include "platform/db/tsql/embedded.h"

#include <type_traits>

#include "platform/db/tsql/translate/catalog.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/functions.h"
#include "platform/db/tsql/parse/schema_names.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

class EmbeddedConnection : public Connection {
 public:
  EmbeddedConnection(const std::string& folder, const std::string& database, bool create)
      : session_(folder, database, create) {}

  // Every statement runs with the connection's application name (APP_NAME()).
  template <class F>
  auto guarded(F&& f) {
    ApplicationNameScope app(application_.empty() ? nullptr : &application_);
    try {
      return f();
    } catch (const DbError& e) {
      // A name of another schema is held joined; its message writes it s.t.
      std::string text = e.description();
      if (text.find(kSchemaMark) == std::string::npos) throw;
      throw DbError(e.number(), shownName(text));
    } catch (const std::exception& e) {
      // Nothing else may escape to the programs.
      throw DbError(err::kEngine, std::string("Embedded engine failure: ") + e.what());
    }
  }

  ResultSet execute(std::string_view sql) override {
    return guarded([&] { return session_.run(sql); });
  }
  std::vector<ResultSet> executeAll(std::string_view sql) override {
    return guarded([&] { return session_.runAll(sql); });
  }
  long long rowsAffected() const override { return session_.rowsAffected(); }
  void setCommandTimeout(int seconds) override { session_.setTimeout(seconds); }
  Session& session() { return session_; }
  const Session& session() const { return session_; }
  void setApplication(const std::string& name) { application_ = name; }

 private:
  Session session_;
  std::string application_;
};

}  // namespace

std::unique_ptr<Connection> openEmbedded(const std::string& folder, const std::string& database,
                                         bool createIfMissing) {
  return std::make_unique<EmbeddedConnection>(folder, database, createIfMissing);
}

namespace {

template <class C>
auto& sessionOf(C& connection) {
  using E = std::conditional_t<std::is_const_v<C>, const EmbeddedConnection, EmbeddedConnection>;
  auto* e = dynamic_cast<E*>(&connection);
  if (!e) throw DbError(err::kEngine, "The connection is not on the embedded engine.");
  return e->session();
}

}  // namespace

StatementCache statementCache(const Connection& connection) {
  const Session& s = sessionOf(connection);
  return {s.cacheBytes(), s.cachedBatches(), s.translations(), s.prepares()};
}

void setStatementCacheLimit(Connection& connection, size_t bytes) {
  sessionOf(connection).setCacheLimit(bytes);
}

void setApplicationName(Connection& connection, const std::string& name) {
  auto* e = dynamic_cast<EmbeddedConnection*>(&connection);
  if (!e) throw DbError(err::kEngine, "The connection is not on the embedded engine.");
  e->setApplication(name);
}

std::vector<std::string> embeddedDatabases(const std::string& folder) {
  return Catalog(nullptr, folder, "master").databaseNames();
}

}  // namespace hr::db::tsql
