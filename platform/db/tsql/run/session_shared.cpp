// Batches shared by texts that differ only in their literals, as SQL
// Server's simple parameterization shares a plan: one statement
// (SELECT, INSERT, UPDATE, DELETE or a procedure call) whose literals are
// bound as parameters. A literal whose value the translation reads (a
// CONVERT style, an ORDER BY position, a value stored in a narrower
// column's literal form) stays in the key, so its texts share only with
// the same value; every other literal is keyed by what its type depends on
// (see literal_shapes.h). A shape is learnt the second time it is seen, by
// translating the text again with other literals of the same types.
#include <algorithm>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/run/literal_shapes.h"
#include "platform/db/tsql/parse/parser.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

// Longer texts are generated scripts and seldom repeat in shape.
constexpr size_t kLongestSharedText = 8192;
// Shapes remembered before the list starts again.
constexpr size_t kMostShapes = 4096;
// What a parsed tree costs per character of its text (as in session.cpp).
constexpr size_t kTreeBytesPerChar = 12;

bool shareable(const Batch& b) {
  if (b.statements.size() != 1) return false;
  const Stmt& s = *b.statements[0];
  switch (s.kind) {
    case StmtKind::Select:
      return s.select && s.select->into.empty();
    case StmtKind::Insert:
      return !s.execSource;
    case StmtKind::Update:
    case StmtKind::Delete:
      return true;
    case StmtKind::Exec:
      if (s.dynamicSql) return false;
      return std::all_of(s.args.begin(), s.args.end(), [](const ExecArg& a) {
        return !a.value || a.value->kind == ExprKind::Literal ||
               a.value->kind == ExprKind::Variable;
      });
    default:
      return false;
  }
}

}  // namespace

SqlValue Session::literalValue(const Frame& f, const Expr& e) const {
  if (!f.literals || e.literal < 0) return e.value;
  SqlValue v = (*f.literals)[static_cast<size_t>(e.literal)];
  if (e.negatedLiteral && v.k == SqlValue::K::Int) v.i = -v.i;
  if (e.negatedLiteral && v.k == SqlValue::K::Real) v.r = -v.r;
  return v;
}

// The statement's translation as the interpreter makes it; nullopt when
// it fails. A procedure call has none (its literals are read as it runs).
std::optional<Compiled> Session::translateShared(Batch& b) {
  Stmt& s = *b.statements[0];
  Frame f;
  f.batch = &b;
  try {
    Translator t = translator(f);
    ++translations_;
    switch (s.kind) {
      case StmtKind::Select:
        t.withCommonTables(s.ctes);
        return t.query(*s.select);
      case StmtKind::Insert:
        t.withCommonTables(s.ctes);
        return t.insert(s);
      case StmtKind::Update:
        t.withCommonTables(s.ctes);
        return t.update(s);
      case StmtKind::Delete:
        t.withCommonTables(s.ctes);
        return t.remove(s);
      default:
        return Compiled{};
    }
  } catch (const DbError&) {
    return std::nullopt;
  }
}

void Session::learnShape(const std::string& text, const std::vector<Token>& tokens,
                         const LiteralShape& shape, SharedShape& learnt) {
  learnt.learnt = true;
  learnt.usable = false;
  learnt.keep.clear();
  auto translationOf = [&](const std::string& t) -> std::optional<Compiled> {
    std::shared_ptr<Batch> b;
    try {
      b = parseBatch(t, true);
    } catch (const DbError&) {
      return std::nullopt;
    }
    if (!shareable(*b)) return std::nullopt;
    b->literalParams = true;
    return translateShared(*b);
  };
  std::optional<Compiled> own = translationOf(text);
  if (!own) return;
  // Does the translation stay the same with `which` literals changed?
  auto unchanged = [&](const std::vector<size_t>& which) {
    for (int variant : {0, 1}) {
      auto other = translationOf(withOtherLiterals(text, tokens, shape, which, variant));
      if (!other || !sameTranslation(*own, *other)) return false;
    }
    return true;
  };
  std::vector<size_t> all(shape.literals.size());
  for (size_t k = 0; k < all.size(); ++k) all[k] = k;
  if (!unchanged(all)) {
    std::vector<size_t> rest;
    for (size_t k : all) {
      if (unchanged({k}))
        rest.push_back(k);
      else
        learnt.keep.push_back(k);
    }
    // Each alone was free to change: all of them together must be too.
    if (rest.empty() || !unchanged(rest)) return;
  }
  learnt.usable = true;
}

