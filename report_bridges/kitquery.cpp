// The kit's TSqlQuery seen as a report query: the runner reads it in place,
// so the caller's query keeps its rows and position afterwards as before.
#include "platform/kitdb/sqlquery.h"
#include "report_bridges/reportquery.h"

namespace hr {

namespace {

class KitQuery : public ReportQuery {
 public:
  explicit KitQuery(std::shared_ptr<hr::kit::TSqlQuery> q) : q_(std::move(q)) {}
  std::vector<std::string> FieldNames() const override {
    std::vector<std::string> out;
    for (auto& n : q_->FieldNames()) out.push_back(n.asText());
    return out;
  }
  long RecCount() const override { return q_->RecCount(); }
  void GoTop() override { q_->GoTop(); }
  void Skip(long n) override { q_->Skip(n); }
  bool Eof() const override { return q_->Eof(); }
  hr::Value FieldGet(int n) const override { return q_->FieldGet(n); }

 private:
  std::shared_ptr<hr::kit::TSqlQuery> q_;
};

}  // namespace

std::shared_ptr<ReportQuery> AdaptKitQuery(const std::shared_ptr<hr::Object>& object) {
  auto q = std::dynamic_pointer_cast<hr::kit::TSqlQuery>(object);
  return q ? std::make_shared<KitQuery>(std::move(q)) : nullptr;
}

}  // namespace hr
