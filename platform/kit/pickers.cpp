#include "platform/kit/pickers.h"

#include <QDateEdit>
#include <QTimeEdit>
#include <stdexcept>

#include "platform/kit/detail.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

namespace {

QDate toQDate(hr::Date d) {
  return d.empty() ? QDate::currentDate() : QDate(d.year(), d.month(), d.day());
}

struct DateImpl : detail::ControlImpl {
  QDateEdit* edit() const { return static_cast<QDateEdit*>(widget.data()); }
  std::string text() const override { return ss(edit()->text()); }
  void setText(const std::string&) override {}
};

struct TimeImpl : detail::ControlImpl {
  QTimeEdit* edit() const { return static_cast<QTimeEdit*>(widget.data()); }
  std::string text() const override {
    return ss(edit()->time().toString(QStringLiteral("HH:mm:ss")));
  }
  void setText(const std::string&) override {}
};

}  // namespace

TDatePicker::TDatePicker(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<DateImpl>();
        auto* e = new QDateEdit(detail::containerOf(parent));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setDate(QDate::currentDate());
        d->widget = e;
        return d;
      }()) {
  auto& d = static_cast<DateImpl&>(impl());
  QObject::connect(d.edit(), &QDateEdit::dateChanged, d.edit(), [this, &d] {
    if (!d.dying && d.userAction()) detail::fire(OnChange);
  });
  detail::watchFocus(d);
}

void TDatePicker::SetValue(hr::Date date) {
  auto& d = static_cast<DateImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.edit()->setDate(toQDate(date));
}

hr::Date TDatePicker::Value() const {
  QDate q = static_cast<DateImpl&>(impl()).edit()->date();
  return hr::Date::fromYmd(q.year(), q.month(), q.day());
}

void TDatePicker::SetFormat(const std::string& format) {
  static_cast<DateImpl&>(impl()).edit()->setDisplayFormat(qs(format));
}

TTimePicker::TTimePicker(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<TimeImpl>();
        auto* e = new QTimeEdit(detail::containerOf(parent));
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        e->setTime(QTime(0, 0, 0));
        d->widget = e;
        return d;
      }()) {
  auto& d = static_cast<TimeImpl&>(impl());
  QObject::connect(d.edit(), &QTimeEdit::timeChanged, d.edit(), [this, &d] {
    if (!d.dying && d.userAction()) detail::fire(OnChange);
  });
  detail::watchFocus(d);
}

void TTimePicker::SetValue(const std::string& hhmmss) {
  QString s = qs(hhmmss).trimmed();
  QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
  if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("HH:mm"));
  if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("H:mm:ss"));
  if (!t.isValid()) throw std::invalid_argument("TTimePicker: not a time: \"" + hhmmss + "\"");
  auto& d = static_cast<TimeImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.edit()->setTime(t);
}

std::string TTimePicker::Value() const { return impl().text(); }

void TTimePicker::SetShowSeconds(bool on) {
  static_cast<TimeImpl&>(impl()).edit()->setDisplayFormat(on ? QStringLiteral("HH:mm:ss")
                                                             : QStringLiteral("HH:mm"));
}

}  // namespace hr::kit
