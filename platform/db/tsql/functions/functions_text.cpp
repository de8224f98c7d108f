// The text functions of T-SQL (blanks, characters counted in UTF-8, case
// ignored where the collation ignores it), the catalogue look-ups
// (OBJECT_ID, OBJECTPROPERTY, COL_LENGTH), LIKE and the TSQL collation.
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <iterator>
#include <random>
#include <string>

#include "platform/db/tsql/values/binary.h"
#include "platform/db/tsql/translate/catalog.h"
#include "platform/db/tsql/parse/lexer.h"
#include "platform/db/tsql/parse/schema_names.h"
#include "platform/db/tsql/run/deadline.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/values/text.h"
#include "platform/db/tsql/run/trigger_state.h"

namespace hr::db::tsql::fnsupport {

namespace {

#define FN HR_TSQL_FN

// A binary value: counted and cut in bytes, compared byte for byte.
bool isBlob(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_BLOB; }

FN(fnLen) {
  guarded(ctx, argc, argv, [&] {
    if (isBlob(argv[0]))  // bytes, as varchar, trailing blanks aside
      return sqlite3_result_int64(ctx, static_cast<long long>(trimRight(text(argv[0])).size()));
    sqlite3_result_int64(ctx, static_cast<long long>(charCount(trimRight(text(argv[0])))));
  });
}

FN(fnDataLength) {
  guarded(ctx, argc, argv, [&] {
    sqlite3_result_int64(
        ctx, static_cast<long long>(arg(argv[0]).isNumber() ? 8 : text(argv[0]).size()));
  });
}

FN(fnLtrim) {
  guarded(ctx, argc, argv, [&] { textResult(ctx, std::string(trimLeft(text(argv[0])))); });
}
FN(fnRtrim) {
  guarded(ctx, argc, argv, [&] { textResult(ctx, std::string(trimRight(text(argv[0])))); });
}
FN(fnTrim) {
  guarded(ctx, argc, argv,
          [&] { textResult(ctx, std::string(trimLeft(trimRight(text(argv[0]))))); });
}
FN(fnUpper) {
  guarded(ctx, argc, argv, [&] { textResult(ctx, foldCase(text(argv[0]))); });
}
FN(fnLower) {
  guarded(ctx, argc, argv, [&] { textResult(ctx, lowerCase(text(argv[0]))); });
}

FN(fnSubstring) {
  guarded(ctx, argc, argv, [&] {
    long long n = intArg(argv[2]);
    if (isBlob(argv[0])) {
      std::string part = bytesSubstring(text(argv[0]), intArg(argv[1]), n);
      return sqlite3_result_blob(ctx, part.data(), static_cast<int>(part.size()), SQLITE_TRANSIENT);
    }
    if (n < 0) throw DbError(537, "Invalid length parameter passed to the substring function.");
    textResult(ctx, substring(text(argv[0]), intArg(argv[1]), n));
  });
}
FN(fnLeft) {
  guarded(ctx, argc, argv, [&] {
    long long n = intArg(argv[1]);
    if (n < 0) throw DbError(536, "Invalid length parameter passed to the left function.");
    if (isBlob(argv[0])) return textResult(ctx, bytesSubstring(text(argv[0]), 1, n));
    textResult(ctx, substring(text(argv[0]), 1, n));
  });
}
FN(fnRight) {
  guarded(ctx, argc, argv, [&] {
    std::string s = text(argv[0]);
    long long n = intArg(argv[1]);
    if (n < 0) throw DbError(536, "Invalid length parameter passed to the right function.");
    if (isBlob(argv[0])) {
      long long size = static_cast<long long>(s.size());
      return textResult(ctx, bytesSubstring(s, std::max(1LL, size - n + 1), std::min(n, size)));
    }
    long long len = static_cast<long long>(charCount(s));
    textResult(ctx, substring(s, std::max(1LL, len - n + 1), std::min(n, len)));
  });
}
FN(fnBinConcat) {
  guarded(ctx, argc, argv, [&] {
    std::string b = text(argv[0]) + text(argv[1]);
    sqlite3_result_blob(ctx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
  });
}
FN(fnReplace) {
  guarded(ctx, argc, argv,
          [&] { textResult(ctx, replaceAll(text(argv[0]), text(argv[1]), text(argv[2]))); });
}
FN(fnReplicate) {
  guarded(ctx, argc, argv, [&] {
    long long n = intArg(argv[1]);
    if (n < 0) return sqlite3_result_null(ctx);
    std::string s = text(argv[0]), out;
    if (s.empty()) return textResult(ctx, out);
    unsigned long long steps = 0;
    for (long long k = 0; k < n && out.size() < 100000000; ++k) {
      checkCommandDeadlineEvery(steps);
      out += s;
    }
    textResult(ctx, out);
  });
}
FN(fnReverse) {
  guarded(ctx, argc, argv, [&] {
    std::string s = text(argv[0]);
    // Whole characters, last first.
    std::string out;
    out.reserve(s.size());
    for (size_t end = s.size(); end > 0;) {
      size_t begin = end - 1;
      while (begin > 0 && (static_cast<unsigned char>(s[begin]) & 0xC0) == 0x80) --begin;
      out.append(s, begin, end - begin);
      end = begin;
    }
    textResult(ctx, out);
  });
}
FN(fnConcat) {
  guarded(
      ctx, argc, argv,
      [&] {
        std::string out;
        for (int k = 0; k < argc; ++k) out += text(argv[k]);
        textResult(ctx, out);
      },
      false);
}
// CONCAT_WS(separator, a, b, ...): NULLs are left out with their separator.
FN(fnConcatWs) {
  guarded(
      ctx, argc, argv,
      [&] {
        std::string sep = text(argv[0]), out;
        bool first = true;
        for (int k = 1; k < argc; ++k) {
          if (sqlite3_value_type(argv[k]) == SQLITE_NULL) continue;
          if (!first) out += sep;
          out += text(argv[k]);
          first = false;
        }
        textResult(ctx, out);
      },
      false);
}
// STUFF(text, start, length, insert): NULL for a start outside the text or
// a negative length.
FN(fnStuff) {
  guarded(
      ctx, argc, argv,
      [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL ||
            sqlite3_value_type(argv[2]) == SQLITE_NULL)
          return sqlite3_result_null(ctx);
        std::string s = text(argv[0]);
        long long start = intArg(argv[1]), len = intArg(argv[2]);
        long long n = static_cast<long long>(charCount(s));
        if (start < 1 || start > n || len < 0) return sqlite3_result_null(ctx);
        std::string repl = sqlite3_value_type(argv[3]) == SQLITE_NULL ? "" : text(argv[3]);
        textResult(ctx, substring(s, 1, start - 1) + repl + substring(s, start + len, n));
      },
      false);
}
// QUOTENAME(name[, quote]): NULL past 128 characters or for another quote.
FN(fnQuoteName) {
  guarded(ctx, argc, argv, [&] {
    std::string s = text(argv[0]);
    std::string q = argc > 1 ? text(argv[1]) : "[";
    if (charCount(s) > 128 || q.size() != 1) return sqlite3_result_null(ctx);
    char open = q[0], close = open;
    if (open == '[' || open == ']') {
      open = '[';
      close = ']';
    } else if (open == '(' || open == ')') {
      open = '(';
      close = ')';
    } else if (open == '<' || open == '>') {
      open = '<';
      close = '>';
    } else if (open == '{' || open == '}') {
      open = '{';
      close = '}';
    } else if (open != '\'' && open != '"' && open != '`') {
      return sqlite3_result_null(ctx);
    }
    std::string out(1, open);
    for (char c : s) {
      out += c;
      if (c == close) out += c;
    }
    textResult(ctx, out + close);
  });
}
// A value as FOR XML PATH writes it: & < > escaped, NULL left out.
FN(fnXmlText) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return textResult(ctx, "");
  guarded(ctx, argc, argv, [&] {
    std::string out;
    for (char c : text(argv[0])) {
      if (c == '&')
        out += "&amp;";
      else if (c == '<')
        out += "&lt;";
      else if (c == '>')
        out += "&gt;";
      else if (c == '\r')
        out += "&#x0D;";
      else
        out += c;
    }
    textResult(ctx, out);
  });
}
// 'dbo.[tabla]' as 'tabla': the table part of an object name.
std::string objectName(const std::string& text, bool& temp);

FN(fnTableName) {
  guarded(ctx, argc, argv, [&] {
    bool temp = false;
    textResult(ctx, objectName(text(argv[0]), temp));
  });
}
FN(fnCharIndex) {
  guarded(ctx, argc, argv, [&] {
    if (isBlob(argv[0]) && isBlob(argv[1])) {
      return sqlite3_result_int64(
          ctx, findBytes(text(argv[1]), text(argv[0]), argc > 2 ? intArg(argv[2]) : 1));
    }
    sqlite3_result_int64(ctx,
                         findText(text(argv[1]), text(argv[0]), argc > 2 ? intArg(argv[2]) : 1));
  });
}
FN(fnPatIndex) {
  guarded(ctx, argc, argv, [&] {
    std::string p = text(argv[0]), s = text(argv[1]);
    // PATINDEX('%x%', s): the first place where the pattern without its
    // leading % matches a prefix of the rest.
    std::string rest = p.size() && p[0] == '%' ? p.substr(1) : p;
    if (rest.empty() || rest.back() != '%') rest += "%";
    long long n = static_cast<long long>(charCount(s));
    for (long long k = 1; k <= n; ++k) {
      checkCommandDeadline();
      if (likeMatch(substring(s, k, n), rest)) return sqlite3_result_int64(ctx, k);
      if (p.empty() || p[0] != '%') break;
    }
    sqlite3_result_int64(ctx, 0);
  });
}
FN(fnStr) {
  guarded(ctx, argc, argv, [&] {
    double d = number(argv[0]).number();
    long long len = argc > 1 ? intArg(argv[1]) : 10;
    long long dec = argc > 2 ? std::min(16LL, std::max(0LL, intArg(argv[2]))) : 0;
    char buf[64];
    double f = std::pow(10.0, static_cast<double>(dec));
    double r = std::round(std::fabs(d) * f) / f * (d < 0 ? -1 : 1);
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(dec), r);
    std::string s = buf;
    if (static_cast<long long>(s.size()) > len && dec > 0) {
      // Fewer decimals before giving up, as STR does.
      long long keep = std::max(0LL, len - static_cast<long long>(s.find('.')) - 1);
      std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(keep), r);
      s = buf;
      if (keep == 0 && s.find('.') != std::string::npos) s = s.substr(0, s.find('.'));
    }
    if (static_cast<long long>(s.size()) > len)
      s = std::string(static_cast<size_t>(std::max(0LL, len)), '*');
    else
      s = std::string(static_cast<size_t>(len - static_cast<long long>(s.size())), ' ') + s;
    textResult(ctx, s);
  });
}
FN(fnId) {
  guarded(ctx, argc, argv, [&] { sqlite3_result_int64(ctx, objectIdOf(text(argv[0]))); });
}
FN(fnNewId) {
  thread_local std::mt19937_64 rng{
      std::random_device{}()};  // connections may run on several threads
  char buf[40];
  unsigned long long a = rng(), b = rng();
  std::snprintf(buf, sizeof buf, "%08llX-%04llX-4%03llX-%04llX-%012llX", a >> 32,
                (a >> 16) & 0xFFFF, a & 0xFFF, (b >> 48 & 0x3FFF) | 0x8000, b & 0xFFFFFFFFFFFFULL);
  textResult(ctx, buf);
}
FN(fnHostName) {
  char buf[256] = {0};
  gethostname(buf, sizeof buf - 1);
  textResult(ctx, buf);
}
FN(fnTypeName) {
  guarded(ctx, argc, argv, [&] { textResult(ctx, typeFromDecl(text(argv[0])).name); });
}