std::shared_ptr<Batch> Session::sharedOrParsed(const std::string& text,
                                               std::vector<SqlValue>& literals) {
  if (text.size() > kLongestSharedText || batches_.count(text)) return parsed(text);
  // A text alike one seen before: its batch without the lexer.
  TextShape alike;
  bool readAlike = textShape(text, alike);
  if (readAlike) {
    auto known = knownTexts_.find(alike.key);
    if (known != knownTexts_.end() && known->second.generation == generation_ &&
        known->second.literalTokens.size() == alike.values.size()) {
      const KnownText& k = known->second;
      bool same = std::all_of(k.keep.begin(), k.keep.end(), [&](const auto& kept) {
        auto [offset, length] = alike.spans[kept.first];
        return std::string_view(text).substr(offset, length) == kept.second;
      });
      std::shared_ptr<Batch> b = k.batch.lock();
      if (same && b && b->cached) {
        lru_.splice(lru_.begin(), lru_, k.at);
        literals.assign(k.tokens, SqlValue::null());
        for (size_t n = 0; n < k.literalTokens.size(); ++n)
          literals[k.literalTokens[n]] = std::move(alike.values[n]);
        return b;
      }
    }
  }
  std::vector<Token> tokens;
  try {
    tokens = lex(text);
  } catch (const DbError&) {
    return parsed(text);  // reports the error as any text does
  }
  LiteralShape shape;
  if (!literalShape(tokens, shape)) return parsed(text);
  if (shapes_.size() >= kMostShapes && !shapes_.count(shape.key)) shapes_.clear();
  SharedShape& known = shapes_[shape.key];
  if (known.generation != generation_) {
    known = SharedShape{};
    known.generation = generation_;
  }
  if (!known.learnt) {
    // A shape seen once is any text; the second time it is learnt.
    if (++known.seen < 2) return parsed(text);
    learnShape(text, tokens, shape, known);
  }
  if (!known.usable) return parsed(text);
  // The key: the generation of the schema, the shape, and the literals
  // whose value the translation reads.
  std::string key = "\x02" + std::to_string(generation_) + "\x02" + shape.key;
  for (size_t k : known.keep) {
    std::string v = literalSource(tokens[shape.literals[k]]);
    key += "\x02" + std::to_string(v.size()) + ":" + v;
  }
  literals.assign(tokens.size(), SqlValue::null());
  for (size_t k = 0; k < shape.literals.size(); ++k)
    literals[shape.literals[k]] = std::move(shape.values[k]);
  // Texts alike this one find the batch without the lexer from now on.
  auto remember = [&](const std::shared_ptr<Batch>& b, std::list<std::string>::iterator at) {
    if (!readAlike || alike.values.size() != shape.literals.size()) return;
    for (size_t n = 0; n < shape.literals.size(); ++n)
      if (tokens[shape.literals[n]].offset != alike.spans[n].first) return;
    if (knownTexts_.size() >= kMostShapes && !knownTexts_.count(alike.key)) knownTexts_.clear();
    KnownText& k = knownTexts_[alike.key];
    k.generation = generation_;
    k.batch = b;
    k.at = at;
    k.tokens = tokens.size();
    k.literalTokens = shape.literals;
    k.keep.clear();
    for (size_t n : known.keep) {
      auto [offset, length] = alike.spans[n];
      k.keep.emplace_back(n, text.substr(offset, length));
    }
  };
  auto it = batches_.find(key);
  if (it != batches_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.at);
    remember(it->second.batch, it->second.at);
    return it->second.batch;
  }
  std::shared_ptr<Batch> b = parseBatch(text, true);
  if (!shareable(*b)) return parsed(text);
  b->literalParams = true;
  b->text = key;  // what the cache knows it by
  Stmt& s = *b->statements[0];
  if (s.kind != StmtKind::Exec) {
    std::optional<Compiled> c = translateShared(*b);
    if (!c) return parsed(text);  // fails as its own text
    auto cs = std::make_shared<CompiledStmt>();
    cs->c = std::move(*c);
    cs->generation = generation_;
    cs->owner = b.get();
    cs->bytes = sizeof(CompiledStmt);
    for (const std::string& sql : cs->c.sql) cs->bytes += sql.size();
    b->compiled[&s] = cs;
    b->cacheBytes += cs->bytes;
  }
  size_t bytes = key.size() * 2 + text.size() * (1 + kTreeBytesPerChar);
  lru_.push_front(key);
  batches_.emplace(key, CachedBatch{b, lru_.begin()});
  b->cached = true;
  cacheBytes_ += b->cacheBytes;
  charge(*b, bytes);
  remember(b, lru_.begin());
  trimCache(b.get());
  return b;
}

}  // namespace hr::db::tsql
