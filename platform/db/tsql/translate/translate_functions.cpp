// The registry of T-SQL functions: each name maps to the SQLite text that
// keeps its meaning and to the static type of its result.
#include <cctype>
#include <functional>
#include <map>

#include "platform/db/tsql/translate/identity_seed.h"
#include "platform/db/tsql/values/binary.h"
#include "platform/db/tsql/values/decimal.h"
#include "platform/db/tsql/check/body_check.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/parser.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

// A numeric or money value as the text SQL Server makes of it (its scale,
// money with two places); other values unchanged.
std::string decimalAsText(const SqlType& t, const std::string& sql) {
  if (t.kind != Kind::Decimal && t.kind != Kind::Money) return sql;
  return "hr_cast(" + sql + "," + std::to_string(kindCode(SqlType::text())) + "," +
         std::to_string(t.kind == Kind::Money ? 102 : 100 + t.scale) + ",0," +
         std::to_string(kindCode(t)) + ")";
}

struct FunctionRegistry {
  struct Call {
    Translator& t;
    Expr& e;
    std::vector<std::string> a;  // emitted arguments
    Expr& arg(size_t k) { return *e.args[k]; }
    const SqlType& type(size_t k) { return e.args[k]->type; }
  };
  using Emit = std::function<std::string(Call&)>;
  struct Entry {
    int minArgs, maxArgs;
    Emit emit;
  };
  std::map<std::string, Entry> entries;

  void add(const char* name, int minArgs, int maxArgs, Emit emit) {
    entries[name] = Entry{minArgs, maxArgs, std::move(emit)};
  }

  static std::string join(const std::vector<std::string>& a) {
    std::string out;
    for (size_t k = 0; k < a.size(); ++k) out += (k ? "," : "") + a[k];
    return out;
  }

  // fn(args) with a fixed result type
  static Emit simple(const char* fn, Kind result) {
    return [fn, result](Call& c) {
      c.e.type = SqlType::of(result);
      return std::string(fn) + "(" + join(c.a) + ")";
    };
  }
  // fn(part, ...) where the first argument is a date part word
  // A date or time argument is read as it is stored; anything else as a
  // datetime (or `as`).
  static std::string dateArgument(Call& c, size_t k, const SqlType& as = SqlType::dateTime()) {
    Kind kind = c.type(k).kind;
    if (kind == Kind::DateTime || kind == Kind::Date || kind == Kind::Time) return c.a[k];
    return c.t.coerceTo(c.arg(k), c.a[k], as);
  }

  static Emit datePartCall(const char* fn, Kind result, bool lastIsDate) {
    return [fn, result, lastIsDate](Call& c) {
      Expr& w = c.arg(0);
      auto part = datePartFromName(w.op);
      if (!part) {
        throw DbError(155, "'" + w.op + "' is not a recognized " + std::string(fn + 3) +
                               " option." + at(w.pos));
      }
      std::string out = std::string(fn) + "('" + datePartName(*part) + "'";
      for (size_t k = 1; k < c.a.size(); ++k) {
        std::string x = c.a[k];
        bool dateArg = lastIsDate ? k == c.a.size() - 1 : k >= 1;
        if (dateArg) x = dateArgument(c, k);
        out += "," + x;
      }
      c.e.type = SqlType::of(result);
      if (std::string_view(fn) == "hr_dateadd") {
        // DATEADD gives a value of its date's type; text is datetime.
        const SqlType& d = c.type(c.a.size() - 1);
        if (d.kind == Kind::DateTime || d.kind == Kind::Time || d.kind == Kind::Date) c.e.type = d;
        int code = dateTypeCode(c.e.type);
        out += "," + std::to_string(code);
      }
      return out + ")";
    };
  }

