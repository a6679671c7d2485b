#include "app/db/txn.h"

namespace krx {

namespace {

SqlStatement LockStatement(const SqlConnection& conn, std::initializer_list<TableLock> locks) {
  SqlStatement stmt(conn, "LOCK TABLES ");
  bool first = true;
  for (const TableLock& lock : locks) {
    if (!first) stmt.Add(",");
    first = false;
    stmt.Add("?", SqlName{lock.table});
    if (!lock.alias.empty()) stmt.Add(" AS ?", SqlName{lock.alias});
    if (lock.mode == LockMode::kWrite) {
      stmt.Add(" WRITE");
    } else {
      stmt.Add(" READ");
    }
  }
  return stmt;
}

}  // namespace

TransactionGuard::TransactionGuard(SqlConnection& conn, std::initializer_list<TableLock> locks,
                                   const SqlSite& site, Scope scope)
    : conn_(conn), scope_(scope), nested_(conn.HoldsTableLock()) {
  if (nested_) return;

  const bool lock = locks.size() != 0;
  const SqlStatement lock_stmt = LockStatement(conn_, locks);
  // A lock list that cannot be built is reported before anything is sent.
  if (lock && !lock_stmt.ok()) {
    ReportSqlError(lock_stmt.error(), site);
    failed_ = true;
    return;
  }
  hold_.emplace();
  if (!conn_.Send("SET autocommit=0", site, true)) {
    failed_ = true;
    hold_.reset();
    return;
  }
  open_ = true;
  if (!lock) return;
  if (!conn_.Send(lock_stmt.text(), site, true)) {
    // Nothing was written: only autocommit needs restoring.
    Release();
    failed_ = true;
    return;
  }
  locked_ = true;
  conn_.table_lock_ = true;
  // A window shows itself while it holds its lock; each of its statements
  // holds the notices only until its unit is rolled back.
  if (scope_ == Scope::kWindow) hold_.reset();
}

TransactionGuard::~TransactionGuard() {
  if (open_) Abandon();
}

void TransactionGuard::Abandon() {
  conn_.Send("ROLLBACK", SqlSite(), false);
  Release();
}

void TransactionGuard::Release() {
  // Quiet: a failure here has nothing left to undo, and the server may be gone.
  if (locked_) {
    conn_.Send("UNLOCK TABLES", SqlSite(), false);
    conn_.table_lock_ = false;
    locked_ = false;
  }
  conn_.Send("SET autocommit=1", SqlSite(), false);
  open_ = false;
  hold_.reset();
}

bool TransactionGuard::Check(bool sent) {
  if (sent) return true;
  failed_ = true;
  if (!open_) return false;
  // A window's unit is undone at once; its lock stays for the next unit.
  if (scope_ == Scope::kWindow) {
    conn_.Send("ROLLBACK", SqlSite(), false);
  } else {
    Abandon();
  }
  return false;
}

// Each statement keeps its failure's report until Check() has rolled back
// (and, outside a window, unlocked).
bool TransactionGuard::Execute(const SqlStatement& stmt, const SqlSite& site) {
  if (failed_) return false;
  const NoticeHold hold;
  return Check(conn_.Execute(stmt, site));
}

std::optional<SqlResult> TransactionGuard::Query(const SqlStatement& stmt, const SqlSite& site) {
  if (failed_) return std::nullopt;
  const NoticeHold hold;
  auto res = conn_.Query(stmt, site);
  Check(res.has_value());
  return res;
}

std::optional<long long> TransactionGuard::LastInsertId(const SqlSite& site) {
  if (failed_) return std::nullopt;
  const NoticeHold hold;
  auto id = conn_.LastInsertId(site);
  Check(id.has_value());
  return id;
}

bool TransactionGuard::Commit(const SqlSite& site) {
  if (failed_) return false;
  if (!open_) return true;  // nested: the holder commits
  const NoticeHold hold;
  if (!Check(conn_.Send("COMMIT", site, true))) return false;
  Release();
  return true;
}

bool TransactionGuard::CommitUnit(const SqlSite& site) {
  if (failed_) {
    failed_ = false;
    return false;
  }
  if (!open_) return true;
  const NoticeHold hold;
  if (!Check(conn_.Send("COMMIT", site, true))) {
    failed_ = false;
    return false;
  }
  return true;
}

void TransactionGuard::RollbackUnit() {
  if (open_ && !failed_) conn_.Send("ROLLBACK", SqlSite(), false);
  failed_ = false;
}

}  // namespace krx