// Runs a one-column lookup on the connection inside a function call.
bool lookup(sqlite3* db, const std::string& sql, const std::string& bind,
            std::string* out = nullptr) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_text(st, 1, bind.c_str(), -1, SQLITE_TRANSIENT);
  bool found = sqlite3_step(st) == SQLITE_ROW;
  if (found && out) out->assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return found;
}

// Object name parts of 'dbo.x', '[dbo].[x]', 'tempdb..#x'.
std::string objectName(const std::string& text, bool& temp) {
  // [db.][schema.]name, each part bare, [bracketed] or "quoted".
  std::vector<std::string> parts(1);
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '.') {
      parts.emplace_back();
    } else if (c == '[' || c == '"') {
      char close = c == '[' ? ']' : '"';
      for (++k; k < text.size(); ++k) {
        if (text[k] == close && k + 1 < text.size() && text[k + 1] == close) {
          parts.back() += close;
          ++k;
        } else if (text[k] == close) {
          break;
        } else {
          parts.back() += text[k];
        }
      }
    } else {
      parts.back() += c;
    }
  }
  joinSchema(parts);
  temp = !parts.back().empty() && parts.back()[0] == '#';
  return parts.back();
}

// What a stored CREATE text makes: 'P' a procedure, 'FN' a scalar
// function, 'IF' an inline and 'TF' a multi-statement table-valued one,
// 'TR' a trigger.
std::string routineType(std::string_view definition) {
  size_t at = 0;
  auto word = [&]() {
    while (at < definition.size() && !std::isalpha(static_cast<unsigned char>(definition[at])))
      ++at;
    size_t b = at;
    while (at < definition.size() && std::isalpha(static_cast<unsigned char>(definition[at])))
      ++at;
    return foldCase(std::string(definition.substr(b, at - b)));
  };
  for (int k = 0; k < 4; ++k) {
    std::string w = word();
    if (w == "FUNCTION") break;
    if (w == "TRIGGER") return "TR";
    if (w != "CREATE" && w != "ALTER" && w != "OR") return "P";
  }
  std::vector<Token> toks = lex(definition);
  for (size_t k = 0; k + 1 < toks.size(); ++k) {
    if (!toks[k].isWord("RETURNS")) continue;
    if (toks[k + 1].kind == Tok::Variable) return "TF";
    return toks[k + 1].isWord("TABLE") ? "IF" : "FN";
  }
  return "FN";
}