  FunctionRegistry() {
    add("ISNULL", 2, 2, [](Call& c) {
      SqlType t = c.type(0).known() ? c.type(0) : c.type(1);
      c.e.type = t;
      std::string b = c.t.coerceTo(c.arg(1), c.a[1], t);
      if (t.isText() && t.length > 0 && c.arg(1).kind == ExprKind::Literal &&
          c.arg(1).value.k == SqlValue::K::Text) {
        b = c.t.literal(coerce(c.arg(1).value, t));
      } else if (t.isText() && t.length > 0 && c.arg(1).kind != ExprKind::Literal) {
        // The replacement takes the first argument's type, length included.
        b = "hr_cast(" + b + "," + std::to_string(kindCode(t)) + ",0," +
            std::to_string(t.isFixedText() ? -t.length : t.length) + "," +
            std::to_string(kindCode(c.type(1))) + ")";
      }
      return "ifnull(" + c.a[0] + "," + b + ")";
    });
    add("COALESCE", 1, 64, [](Call& c) {
      SqlType t;
      for (size_t k = 0; k < c.a.size(); ++k) t = t.known() ? commonType(t, c.type(k)) : c.type(k);
      c.e.type = t;
      if (c.a.size() == 1) return c.a[0];
      std::vector<std::string> x;
      for (size_t k = 0; k < c.a.size(); ++k)
        x.push_back(t.isText() ? c.a[k] : c.t.coerceTo(c.arg(k), c.a[k], t));
      return "coalesce(" + join(x) + ")";
    });
    add("NULLIF", 2, 2, [](Call& c) {
      c.e.type = c.type(0);
      std::string b = c.t.coerceTo(c.arg(1), c.a[1], c.type(0));
      if (c.type(0).isText() || !c.type(0).known()) b += " COLLATE TSQL";
      return "CASE WHEN " + c.a[0] + " = " + b + " THEN NULL ELSE " + c.a[0] + " END";
    });
    auto now = [](Call& c) {
      c.e.type = SqlType::dateTime();
      return std::string("hr_getdate()");
    };
    add("GETDATE", 0, 0, now);
    add("SYSDATETIME", 0, 0, now);
    add("GETUTCDATE", 0, 0, [](Call& c) {
      c.e.type = SqlType::dateTime();
      return std::string("hr_getutcdate()");
    });
    add("LEN", 1, 1, simple("hr_len", Kind::Int));
    add("DATALENGTH", 1, 1, [](Call& c) {
      c.e.type = SqlType::integer();
      // A number or date takes the bytes of its type, whatever its value.
      int size = storageSize(c.type(0));
      if (size > 0)
        return "CASE WHEN " + c.a[0] + " IS NULL THEN NULL ELSE " + std::to_string(size) + " END";
      return "hr_datalength(" + c.a[0] + ")";
    });
    auto textFn = [](const char* fn) {
      return [fn](Call& c) {
        c.e.type = SqlType::text();
        return std::string(fn) + "(" + join(c.a) + ")";
      };
    };
    add("LTRIM", 1, 1, textFn("hr_ltrim"));
    add("RTRIM", 1, 1, textFn("hr_rtrim"));
    add("TRIM", 1, 1, textFn("hr_trim"));
    add("UPPER", 1, 1, textFn("hr_upper"));
    add("LOWER", 1, 1, textFn("hr_lower"));
    add("SUBSTRING", 3, 3, [](Call& c) {
      // SQL Server cuts only text and binary: a number or date is 8116.
      if (c.type(0).isNumeric() || c.type(0).isTemporal()) {
        throw DbError(8116, "Argument data type " + c.type(0).name +
                                " is invalid for argument 1 of substring function." +
                                at(c.e.pos));
      }
      // SUBSTRING of binary is binary, cut in bytes.
      c.e.type = c.type(0).kind == Kind::Binary ? SqlType::of(Kind::Binary) : SqlType::text();
      return "hr_substring(" + join(c.a) + ")";
    });
    add("LEFT", 2, 2, textFn("hr_left"));
    add("RIGHT", 2, 2, textFn("hr_right"));
    add("REPLACE", 3, 3, textFn("hr_replace"));
    add("REPLICATE", 2, 2, textFn("hr_replicate"));
    add("REVERSE", 1, 1, textFn("hr_reverse"));
    add("STR", 1, 3, textFn("hr_str"));
    // numeric and money keep their places when they become text.
    auto concatFn = [](const char* fn) {
      return [fn](Call& c) {
        c.e.type = SqlType::text();
        std::vector<std::string> x = c.a;
        for (size_t k = 0; k < x.size(); ++k) x[k] = decimalAsText(c.type(k), x[k]);
        return std::string(fn) + "(" + join(x) + ")";
      };
    };
    add("CONCAT", 2, 64, concatFn("hr_concat"));
    add("CONCAT_WS", 3, 64, concatFn("hr_concat_ws"));
    add("STUFF", 4, 4, textFn("hr_stuff"));
    add("QUOTENAME", 1, 2, textFn("hr_quotename"));
    add("CHOOSE", 2, 64, [](Call& c) {
      SqlType t;
      for (size_t k = 1; k < c.a.size(); ++k) t = t.known() ? commonType(t, c.type(k)) : c.type(k);
      c.e.type = t;
      // The index is converted to int: CHOOSE(2.7, ...) and CHOOSE('2', ...) pick the second.
      std::string out = "CASE " + c.t.coerceTo(c.arg(0), c.a[0], SqlType::integer());
      for (size_t k = 1; k < c.a.size(); ++k) {
        std::string v = t.isText() || !t.known() ? c.a[k] : c.t.coerceTo(c.arg(k), c.a[k], t);
        out += " WHEN " + std::to_string(k) + " THEN " + v;
      }
      return out + " END";
    });
    add("IDENT_CURRENT", 1, 1, [](Call& c) {
      // The last identity given in a table: SQLite keeps it per table.
      c.e.type = SqlType::of(Kind::Decimal);
      c.e.type.precision = 38;
      // A table whose IDENTITY has handed out nothing yet (or since
      // TRUNCATE) gives its seed: its counter stands at seed - 1.
      std::string name = "hr_tablename(" + c.a[0] + ")";
      std::string seed = identitySeedSql(name);
      return "coalesce(max((SELECT seq FROM sqlite_sequence WHERE name = " + name +
             " COLLATE TSQL), coalesce(" + seed + ", 1)), " + seed + ")";
    });
    add("IDENT_SEED", 1, 1, [](Call& c) {
      c.e.type = SqlType::of(Kind::Decimal);
      c.e.type.precision = 38;
      return identitySeedSql("hr_tablename(" + c.a[0] + ")");
    });
    add("IDENT_INCR", 1, 1, [](Call& c) {
      // Every IDENTITY column counts by 1 (identity_seed.h).
      c.e.type = SqlType::of(Kind::Decimal);
      c.e.type.precision = 38;
      return "(SELECT 1 WHERE " + identitySeedSql("hr_tablename(" + c.a[0] + ")") + " IS NOT NULL)";
    });
    add("SPACE", 1, 1, [](Call& c) {
      c.e.type = SqlType::text();
      return "hr_replicate(' '," + c.a[0] + ")";
    });
    add("CHAR", 1, 1, textFn("char"));
    add("NCHAR", 1, 1, textFn("char"));
    add("ASCII", 1, 1, simple("unicode", Kind::Int));
    add("UNICODE", 1, 1, simple("unicode", Kind::Int));
    add("CHARINDEX", 2, 3, simple("hr_charindex", Kind::Int));
    add("PATINDEX", 2, 2, simple("hr_patindex", Kind::Int));
    auto part = [](const char* p) {
      return [p](Call& c) {
        c.e.type = SqlType::integer();
        return std::string("hr_datepart('") + p + "'," + dateArgument(c, 0) + ")";
      };
    };
    add("YEAR", 1, 1, part("year"));
    add("MONTH", 1, 1, part("month"));
    add("DAY", 1, 1, part("day"));
    add("DATEADD", 3, 3, datePartCall("hr_dateadd", Kind::DateTime, true));
    add("DATEDIFF", 3, 3, datePartCall("hr_datediff", Kind::Int, false));
    add("DATEPART", 2, 2, datePartCall("hr_datepart", Kind::Int, true));
    add("DATENAME", 2, 2, datePartCall("hr_datename", Kind::Text, true));
    add("ISDATE", 1, 1, simple("hr_isdate", Kind::Int));
    add("IIF", 3, 3, [](Call& c) {
      SqlType t = c.type(1).known() ? commonType(c.type(1), c.type(2)) : c.type(2);
      c.e.type = t;
      std::string a = t.isText() ? c.a[1] : c.t.coerceTo(c.arg(1), c.a[1], t);
      std::string b = t.isText() ? c.a[2] : c.t.coerceTo(c.arg(2), c.a[2], t);
      return "CASE WHEN " + c.a[0] + " THEN " + a + " ELSE " + b + " END";
    });
    add("DATEFROMPARTS", 3, 3, simple("hr_datefromparts", Kind::Date));
    add("EOMONTH", 1, 2, [](Call& c) {
      c.e.type = SqlType::of(Kind::Date);
      std::string d = dateArgument(c, 0, SqlType::of(Kind::Date));
      return "hr_eomonth(" + d + (c.a.size() > 1 ? "," + c.a[1] : std::string(",0")) + ")";
    });
    add("ISNUMERIC", 1, 1, simple("hr_isnumeric", Kind::Int));
    // A decimal that may be wide keeps its exact value.
    auto exact = [](Call& c, const char* fn) {
      return c.t.mayBeWide(c.arg(0)) ? std::string("hr_dfn('") + fn + "'," + c.a[0] + ")"
                                     : std::string();
    };
    add("ABS", 1, 1, [exact](Call& c) {
      c.e.type = c.type(0).isNumeric() ? c.type(0) : SqlType::of(Kind::Float);
      if (auto x = exact(c, "ABS"); !x.empty()) return x;
      return "abs(" + c.t.coerceTo(c.arg(0), c.a[0], c.e.type) + ")";
    });
    auto sameNumber = [exact](const char* fn) {
      return [fn, exact](Call& c) {
        c.e.type = c.type(0).isNumeric() ? c.type(0) : SqlType::of(Kind::Float);
        std::string name = std::string(fn).substr(3);
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (name != "POWER") {
          if (auto x = exact(c, name.c_str()); !x.empty()) return x;
        }
        std::vector<std::string> x = c.a;
        x[0] = c.t.coerceTo(c.arg(0), x[0], c.e.type);
        return std::string(fn) + "(" + join(x) + ")";
      };
    };
    add("ROUND", 2, 3, [](Call& c) {
      const SqlType& t = c.type(0);
      if (t.kind == Kind::Decimal || t.kind == Kind::Money) {
        // Exact: the value keeps its type and scale, rounded half away from
        // zero; a result past the type's digits (or money's range) is 8115.
        c.e.type = t;
        SqlType d = asDecimalType(t);
        std::vector<std::string> x = c.a;
        if (x.size() < 3) x.push_back("0");
        x.push_back(std::to_string(t.kind == Kind::Money ? 0 : d.precision));
        x.push_back(std::to_string(d.scale));
        return "hr_dround(" + join(x) + ")";
      }
      c.e.type = t.isNumeric() ? t : SqlType::of(Kind::Float);
      std::vector<std::string> x = c.a;
      x[0] = c.t.coerceTo(c.arg(0), x[0], c.e.type);
      return "hr_round(" + join(x) + ")";
    });
    add("FLOOR", 1, 1, sameNumber("hr_floor"));
    add("CEILING", 1, 1, sameNumber("hr_ceiling"));
    add("SIGN", 1, 1, sameNumber("hr_sign"));
    add("POWER", 2, 2, sameNumber("hr_power"));
    add("SQRT", 1, 1, simple("hr_sqrt", Kind::Float));
    add("OBJECT_ID", 1, 2, [](Call& c) {
      c.e.type = SqlType::integer();
      return "hr_object_id(" + join(c.a) + ")";
    });
    add("TYPE_ID", 1, 1, [](Call& c) {
      c.e.type = SqlType::integer();
      return c.t.typeIdSql(c.a[0]);
    });
    add("OBJECTPROPERTY", 2, 2, simple("hr_objectproperty", Kind::Int));
    add("CURSOR_STATUS", 2, 2, simple("hr_cursor_status", Kind::Int));
    add("COL_LENGTH", 2, 2, simple("hr_col_length", Kind::Int));
    add("DB_NAME", 0, 1, [](Call& c) {
      c.e.type = SqlType::text();
      return quoteText(c.t.catalog_.database());
    });
    auto user = [](Call& c) {
      c.e.type = SqlType::text();
      return std::string("'dbo'");
    };
    add("USER_NAME", 0, 1, user);
    add("SUSER_SNAME", 0, 1, user);
    add("SUSER_NAME", 0, 1, user);
    add("HOST_NAME", 0, 0, simple("hr_host_name", Kind::Text));
    add("SCOPE_IDENTITY", 0, 0, simple("last_insert_rowid", Kind::Int));
    // In a trigger: whether its statement set a column, and the mask of them.
    add("UPDATE", 1, 1, simple("hr_trigger_updated", Kind::Bit));
    add("COLUMNS_UPDATED", 0, 0, simple("hr_columns_updated", Kind::Binary));
    add("NEWID", 0, 0, simple("hr_newid", Kind::Text));
    auto pseudo = [](const char* var, Kind k) {
      return [var, k](Call& c) {
        Expr v;
        v.kind = ExprKind::Variable;
        v.op = var;
        v.pos = c.e.pos;
        std::string sql = c.t.variable(v);
        c.e.type = SqlType::of(k);
        return sql;
      };
    };
    add("ERROR_MESSAGE", 0, 0, pseudo("@@ERROR_MESSAGE", Kind::Text));
    add("ERROR_NUMBER", 0, 0, pseudo("@@ERROR_NUMBER", Kind::Int));
    add("ERROR_SEVERITY", 0, 0, pseudo("@@ERROR_SEVERITY", Kind::Int));
    add("ERROR_STATE", 0, 0, pseudo("@@ERROR_STATE", Kind::Int));
    add("ERROR_LINE", 0, 0, pseudo("@@ERROR_LINE", Kind::Int));
    add("ERROR_PROCEDURE", 0, 0, pseudo("@@ERROR_PROCEDURE", Kind::Text));
    add("XACT_STATE", 0, 0, pseudo("@@XACT_STATE", Kind::Int));
    addServerFunctions(textFn);
  }

