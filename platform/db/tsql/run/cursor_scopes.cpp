// Where cursors live. A cursor declared LOCAL, or with neither LOCAL nor
// GLOBAL, belongs to the batch, procedure or trigger that declared it and
// goes away when that ends (as a database whose CURSOR_DEFAULT is LOCAL:
// the programs' procedures declare their cursors without a scope and are
// called again after a failure). A GLOBAL cursor belongs to the
// connection until it is deallocated. A cursor variable (DECLARE @c
// CURSOR) refers to a cursor set to it, shared with every other variable
// or name set to the same cursor; the cursor goes when the last of them
// lets it go. A procedure hands an open cursor back through a CURSOR
// VARYING OUTPUT parameter.
#include <sqlite3.h>

#include <optional>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

std::string shown(const std::string& reference) {
  return !reference.empty() && reference[0] == kGlobalCursor ? reference.substr(1) : reference;
}

[[noreturn]] void noSuchCursor(const std::string& reference, const Pos& p) {
  throw DbError(16916, "A cursor with the name '" + shown(reference) + "' does not exist." + at(p));
}

[[noreturn]] void notCursorVariable(const std::string& name, const Frame& f, const Pos& p) {
  if (f.vars.count(name) || f.tableVars.count(name)) {
    throw DbError(16948, "The variable '" + name +
                             "' is not a cursor variable, but it is used in a place where a "
                             "cursor variable is expected." +
                             at(p));
  }
  throw DbError(err::kMustDeclare, "Must declare the scalar variable \"" + name + "\"." + at(p));
}

// CURSOR_STATUS of a cursor: 1 open with rows, 0 open and empty, -1 closed.
int status(const Cursor& c) {
  if (!c.open) return -1;
  return c.rows.rows.empty() ? 0 : 1;
}

std::shared_ptr<Batch> homeOf(const Frame& f) {
  return f.batch ? f.batch->weak_from_this().lock() : nullptr;
}

// Where a FETCH moves the cursor: the row (1-based) it lands on, or none
// with the cursor left before the first row or after the last. A cursor
// between rows is `current` 0 with `next` 0 (before the first) or at the
// row count (after the last). `n` is ABSOLUTE's or RELATIVE's count.
std::optional<size_t> fetchTarget(const Stmt& s, Cursor& c, long long n) {
  const long long count = static_cast<long long>(c.rows.rows.size());
  long long here = c.current ? static_cast<long long>(c.current) : c.next == 0 ? 0 : count + 1;
  long long to = here + 1;
  if (!s.option.empty()) {
    if (c.declaration->option != "SCROLL") {
      throw DbError(16911, "fetch: The fetch type " + s.option +
                               " cannot be used with forward only cursors." + at(s.pos));
    }
    if (s.option == "PRIOR") to = here - 1;
    if (s.option == "FIRST") to = 1;
    if (s.option == "LAST") to = count;
    if (s.option == "ABSOLUTE") to = n >= 0 ? n : count + 1 + n;
    if (s.option == "RELATIVE") to = here + n;
  }
  if (to < 1 || to > count) {
    // ABSOLUTE 0 and anything before the rows leave the cursor before the
    // first row; past them, after the last.
    c.current = 0;
    c.next = to < 1 ? 0 : c.rows.rows.size();
    return std::nullopt;
  }
  return static_cast<size_t>(to);
}

}  // namespace

CursorPtr& Session::cursorNamed(const std::string& reference, Frame& f, const Pos& p) {
  if (!reference.empty() && reference[0] == '@') {
    auto v = f.cursorVars.find(reference);
    if (v == f.cursorVars.end()) notCursorVariable(reference, f, p);
    if (!v->second.cursor) {
      throw DbError(16950, "The variable '" + reference +
                               "' does not currently have a cursor allocated to it." + at(p));
    }
    return v->second.cursor;
  }
  // A name without GLOBAL is the frame's own cursor when it has one.
  if (reference.empty() || reference[0] != kGlobalCursor) {
    auto it = f.cursors.find(reference);
    if (it != f.cursors.end()) return it->second;
  }
  auto g = globalCursors_.find(shown(reference));
  if (g == globalCursors_.end()) noSuchCursor(reference, p);
  return g->second;
}