FN(fnRoutineType) {
  guarded(ctx, argc, argv, [&] { textResult(ctx, routineType(text(argv[0]))); });
}

FN(fnObjectId) {
  guarded(ctx, argc, argv, [&] {
    bool temp = false;
    std::string name = objectName(text(argv[0]), temp);
    std::string type = argc > 1 ? foldCase(trimRight(text(argv[1]))) : "";
    sqlite3* db = sqlite3_context_db_handle(ctx);
    std::string routine;
    bool tables = type.empty() || type == "U" || type == "V";
    bool found =
        temp ? lookup(db,
                      "SELECT 1 FROM sqlite_temp_master WHERE type='table' AND name = ?1 COLLATE "
                      "TSQL",
                      name)
             : (tables &&
                lookup(db,
                       std::string("SELECT 1 FROM main.sqlite_master WHERE type IN (") +
                           (type == "U"   ? "'table'"
                            : type == "V" ? "'view'"
                                          : "'table','view'") +
                           ") AND name = ?1 COLLATE TSQL",
                       name)) ||
                   (type != "U" && type != "V" &&
                    lookup(db,
                           std::string("SELECT definition FROM main.") + kProcTable +
                               " WHERE name = ?1",
                           name, &routine) &&
                    (type.empty() || routineType(routine) == type ||
                     (type == "PC" && routineType(routine) == "P")));
    if (found)
      sqlite3_result_int64(ctx, objectIdOf(name));
    else
      sqlite3_result_null(ctx);
  });
}