  // SQL Server 2012-2017's built-ins and their kin (functions/functions_server.cpp,
  // functions/format.cpp).
  template <class TextFn>
  void addServerFunctions(TextFn textFn) {
    auto nvarchar = [](int length) {
      SqlType t = *typeFromName("nvarchar");
      t.length = length;
      return t;
    };
    add("SQUARE", 1, 1, simple("hr_square", Kind::Float));
    add("TRANSLATE", 3, 3, textFn("hr_translate"));
    add("TRIM FROM", 2, 2, [](Call& c) {  // TRIM(characters FROM text)
      c.e.type = SqlType::text();
      return "hr_trim_chars(" + c.a[1] + "," + c.a[0] + ")";
    });
    add("STRING_ESCAPE", 2, 2, [nvarchar](Call& c) {
      c.e.type = nvarchar(-1);
      return "hr_string_escape(" + join(c.a) + ")";
    });
    auto typed = [](const char* fn, const char* type) {
      return [fn, type](Call& c) {
        c.e.type = *typeFromName(type);
        return std::string(fn) + "(" + join(c.a) + ")";
      };
    };
    add("DATETIMEFROMPARTS", 7, 7, typed("hr_datetimefromparts", "datetime"));
    add("SMALLDATETIMEFROMPARTS", 5, 5, typed("hr_smalldatetimefromparts", "smalldatetime"));
    add("DATETIME2FROMPARTS", 8, 8, typed("hr_datetime2fromparts", "datetime2"));
    add("TIMEFROMPARTS", 5, 5, typed("hr_timefromparts", "time"));
    add("DATETIMEOFFSETFROMPARTS", 10, 10, [](Call& c) -> std::string {
      unsupported("DATETIMEOFFSETFROMPARTS (the engine has no datetimeoffset type)", c.e.pos);
    });
    add("CHECKSUM", 1, 64, [](Call& c) {
      c.e.type = SqlType::integer();
      std::vector<std::string> x = c.a;
      // A decimal hashes by its value, whatever form it is kept in.
      for (size_t k = 0; k < x.size(); ++k)
        if (c.t.mayBeWide(c.arg(k))) x[k] = decimalAsText(c.type(k), x[k]);
      return "hr_checksum(" + join(x) + ")";
    });
    add("HASHBYTES", 2, 2, [](Call& c) {
      c.e.type = *typeFromName("varbinary");
      c.e.type.length = 8000;
      const SqlType& t = c.type(1);
      std::string input = c.a[1], form = "2";
      if (t.isText() || !t.known())
        form = t.name == "nvarchar" || t.name == "nchar" || t.name == "ntext" ? "1" : "0";
      else if (t.kind != Kind::Binary)
        input = c.t.coerceTo(c.arg(1), input, *typeFromName("varbinary"));
      return "hr_hashbytes(" + c.a[0] + "," + input + "," + form + ")";
    });
    add("RAND", 0, 1, [](Call& c) {
      // Without a seed, one value per reference and statement, as SQL
      // Server's: a subquery SQLite runs once.
      c.e.type = SqlType::of(Kind::Float);
      return c.a.empty() ? std::string("(SELECT hr_rand())") : "hr_rand(" + c.a[0] + ")";
    });
    add("APP_NAME", 0, 0, [nvarchar](Call& c) {
      c.e.type = nvarchar(128);
      return std::string("hr_app_name()");
    });
    add("FORMAT", 2, 3, [nvarchar](Call& c) {
      SqlType t = c.type(0);
      bool accepted = t.isNumeric() && t.kind != Kind::Bit;
      accepted = accepted || t.kind == Kind::DateTime || t.kind == Kind::Date || t.kind == Kind::Time;
      if (t.known() && !accepted) {
        throw DbError(8116, "Argument data type " + (t.name.empty() ? "varchar" : t.name) +
                                " is invalid for argument 1 of format function." + at(c.e.pos));
      }
      if (!t.known()) t = SqlType::of(Kind::Float);
      std::string name = t.name.empty() ? SqlType::of(t.kind).name : t.name;
      int scale = t.kind == Kind::Money ? 4 : t.kind == Kind::Decimal ? t.scale : 0;
      c.e.type = nvarchar(4000);
      std::string out = "hr_format(" + c.a[0] + "," + c.a[1] + "," + quoteText(name) + "," +
                        std::to_string(scale);
      return out + (c.a.size() > 2 ? "," + c.a[2] : std::string()) + ")";
    });
    add("WAITFOR DELAY", 1, 1, [](Call& c) {
      c.e.type = SqlType::of(Kind::Null);
      return "hr_waitfor(" + c.a[0] + ")";
    });
  }
};