void Session::cursor(Stmt& s, Frame& f) {
  const std::string& ref = s.variable;
  if (s.kind == StmtKind::DeclareCursor) {
    if (!ref.empty() && ref[0] == '@') return setCursorVariable(s, f);
    checkCursorDeclaration(s);
    auto c = std::make_shared<Cursor>();
    c->declaration = &s;
    c->home = homeOf(f);
    if (s.cursor->global) {
      if (globalCursors_.count(ref)) {
        throw DbError(16915, "A cursor with the name '" + ref + "' already exists." + at(s.pos));
      }
      globalCursors_[ref] = c;
      return;
    }
    // The same DECLARE run again (in a loop) starts the cursor afresh.
    auto it = f.cursors.find(ref);
    if (it != f.cursors.end() && it->second->declaration != &s) {
      throw DbError(16915, "A cursor with the name '" + ref + "' already exists." + at(s.pos));
    }
    f.cursors[ref] = c;
    return;
  }
  if (s.kind == StmtKind::Deallocate) {
    // Lets go of the cursor; it closes when nothing else refers to it.
    CursorPtr& slot = cursorNamed(ref, f, s.pos);
    if (ref[0] == '@') {
      slot.reset();
    } else if (ref[0] != kGlobalCursor && f.cursors.count(ref)) {
      f.cursors.erase(ref);
    } else {
      globalCursors_.erase(shown(ref));
    }
    return;
  }
  Cursor& c = *cursorNamed(ref, f, s.pos);
  switch (s.kind) {
    case StmtKind::OpenCursor: {
      if (c.open) throw DbError(16905, "The cursor is already open." + at(s.pos));
      // Translated and cached with the text that declared it, wherever it
      // is opened.
      Batch* own = f.batch;
      struct Restore {
        Frame& f;
        Batch* batch;
        ~Restore() { f.batch = batch; }
      } restore{f, own};
      if (c.home) f.batch = c.home.get();
      openCursor(c, f);
      return;
    }
    case StmtKind::Fetch: {
      if (!c.open) throw DbError(16917, "Cursor is not open." + at(s.pos));
      // Without INTO the row comes back as a result set of the cursor's
      // own columns (the rowids follow them); none past the end.
      size_t own = c.rows.columns.size() - c.tables.size();
      Rows shown;
      if (s.columns.empty()) {
        shown.columns.assign(c.rows.columns.begin(),
                             c.rows.columns.begin() + static_cast<std::ptrdiff_t>(own));
      }
      long long n = 0;
      if (s.expr) {
        SqlValue v = coerce(evaluate(&s, *s.expr, f), SqlType::integer());
        if (v.isNull()) unsupported("FETCH " + s.option + " with a NULL row number", s.pos);
        n = v.i;
      }
      std::optional<size_t> target = fetchTarget(s, c, n);
      if (!target) {
        fetchStatus_ = -1;
        if (s.columns.empty()) resultRows(std::move(shown));
        return;
      }
      auto& row = c.rows.rows[*target - 1];
      c.current = c.next = *target;
      if (!s.columns.empty() && s.columns.size() != own) {
        throw DbError(16924,
                      "Cursorfetch: The number of variables declared in the INTO list must "
                      "match that of selected columns." +
                          at(s.pos));
      }
      for (size_t k = 0; k < s.columns.size(); ++k) {
        Kind from = k < c.rows.columns.size() ? c.rows.columns[k].type.kind : Kind::Unknown;
        assign(f, s.columns[k], row[k], from);
      }
      fetchStatus_ = 0;
      if (s.columns.empty()) {
        shown.rows.emplace_back(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(own));
        resultRows(std::move(shown));
      }
      return;
    }
    case StmtKind::CloseCursor:
      if (!c.open) throw DbError(16917, "Cursor is not open." + at(s.pos));
      c.open = false;
      c.rows = Rows();
      c.current = 0;
      c.next = 0;
      return;
    default:
      return;
  }
}

void Session::declareCursorVariable(ProcParam& d, Frame& f, const Pos& p) {
  std::string n = foldCase(d.name);
  auto seen = f.cursorVars.find(n);
  // A DECLARE run again (in a loop) keeps the variable's cursor.
  if (seen != f.cursorVars.end() && seen->second.declaredBy == &d) return;
  if (seen != f.cursorVars.end() || f.vars.count(n) || f.tableVars.count(n)) {
    throw DbError(err::kDuplicateVariable,
                  "The variable name '" + d.name +
                      "' has already been declared. Variable names must be unique within a "
                      "query batch or stored procedure." +
                      at(p));
  }
  f.cursorVars[n] = CursorVariable{nullptr, &d};
}

