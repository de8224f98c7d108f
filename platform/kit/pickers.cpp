#include "platform/kit/pickers.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimeEdit>
#include <stdexcept>

#include "platform/kit/detail.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

namespace {

// Today is the program's today (hr::Date::today), which a test can fix.
QDate toQDate(hr::Date d) {
  if (d.empty()) d = hr::Date::today();
  return QDate(d.year(), d.month(), d.day());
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

// The time picker's keys and clicks, watched on the picker and on the line
// edit inside it (where the mouse lands).
class TimeInput : public QObject {
 public:
  TimeInput(TTimePicker& picker, TimeImpl& impl, QObject* parent)
      : QObject(parent), picker_(picker), impl_(impl) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (impl_.dying) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        if (watched != impl_.edit()) break;
        QString text = static_cast<QKeyEvent*>(event)->text();
        for (char32_t c : text.toUcs4())
          if (c >= 0x20 && c != 0x7F) detail::fire(picker_.OnChar, c);
        break;
      }
      case QEvent::KeyRelease:
        if (watched == impl_.edit() && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
          detail::fire(picker_.OnKeyUp);
        break;
      case QEvent::MouseButtonRelease:
        // One click selects the section under the pointer, so typed digits
        // replace it, as in the date and time pickers the windows came from.
        impl_.edit()->setSelectedSection(impl_.edit()->currentSection());
        detail::fire(picker_.OnClick);
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TTimePicker& picker_;
  TimeImpl& impl_;
};

}  // namespace

TDatePicker::TDatePicker(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<DateImpl>();
        auto* e = new QDateEdit(detail::containerOf(parent));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setDate(toQDate({}));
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
  auto* input = new TimeInput(*this, d, d.edit());
  d.edit()->installEventFilter(input);
  if (auto* line = d.edit()->findChild<QLineEdit*>()) line->installEventFilter(input);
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

void TTimePicker::SetFormat(const std::string& format) {
  QString q = qs(format);
  q.replace(QStringLiteral("tt"), QStringLiteral("AP"));
  static_cast<TimeImpl&>(impl()).edit()->setDisplayFormat(q);
}

}  // namespace hr::kit