namespace {

const FunctionRegistry& registry() {
  static const FunctionRegistry r;
  return r;
}

bool isAggregateName(const std::string& fn) {
  return fn == "COUNT" || fn == "COUNT_BIG" || fn == "SUM" || fn == "AVG" || fn == "MIN" ||
         fn == "MAX" || fn == "STRING_AGG";
}

}  // namespace

bool isBuiltinFunction(const std::string& name) {
  return isAggregateName(name) || name == "GROUPING" || registry().entries.count(name) > 0;
}

bool isWindowFunction(const std::string& fn) {
  return fn == "ROW_NUMBER" || fn == "RANK" || fn == "DENSE_RANK" || fn == "LAG" ||
         fn == "LEAD" || fn == "FIRST_VALUE" || fn == "LAST_VALUE" || fn == "NTILE" ||
         (isAggregateName(fn) && fn != "STRING_AGG");
}

std::string Translator::aggregate(Expr& e, const std::string& fn) {
  bool countStar = e.star && (fn == "COUNT" || fn == "COUNT_BIG");
  if (countStar) {
    e.type = SqlType::integer();
    return "count(*)";
  }
  if (e.star || e.args.size() != 1) {
    throw DbError(174, "The " + fn + " function requires 1 argument(s)." + at(e.pos));
  }
  ++aggregateDepth_;
  std::string x;
  try {
    x = expr(*e.args[0]);
  } catch (...) {
    --aggregateDepth_;
    throw;
  }
  --aggregateDepth_;
  const SqlType& t = e.args[0]->type;
  std::string d = e.distinct ? "DISTINCT " : "";
  if (fn == "COUNT" || fn == "COUNT_BIG") {
    e.type = SqlType::integer();
    if (e.distinct && t.isText()) x += " COLLATE TSQL";
    return "count(" + d + x + ")";
  }
  if (fn == "MIN" || fn == "MAX") {
    e.type = t;
    // SQLite would rank a wide decimal's blob above every number.
    if (mayBeWide(*e.args[0])) {
      if (e.window) return (fn == "MIN" ? "hr_dwmin(" : "hr_dwmax(") + x + ")";
      return (fn == "MIN" ? "hr_dmin(" : "hr_dmax(") + d + x + ")";
    }
    if (t.isText()) x += " COLLATE TSQL";
    return (fn == "MIN" ? "min(" : "max(") + d + x + ")";
  }
  if ((fn == "SUM" || fn == "AVG") && (t.isText() || t.isTemporal() || t.kind == Kind::Bit ||
                                       t.kind == Kind::Binary)) {
    // SQL Server adds and averages numbers only.
    throw DbError(8117, "Operand data type " + t.name + " is invalid for " +
                            (fn == "SUM" ? "sum" : "avg") + " operator." + at(e.pos));
  }
  SqlType n = t.isNumeric() ? t : SqlType::of(Kind::Float);
  if (n.kind == Kind::Bit) n = SqlType::integer();
  x = coerceTo(*e.args[0], x, n);
  e.type = n;
  if (n.kind == Kind::Decimal || n.kind == Kind::Money) {
    // Exact sums: SUM of numeric(p,s) is numeric(38,s), AVG numeric(38,max(6,s)).
    bool money = n.kind == Kind::Money;
    if (!money) e.type.precision = 38;
    if (fn == "SUM") return "hr_dsum(" + d + x + ")";
    if (fn == "AVG") {
      if (money) return "hr_cast(hr_davg(" + d + x + ")," + std::to_string(kindCode(n)) + ",4,0," +
               std::to_string(kindCode(SqlType::of(Kind::Decimal))) + ")";
      e.type.scale = std::max(6, n.scale);
      return "hr_davg(" + d + x + ")";
    }
  }
  if (fn == "SUM" && n.kind == Kind::Int) {
    // SUM of tinyint, smallint and int is int, of bigint bigint; past its
    // range it is 8115.
    e.type = n.name == "bigint" ? n : SqlType::integer();
    if (e.window) return "sum(" + d + x + ")";  // window() checks the range
    return "hr_iop(sum(" + d + x + "),'+" + std::to_string(integerTypeCode(e.type)) + "',0)";
  }
  if (fn == "SUM") return "sum(" + d + x + ")";
  if (fn == "AVG") {
    // The average of whole numbers is a whole number in T-SQL, their sum
    // taken in int (bigint for bigint), so a sum past it is 8115.
    if (n.kind == Kind::Int && !e.window) {
      e.type = n.name == "bigint" ? n : SqlType::integer();
      std::string code = std::to_string(integerTypeCode(e.type));
      return "hr_iop(sum(" + d + x + "),'+" + code + "',0,'/" + code + "',count(" + d + x + "))";
    }
    if (n.kind == Kind::Int) return "CAST(avg(" + d + x + ") AS INTEGER)";
    return "avg(" + d + x + ")";
  }
  e.type = SqlType::of(Kind::Float);
  if (fn == "STDEV" || fn == "VAR") unsupported("aggregate " + fn, e.pos);
  return "NULL";
}