void Session::setCursorVariable(Stmt& s, Frame& f) {
  auto v = f.cursorVars.find(s.variable);
  if (v == f.cursorVars.end()) notCursorVariable(s.variable, f, s.pos);
  if (s.cursor) {
    // SET @c = CURSOR ... FOR select: a new cursor, known by no name.
    checkCursorDeclaration(s);
    auto c = std::make_shared<Cursor>();
    c->declaration = &s;
    c->home = homeOf(f);
    v->second.cursor = c;
    return;
  }
  // SET @c = @other / SET @c = name: the same cursor.
  const Expr& from = *s.expr;
  CursorPtr& other =
      cursorNamed(from.kind == ExprKind::Variable ? from.op : from.parts.at(0), f, s.pos);
  v->second.cursor = other;
}

void Session::bindCursorParameter(ProcParam& p, const ExecArg& a, Frame& caller, Frame& inner,
                                  const Pos& pos) {
  if (!a.value || a.value->kind != ExprKind::Variable || !a.output) {
    unsupported(
        "the cursor parameter " + p.name + " given anything but a cursor variable with OUTPUT",
        pos);
  }
  std::string name = foldCase(a.value->op);
  auto v = caller.cursorVars.find(name);
  if (v == caller.cursorVars.end()) notCursorVariable(name, caller, pos);
  if (v->second.cursor) {
    throw DbError(16951, "The variable '" + name +
                             "' cannot be used as a parameter because a CURSOR OUTPUT parameter "
                             "must not have a cursor allocated to it before execution of the "
                             "procedure." +
                             at(pos));
  }
  inner.cursorVars[foldCase(p.name)] = CursorVariable{nullptr, &p};
}

void Session::returnCursorParameter(const ProcParam& p, const ExecArg& a, Frame& caller,
                                    Frame& inner) {
  auto given = inner.cursorVars.find(foldCase(p.name));
  auto v = caller.cursorVars.find(foldCase(a.value->op));
  if (given == inner.cursorVars.end() || v == caller.cursorVars.end()) return;
  // A cursor left closed is deallocated with the procedure, not handed back.
  const CursorPtr& c = given->second.cursor;
  v->second.cursor = c && c->open ? c : nullptr;
}

void Session::registerCursorFunctions() {
  // hr_cursor_status(kind, name): CURSOR_STATUS('local' | 'global' |
  // 'variable', name) in the frame whose statement runs.
  auto fn = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* self = static_cast<Session*>(sqlite3_user_data(ctx));
    SqlValue kindArg = fnsupport::arg(argv[0]), nameArg = fnsupport::arg(argv[1]);
    if (kindArg.isNull() || nameArg.isNull()) return sqlite3_result_null(ctx);
    std::string kind = foldCase(kindArg.s), name = foldCase(nameArg.s);
    Frame* f = self->active_;
    int result = -3;
    if (kind == foldCase("local")) {
      if (f && f->cursors.count(name)) result = status(*f->cursors.at(name));
    } else if (kind == foldCase("global")) {
      auto it = self->globalCursors_.find(name);
      if (it != self->globalCursors_.end()) result = status(*it->second);
    } else if (kind == foldCase("variable")) {
      // -2: declared, but no cursor is set to it (or it was let go).
      if (f && f->cursorVars.count(name)) {
        const CursorPtr& c = f->cursorVars.at(name).cursor;
        result = c ? status(*c) : -2;
      }
    } else {
      return fnsupport::fail(
          ctx, DbError(err::kUnsupported, "CURSOR_STATUS: the cursor source '" + kindArg.s +
                                              "' is not 'local', 'global' or 'variable'."));
    }
    sqlite3_result_int(ctx, result);
  };
  int rc =
      sqlite3_create_function(db_, "hr_cursor_status", 2, SQLITE_UTF8, this, fn, nullptr, nullptr);
  if (rc != SQLITE_OK) sqliteError(rc, "functions");
}

}  // namespace hr::db::tsql
