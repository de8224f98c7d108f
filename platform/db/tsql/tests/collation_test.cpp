// The database's text collation, Modern_Spanish_CI_AS, as SQL Server
// documents a Windows collation: base letters first (Ñ a letter after N,
// accents and case aside, symbols before letters, hyphens ignored), then
// accents from the left; case never counts.
#include <sqlite3.h>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

// Twenty surnames in the order the collation gives, worked out by hand:
//   ALVARADO < ALVAREZ (A < E at the sixth letter); ALVAREZ < Álvarez (same
//   letters, no accent before an acute); BAEZ < Báez < BARRERA (E < R);
//   'de la Cruz' < DELGADO (a blank before any letter); GÜEMES < GUERRERO
//   (GUEMES: M < R; the diaeresis only breaks ties); IBÁÑEZ < IBARRA
//   (Ñ < R); MUNGUÍA < MUÑOZ (N < Ñ); NUNEZ < NÚÑEZ (N < Ñ) < ÑECO (every
//   N word first) < OCHOA (Ñ < O); PENAGOS < PEÑA (N < Ñ; in Latin1_General
//   Ñ is an accented N and PEÑA would come first).
const char* const kSorted[] = {
    "ALVARADO", "ALVAREZ", "Álvarez", "BAEZ",  "Báez",  "BARRERA", "de la Cruz",
    "DELGADO",  "GÜEMES",  "GUERRERO", "IBÁÑEZ", "IBARRA", "MUNGUÍA", "MUÑOZ",
    "NUNEZ",    "NÚÑEZ",   "ÑECO",    "OCHOA", "PENAGOS", "PEÑA"};

std::string quoted(const char* const* names, size_t n, const char* sep) {
  std::string out;
  for (size_t k = 0; k < n; ++k) out += std::string(k ? sep : "") + "'" + names[k] + "'";
  return out;
}

// The names inserted in a scrambled order (7 is prime to 20: every name
// once).
void insertScrambled(Connection& db, const char* table) {
  for (size_t k = 0; k < 20; ++k)
    db.execute(std::string("INSERT INTO ") + table + " VALUES ('" + kSorted[(k * 7 + 3) % 20] + "')");
}

class CollationTest : public EngineTest {};

TEST_F(CollationTest, TwentySurnamesSortAsModernSpanish) {
  q("CREATE TABLE apellidos (s varchar(40))");
  insertScrambled(*db, "apellidos");
  std::string expected = quoted(kSorted, 20, "; ");
  EXPECT_EQ(rows("SELECT s FROM apellidos ORDER BY s"), expected);
  // A key on the column keeps the same order: a range read through it.
  q("CREATE TABLE llave (s varchar(40) PRIMARY KEY)");
  insertScrambled(*db, "llave");
  EXPECT_EQ(rows("SELECT s FROM llave ORDER BY s"), expected);
  EXPECT_EQ(rows("SELECT s FROM llave WHERE s >= 'N' AND s < 'O'"), "'NUNEZ'; 'NÚÑEZ'; 'ÑECO'");
  EXPECT_EQ(rows("SELECT s FROM apellidos WHERE s > 'MUNGUÍA' AND s < 'NUNEZ'"), "'MUÑOZ'");
  EXPECT_EQ(rows("SELECT min(s), max(s) FROM apellidos"), "'ALVARADO'|'PEÑA'");
  // Descending is the same order reversed.
  std::vector<const char*> reversed(std::rbegin(kSorted), std::rend(kSorted));
  EXPECT_EQ(rows("SELECT s FROM llave ORDER BY s DESC"), quoted(reversed.data(), 20, "; "));
}

TEST_F(CollationTest, CaseMergesAccentsSeparate) {
  // Case-insensitive: the spellings of one name are one value; accent-
  // sensitive: Álvarez is another name than ALVAREZ, NÚÑEZ another than NUÑEZ.
  q("CREATE TABLE n (s varchar(20))");
  q("INSERT INTO n VALUES ('ALVAREZ'), ('alvarez'), ('Álvarez'), ('ÁLVAREZ'), ('álvarez '), "
    "('NUÑEZ'), ('nuñez'), ('NÚÑEZ')");
  EXPECT_EQ(rows("SELECT count(DISTINCT s) FROM n"), "4");
  EXPECT_EQ(rows("SELECT upper(rtrim(s)), count(*) FROM n GROUP BY s ORDER BY s"),
            "'ALVAREZ'|2; 'ÁLVAREZ'|3; 'NUÑEZ'|2; 'NÚÑEZ'|1");
  EXPECT_EQ(rows("SELECT CASE WHEN 'ñu' = 'ÑU' THEN 1 ELSE 0 END, CASE WHEN 'Ñ' = 'N' THEN 1 ELSE 0 END, "
                 "CASE WHEN 'é' = 'e' THEN 1 ELSE 0 END, CASE WHEN 'ÑECO' < 'OCHOA' THEN 1 ELSE 0 END, "
                 "CASE WHEN 'Ñ' > 'NZ' THEN 1 ELSE 0 END"),
            "1|0|0|1|1");
}

TEST_F(CollationTest, HyphenAndApostropheCountLast) {
  // Windows word sort: COOP and CO-OP sort together, the hyphen deciding
  // only between them; O'NEAL beside ONEAL, before ONEIDA.
  EXPECT_EQ(rows("SELECT s FROM (VALUES ('COP'), ('CO-OP'), ('COOP'), ('ONEIDA'), ('O''NEAL'), "
                 "('ONEAL')) v(s) ORDER BY s"),
            "'COOP'; 'CO-OP'; 'COP'; 'ONEAL'; 'O'NEAL'; 'ONEIDA'");
  EXPECT_EQ(rows("SELECT CASE WHEN 'CO-OP' = 'COOP' THEN 1 ELSE 0 END"), "0");
}

// A file whose text keys were ordered by an earlier engine (a code-point
// order: Ñ after every ASCII letter) gets them in the collation's order
// when this engine first opens it.
TEST(CollationFile, OlderFileKeysAreRebuilt) {
  TempFolder folder;
  std::string path = folder.path() + "/nomina.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  auto bytes = [](void*, int na, const void* a, int nb, const void* b) {
    int c = std::string_view(static_cast<const char*>(a), na)
                .compare(std::string_view(static_cast<const char*>(b), nb));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  };
  sqlite3_create_collation(raw, "TSQL", SQLITE_UTF8, nullptr, bytes);
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE hr_tsql_procedures (name TEXT PRIMARY KEY COLLATE TSQL, "
                         "definition TEXT NOT NULL, created TEXT);"
                         "CREATE TABLE k (s varchar(20) COLLATE TSQL PRIMARY KEY);"
                         "INSERT INTO k VALUES ('OCHOA'), ('ÑECO'), ('NUNEZ');"
                         "PRAGMA user_version = 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  auto db = openEmbedded(folder.path(), "nomina");
  EXPECT_EQ(show(db->execute("SELECT s FROM k WHERE s > 'N'")), "'NUNEZ'; 'ÑECO'; 'OCHOA'");
}

}  // namespace
}  // namespace hr::db::tsql::testing