std::string Translator::window(Expr& e) {
  const std::string& fn = e.op;
  std::string frame = windowFrameSql(e);
  std::string call;
  if (fn == "ROW_NUMBER" || fn == "RANK" || fn == "DENSE_RANK") {
    if (!e.args.empty())
      throw DbError(174, "The " + fn + " function takes no arguments." + at(e.pos));
    if (e.windowOrder.empty()) {
      throw DbError(
          4112, "The function '" + fn + "' must have an OVER clause with ORDER BY." + at(e.pos));
    }
    call = fn == "ROW_NUMBER" ? "row_number()" : fn == "RANK" ? "rank()" : "dense_rank()";
    e.type = SqlType::integer();
  } else if (fn == "COUNT" || fn == "COUNT_BIG" || fn == "SUM" || fn == "AVG" || fn == "MIN" ||
             fn == "MAX") {
    call = aggregate(e, fn);
  } else if (fn == "LAG" || fn == "LEAD" || fn == "FIRST_VALUE" || fn == "LAST_VALUE" ||
             fn == "NTILE") {
    bool offsetFn = fn == "LAG" || fn == "LEAD";
    size_t most = offsetFn ? 3 : 1;
    if (e.args.empty() || e.args.size() > most) {
      throw DbError(174, "The " + fn + " function requires " + (offsetFn ? "1 to 3" : "1") +
                             " argument(s)." + at(e.pos));
    }
    if (e.windowOrder.empty()) {
      throw DbError(
          4112, "The function '" + fn + "' must have an OVER clause with ORDER BY." + at(e.pos));
    }
    std::vector<std::string> a;
    for (ExprPtr& x : e.args) a.push_back(expr(*x));
    e.type = fn == "NTILE" ? SqlType::integer() : e.args[0]->type;
    if (offsetFn && a.size() == 3) a[2] = coerceTo(*e.args[2], a[2], e.type);
    std::string lower = fn == "LAG" ? "lag" : fn == "LEAD" ? "lead" : fn == "NTILE" ? "ntile"
                        : fn == "FIRST_VALUE" ? "first_value" : "last_value";
    call = lower + "(" + FunctionRegistry::join(a) + ")";
  } else {
    unsupported("window function " + fn, e.pos);
  }
  SqlType result = e.type;
  InlineLiterals inlined(*this);
  std::string over = " OVER (";
  if (!e.partitionBy.empty()) {
    over += "PARTITION BY ";
    for (size_t k = 0; k < e.partitionBy.size(); ++k) {
      std::string p = expr(*e.partitionBy[k]);
      if (e.partitionBy[k]->type.isText()) p += " COLLATE TSQL";
      over += (k ? ", " : "") + p;
    }
  }
  if (!e.windowOrder.empty()) {
    over += e.partitionBy.empty() ? "ORDER BY " : " ORDER BY ";
    for (size_t k = 0; k < e.windowOrder.size(); ++k) {
      std::string o = expr(*e.windowOrder[k]);
      if (e.windowOrder[k]->type.isText()) o += " COLLATE TSQL";
      if (mayBeWide(*e.windowOrder[k])) o = "hr_dkey(" + o + ")";
      over += (k ? ", " : "") + o + (e.windowDesc[k] ? " DESC" : "");
    }
  }
  over += frame;
  e.type = result;
  if (fn == "SUM" && result.kind == Kind::Int)
    return "hr_iop(" + call + over + "),'+" + std::to_string(integerTypeCode(result)) + "',0)";
  // AVG of whole numbers: the window goes inside the conversion.
  const std::string wholeAvg = " AS INTEGER)";
  if (call.rfind("CAST(", 0) == 0 && call.ends_with(wholeAvg))
    return call.substr(0, call.size() - wholeAvg.size()) + over + ")" + wholeAvg;
  return call + over + ")";
}

