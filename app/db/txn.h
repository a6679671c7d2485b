// The transaction guard: a document is stored whole or not at all.
//
// Every writer of several rows runs its statements through one guard:
//   SET autocommit=0, LOCK TABLES <its lock list>, the statements,
//   COMMIT, UNLOCK TABLES, SET autocommit=1.
// At the first failure ROLLBACK, UNLOCK TABLES and SET autocommit=1 follow
// at once, and only then is the failure reported, once (with the unit and
// line of the failed statement); every later statement of the guard is
// refused unsent, and the caller then tells the user the document was not
// stored. Leaving the guard without Commit() (early return, exception)
// rolls back the same way. ROLLBACK comes before UNLOCK because, with
// InnoDB and autocommit off, UNLOCK commits.
//
// While the transaction is open the guard keeps a NoticeHold (sql.h):
// whatever the user would be told meanwhile (error reports, notices given
// to ShowWhenUnlocked) waits until the locks are gone. Only the questions
// a document asks on purpose (the first number, back-dating) are asked
// inside the lock.
//
// When the connection already holds a table lock (a window that keeps its
// lock while open), the guard is nested: it sends neither LOCK nor UNLOCK
// nor COMMIT/ROLLBACK; the holder ends the transaction.
//
// A window that keeps its lock while it is open holds a guard of scope
// kWindow for its whole life and stores its work in units: CommitUnit()
// and RollbackUnit() end a unit and keep the lock. In that scope the first
// failure of a unit is reported and rolled back at once, the lock stays,
// and the unit's later statements are refused unsent until the unit is
// ended. The guard's end (destruction) sends ROLLBACK, so nothing the
// window left uncommitted is stored, then UNLOCK TABLES and autocommit=1.
// The window's lock is its purpose: what it shows the user is shown while
// it holds it, but the report of a failed statement only after the unit's
// rollback.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "app/db/sql.h"

namespace krx {

enum class LockMode { kRead, kWrite };

// One entry of a lock list. Under LOCK TABLES a table read through an alias
// must be locked under that alias.
struct TableLock {
  std::string_view table;
  LockMode mode;
  std::string_view alias = {};
};

class TransactionGuard {
 public:
  // kSave: one document's save. kWindow: a window's lock held in units.
  enum class Scope { kSave, kWindow };

  // Starts the transaction and takes the locks (none for an empty list).
  // When that fails, the failure has been reported, autocommit is back on
  // and ok() is false: the caller gives its notice and stops.
  TransactionGuard(SqlConnection& conn, std::initializer_list<TableLock> locks, const SqlSite& site,
                   Scope scope = Scope::kSave);
  ~TransactionGuard();
  TransactionGuard(const TransactionGuard&) = delete;
  TransactionGuard& operator=(const TransactionGuard&) = delete;

  // False once anything failed; the statements after a failure are not sent.
  bool ok() const { return !failed_; }
  bool nested() const { return nested_; }

  bool Execute(const SqlStatement& stmt, const SqlSite& site);
  template <std::size_t N>
  bool Execute(const char (&fixed)[N], const SqlSite& site) {
    const NoticeHold hold;
    return !failed_ && Check(conn_.Execute(fixed, site));
  }
  std::optional<SqlResult> Query(const SqlStatement& stmt, const SqlSite& site);
  template <std::size_t N>
  std::optional<SqlResult> Query(const char (&fixed)[N], const SqlSite& site) {
    if (failed_) return std::nullopt;
    const NoticeHold hold;
    auto res = conn_.Query(fixed, site);
    Check(res.has_value());
    return res;
  }
  std::optional<long long> LastInsertId(const SqlSite& site);

  // Commits and releases the locks. False (reported, rolled back) when the
  // guard had failed before or the COMMIT fails. A nested guard only
  // answers whether its own statements all went through.
  bool Commit(const SqlSite& site);

  // kWindow: commits the unit and keeps the lock. False when a statement
  // of the unit had failed (reported and rolled back then) or the COMMIT
  // fails (reported, rolled back); either way the next unit may begin.
  bool CommitUnit(const SqlSite& site);
  // kWindow: rolls the unit back (unless its failure already did) and
  // keeps the lock; the next unit may begin.
  void RollbackUnit();

 private:
  // After the first failure: ROLLBACK, UNLOCK TABLES, SET autocommit=1,
  // sent without a second report (the server may be gone).
  void Abandon();
  // After COMMIT or ROLLBACK: UNLOCK TABLES (when this guard locked) and
  // SET autocommit=1; then what was kept for the user is shown.
  void Release();
  bool Check(bool sent);

  SqlConnection& conn_;
  Scope scope_;
  bool nested_;
  bool open_ = false;    // transaction started and not yet ended
  bool locked_ = false;  // this guard took the table lock
  bool failed_ = false;
  // kSave: from the start of the transaction to its release.
  std::optional<NoticeHold> hold_;
};

}  // namespace krx