FN(fnObjectProperty) {
  guarded(ctx, argc, argv, [&] {
    long long id = number(argv[0]).i;
    std::string prop = foldCase(text(argv[1]));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    std::string sql =
        std::string(
            "SELECT name, type FROM main.sqlite_master WHERE type IN ('table','view') "
            "UNION ALL SELECT name, 'procedure' FROM main.") +
        kProcTable;
    sqlite3_stmt* st = nullptr;
    std::string type, found;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        std::string n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (objectIdOf(n) == id) {
          found = n;
          type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
          break;
        }
      }
      sqlite3_finalize(st);
    }
    if (type.empty()) return sqlite3_result_null(ctx);
    if (prop == "ISUSERTABLE" || prop == "ISTABLE") return sqlite3_result_int(ctx, type == "table");
    if (prop == "ISVIEW") return sqlite3_result_int(ctx, type == "view");
    if (prop == "ISPROCEDURE") return sqlite3_result_int(ctx, type == "procedure");
    if (prop == "EXECISTRIGGERDISABLED") {
      int disabled = type == "procedure" ? triggerDisabled(db, found) : -1;
      if (disabled >= 0) return sqlite3_result_int(ctx, disabled);
    }
    sqlite3_result_null(ctx);
  });
}

FN(fnColLength) {
  guarded(ctx, argc, argv, [&] {
    bool temp = false;
    std::string table = objectName(text(argv[0]), temp);
    std::string column = text(argv[1]);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    std::string decl;
    std::string sql = "SELECT type FROM pragma_table_info(" + quoteText(table) + ", " +
                      quoteText(temp ? "temp" : "main") + ") WHERE name = ?1 COLLATE TSQL";
    if (!lookup(db, sql, column, &decl)) return sqlite3_result_null(ctx);
    SqlType t = typeFromDecl(decl);
    int n = t.kind == Kind::Text || t.kind == Kind::Binary ? (t.length < 0 ? -1 : t.length)
            : t.kind == Kind::Int                          ? 4
            : t.kind == Kind::Bit                          ? 1
                                                           : 8;
    if (t.kind == Kind::Text && (t.name == "nchar" || t.name == "nvarchar") && n > 0) n *= 2;
    sqlite3_result_int(ctx, n);
  });
}