std::string Translator::function(Expr& e) {
  const FunctionRegistry& registry = tsql::registry();
  const std::string& fn = e.op;
  if (e.window) return window(e);
  if (fn == "COUNT" || fn == "COUNT_BIG" || fn == "SUM" || fn == "AVG" || fn == "MIN" ||
      fn == "MAX" || fn == "STDEV" || fn == "VAR") {
    return aggregate(e, fn);
  }
  if (fn == "GROUPING") {
    if (e.args.size() != 1)
      throw DbError(174, "The GROUPING function requires 1 argument(s)." + at(e.pos));
    bool nulled = false;
    for (const Expr* g : nulledGroups_) nulled = nulled || g == e.args[0].get();
    if (!nulled) {
      int saved = aggregateDepth_;
      aggregateDepth_ = 0;
      nulled = nulledByGrouping(*e.args[0]);
      aggregateDepth_ = saved;
    }
    e.type = SqlType::integer();
    e.type.name = "tinyint";
    return nulled ? "1" : "0";
  }
  if (fn == "STRING_AGG") {
    if (e.args.size() != 2)
      throw DbError(174, "The STRING_AGG function requires 2 argument(s)." + at(e.pos));
    std::string v = expr(*e.args[0]), sep = expr(*e.args[1]);
    long long desc = 0;
    std::string keys;
    for (size_t k = 0; k < e.windowOrder.size() && k < 62; ++k) {
      keys += "," + expr(*e.windowOrder[k]);
      if (e.windowDesc[k]) desc |= 1LL << k;
    }
    e.type = SqlType::text();
    v = decimalAsText(e.args[0]->type, v);
    return "hr_string_agg(" + v + "," + sep + "," + std::to_string(desc) + keys + ")";
  }
  if (!e.parts.empty()) return userFunction(e);
  auto it = registry.entries.find(fn);
  if (it == registry.entries.end()) {
    throw DbError(195, "'" + fn + "' is not a recognized built-in function name." + at(e.pos));
  }
  int n = static_cast<int>(e.args.size());
  if (e.star || e.distinct || n < it->second.minArgs || n > it->second.maxArgs) {
    throw DbError(174, "The " + fn + " function requires " + std::to_string(it->second.minArgs) +
                           " argument(s)." + at(e.pos));
  }
  FunctionRegistry::Call call{*this, e, {}};
  for (ExprPtr& a : e.args) {
    if (a->kind == ExprKind::DatePartWord) {
      call.a.push_back("");
      continue;
    }
    call.a.push_back(expr(*a));
  }
  return it->second.emit(call);
}