// T-SQL LIKE in place of SQLite's: [sets], case and trailing blanks ignored.
FN(fnLike) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  int escape = -1;
  if (argc > 2) {
    std::string e = text(argv[2]);
    if (!e.empty()) escape = static_cast<unsigned char>(e[0]);
  }
  sqlite3_result_int(ctx, likeMatch(text(argv[1]), text(argv[0]), escape) ? 1 : 0);
}

int collateTsql(void*, int na, const void* a, int nb, const void* b) {
  return collate(std::string_view(static_cast<const char*>(a), na),
                 std::string_view(static_cast<const char*>(b), nb));
}

// Byte for byte, trailing blanks aside (Latin1_General_BIN, *_CS_AS).
int collateBinary(void*, int na, const void* a, int nb, const void* b) {
  std::string_view x = trimRight(std::string_view(static_cast<const char*>(a), na));
  std::string_view y = trimRight(std::string_view(static_cast<const char*>(b), nb));
  int c = x.compare(y);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

#undef FN

constexpr Registration kTextFunctions[] = {
    {"hr_len", 1, fnLen, true},
    {"hr_datalength", 1, fnDataLength, true},
    {"hr_ltrim", 1, fnLtrim, true},
    {"hr_rtrim", 1, fnRtrim, true},
    {"hr_trim", 1, fnTrim, true},
    {"hr_upper", 1, fnUpper, true},
    {"hr_lower", 1, fnLower, true},
    {"hr_substring", 3, fnSubstring, true},
    {"hr_left", 2, fnLeft, true},
    {"hr_right", 2, fnRight, true},
    {"hr_replace", 3, fnReplace, true},
    {"hr_binconcat", 2, fnBinConcat, true},
    {"hr_replicate", 2, fnReplicate, true},
    {"hr_reverse", 1, fnReverse, true},
    {"hr_concat", -1, fnConcat, true},
    {"hr_concat_ws", -1, fnConcatWs, true},
    {"hr_stuff", 4, fnStuff, true},
    {"hr_quotename", 1, fnQuoteName, true},
    {"hr_quotename", 2, fnQuoteName, true},
    {"hr_xmltext", 1, fnXmlText, true},
    {"hr_tablename", 1, fnTableName, true},
    {"hr_charindex", 2, fnCharIndex, true},
    {"hr_charindex", 3, fnCharIndex, true},
    {"hr_patindex", 2, fnPatIndex, true},
    {"hr_str", 1, fnStr, true},
    {"hr_str", 2, fnStr, true},
    {"hr_str", 3, fnStr, true},
    {"hr_id", 1, fnId, true},
    {"hr_newid", 0, fnNewId, false},
    {"hr_host_name", 0, fnHostName, false},
    {"hr_typename", 1, fnTypeName, true},
    {"hr_object_id", 1, fnObjectId, false},
    {"hr_object_id", 2, fnObjectId, false},
    {"hr_routinetype", 1, fnRoutineType, true},
    {"hr_objectproperty", 2, fnObjectProperty, false},
    {"hr_col_length", 2, fnColLength, false},
};

// SQLite's own LIKE, replaced: any statement may use it without naming
// one of the engine's functions.
constexpr Registration kReplacedBuiltIns[] = {
    {"like", 2, fnLike, true},
    {"like", 3, fnLike, true},
};

int registerAll(sqlite3* db, const Registration* begin, const Registration* end) {
  for (const Registration* r = begin; r != end; ++r) {
    int flags = SQLITE_UTF8 | (r->deterministic ? SQLITE_DETERMINISTIC : 0);
    int rc = sqlite3_create_function(db, r->name, r->args, flags, nullptr, r->fn, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace

int registerCollationsAndLike(sqlite3* db) {
  int rc = sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, collateTsql);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_collation(db, "TSQL_BIN", SQLITE_UTF8, nullptr, collateBinary);
  if (rc != SQLITE_OK) return rc;
  return registerAll(db, std::begin(kReplacedBuiltIns), std::end(kReplacedBuiltIns));
}

int registerTextFunctions(sqlite3* db) {
  return registerAll(db, std::begin(kTextFunctions), std::end(kTextFunctions));
}

}  // namespace hr::db::tsql::fnsupport