StmtPtr Translator::functionDefinition(const std::vector<std::string>& name, const Pos& pos,
                                       bool table) {
  std::string full;
  for (size_t k = 0; k < name.size(); ++k) full += (k ? "." : "") + name[k];
  std::string text = functionText_ ? functionText_(name.back()) : "";
  StmtPtr def;
  if (!text.empty()) {
    std::shared_ptr<Batch> b = parseBatch(text);
    if (!b->statements.empty() && b->statements[0]->kind == StmtKind::CreateFunction)
      def = b->statements[0];
  }
  if (!def || (def->objectType == "FN") == table) {
    if (table) throw DbError(err::kInvalidObject, "Invalid object name '" + full + "'." + at(pos));
    throw DbError(4121, "Cannot find either column \"" + name.front() +
                            "\" or the user-defined function or aggregate \"" + full +
                            "\", or the name is ambiguous." + at(pos));
  }
  return def;
}

std::map<std::string, std::pair<std::string, SqlType>> Translator::bindArguments(
    Stmt& def, std::vector<ExprPtr>& args, const Pos& pos) {
  std::string name = def.target.back();
  if (args.size() > def.params.size()) {
    throw DbError(err::kTooManyArguments,
                  "Procedure or function " + name + " has too many arguments specified." + at(pos));
  }
  if (args.size() < def.params.size()) {
    throw DbError(313, "An insufficient number of arguments were supplied for the procedure or "
                       "function " + name + "." + at(pos));
  }
  std::map<std::string, std::pair<std::string, SqlType>> bound;
  for (size_t k = 0; k < args.size(); ++k) {
    const ProcParam& p = def.params[k];
    if (p.table) {
      std::string temp = tableArgument(p, *args[k]);
      SqlType passed;
      passed.name = temp;
      bound[foldCase(p.name)] = {quoteText(temp), passed};
      continue;
    }
    if (args[k]->defaultArg) {
      // DEFAULT: the parameter's declared default.
      if (!p.defaultValue) {
        throw DbError(err::kMissingParameter, "Procedure or function '" + name +
                                                  "' expects parameter '" + p.name +
                                                  "', which was not supplied." + at(pos));
      }
      bound[foldCase(p.name)] = {storeAs(*p.defaultValue, expr(*p.defaultValue), p.type, false),
                                 p.type};
      continue;
    }
    std::string sql = storeAs(*args[k], expr(*args[k]), p.type, false);
    bound[foldCase(p.name)] = {sql, p.type};
  }
  return bound;
}

// dbo.f(...) in an expression: the body runs per call (hr_udf) with the
// arguments converted to the parameters' types; its value has the
// function's RETURNS type.
std::string Translator::userFunction(Expr& e) {
  if (e.window || e.star || e.distinct) unsupported("OVER, * or DISTINCT on a user function", e.pos);
  StmtPtr def = functionDefinition(e.parts, e.pos, false);
  auto bound = bindArguments(*def, e.args, e.pos);
  std::string call = "hr_udf(" + quoteText(def->target.back());
  for (const ProcParam& p : def->params) call += "," + bound[foldCase(p.name)].first;
  e.type = def->returnType;
  return call + ")";
}

}  // namespace hr::db::tsql
