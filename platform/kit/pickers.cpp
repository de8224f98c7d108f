#include "platform/kit/pickers.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/core/dates.h"
#include "platform/kit/msgbox.h"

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

// What the user types into a picker is read whole: the first character
// typed starts a new text that replaces the shown one (the picker shows it as
// it is typed), and Enter, Tab, a click or leaving the picker reads it. A
// text that is no date (or time) is refused with a box and the value stays as
// it was: the picker never keeps part of the old value under typed digits.
class TypedEntry : public QObject {
 public:
  // read: the typed text to a value set into the picker; false when the text
  // cannot be read. refusal: the box's text for such a text.
  TypedEntry(QDateTimeEdit* edit, detail::ControlImpl& impl,
             std::function<bool(const QString&)> read,
             std::function<std::string(const QString&)> refusal)
      : QObject(edit), edit_(edit), impl_(impl), read_(std::move(read)),
        refusal_(std::move(refusal)) {
    edit->installEventFilter(this);
    if (QLineEdit* line = edit->findChild<QLineEdit*>()) line->installEventFilter(this);
  }
  std::function<void(char32_t)> onChar;      // each printable character typed
  std::function<void()> onKeyUp, onClick;

  bool typing() const { return typing_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (impl_.dying) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent*>(event));
      case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat() && onKeyUp) onKeyUp();
        break;
      case QEvent::MouseButtonPress:
        if (typing_ && !finish()) return true;
        break;
      case QEvent::MouseButtonRelease:
        // One click selects the section under the pointer, as in the pickers
        // the windows came from.
        edit_->setSelectedSection(edit_->currentSection());
        if (onClick) onClick();
        break;
      case QEvent::FocusOut:
        if (watched == edit_ && typing_) finish();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool keyPress(QKeyEvent* e) {
    const int key = e->key();
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = e->text();
    if (!command && !text.isEmpty() && text.at(0).isPrint()) {
      for (char32_t c : text.toUcs4())
        if (onChar) onChar(c);
      if (!typing_) {
        typing_ = true;
        typed_.clear();
      }
      if (typed_.size() < 24) typed_ += text;
      show(typed_);
      return true;
    }
    if (!typing_) return false;
    if (key == Qt::Key_Backspace) {
      typed_.chop(1);
      show(typed_);
      return true;
    }
    if (key == Qt::Key_Escape) {
      typing_ = false;
      restore();
      return true;
    }
    // Enter, Tab, arrows...: the typed text is read first; refused, the key
    // does nothing more.
    return !finish();
  }

  void show(const QString& text) {
    QLineEdit* line = edit_->findChild<QLineEdit*>();
    if (!line) return;
    QSignalBlocker quiet(line);
    line->setText(text);
    line->setCursorPosition(int(text.size()));
  }

  // The shown text back to the value.
  // (The picker writes its text again whenever it differs from the value's.)
  void restore() {
    edit_->setDateTime(edit_->dateTime());
    edit_->setSelectedSection(edit_->currentSection());
  }

  bool finish() {
    typing_ = false;
    const QString typed = typed_.trimmed();
    typed_.clear();
    bool ok = typed.isEmpty() || read_(typed);
    restore();
    if (!ok) MSGSTOP(refusal_(typed));
    return ok;
  }

  QDateTimeEdit* edit_;
  detail::ControlImpl& impl_;
  std::function<bool(const QString&)> read_;
  std::function<std::string(const QString&)> refusal_;
  bool typing_ = false;
  QString typed_;
};

// The runs of digits of a typed text, split by anything else.
QStringList digitRuns(const QString& text) {
  QStringList runs;
  QString run;
  for (QChar c : text) {
    if (c.isDigit()) {
      run += c;
    } else if (!run.isEmpty()) {
      runs.push_back(run);
      run.clear();
    }
  }
  if (!run.isEmpty()) runs.push_back(run);
  return runs;
}

// A date typed in the order of the picker's format: day, month and year
// separated by "/", "-", "." or blanks, or written together ("01012020",
// "010120"); a two-digit year falls in the hundred years from the program's
// epoch.
std::optional<QDate> readDate(const QString& typed, const QString& format) {
  for (QChar c : typed)
    if (!c.isDigit() && c != u'/' && c != u'-' && c != u'.' && c != u' ') return std::nullopt;
  std::vector<std::pair<qsizetype, char>> parts;
  for (char which : {'d', 'M', 'y'}) {
    qsizetype at = format.indexOf(QChar(which));
    if (at >= 0) parts.push_back({at, which});
  }
  std::sort(parts.begin(), parts.end());
  QStringList runs = digitRuns(typed);
  if (runs.size() == 1 && parts.size() > 1) {
    const QString all = runs[0];
    const qsizetype yearWidth = all.size() - 2 * qsizetype(parts.size() - 1);
    if (yearWidth != 4 && yearWidth != 2) return std::nullopt;
    runs.clear();
    qsizetype at = 0;
    for (const auto& part : parts) {
      qsizetype w = part.second == 'y' ? yearWidth : 2;
      runs.push_back(all.mid(at, w));
      at += w;
    }
  }
  if (runs.size() != qsizetype(parts.size())) return std::nullopt;
  int day = 1, month = 1, year = 2000;
  for (size_t i = 0; i < parts.size(); ++i) {
    const QString& run = runs[qsizetype(i)];
    if (parts[i].second == 'y') {
      if (run.size() != 4 && run.size() != 2) return std::nullopt;
      year = run.toInt();
      if (run.size() == 2) {
        const int epoch = hr::currentDateSettings().epoch;
        year += epoch / 100 * 100;
        if (year < epoch) year += 100;
      }
    } else {
      if (run.size() > 2) return std::nullopt;
      (parts[i].second == 'd' ? day : month) = run.toInt();
    }
  }
  QDate d(year, month, day);
  if (!d.isValid()) return std::nullopt;
  return d;
}

// A time typed as hours, minutes and perhaps seconds ("8:05", "08:05:30",
// "0805"), with "a"/"p" (am/pm) after it when it is on a 12-hour clock.
std::optional<QTime> readTime(const QString& typed) {
  QString t = typed.toLower();
  int addHours = -1;  // -1: 24-hour clock
  t.remove(u' ');
  t.remove(u'.');
  for (const char* suffix : {"am", "a", "pm", "p"}) {
    if (t.endsWith(QLatin1String(suffix))) {
      addHours = suffix[0] == 'p' ? 12 : 0;
      t.chop(qsizetype(std::strlen(suffix)));
      break;
    }
  }
  for (QChar c : t)
    if (!c.isDigit() && c != u':') return std::nullopt;
  QStringList parts;
  if (t.contains(u':')) {
    parts = t.split(u':');
    for (const QString& p : parts)
      if (p.isEmpty() || p.size() > 2) return std::nullopt;
  } else if (t.size() == 4 || t.size() == 6) {
    for (qsizetype at = 0; at < t.size(); at += 2) parts.push_back(t.mid(at, 2));
  }
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  std::vector<int> n;
  for (const QString& p : parts) n.push_back(p.toInt());
  int h = n[0], m = n[1], sec = n.size() > 2 ? n[2] : 0;
  if (addHours >= 0) {
    if (h < 1 || h > 12) return std::nullopt;
    h = h % 12 + addHours;
  }
  if (h > 23 || m > 59 || sec > 59) return std::nullopt;
  return QTime(h, m, sec);
}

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
  // A change is a value other than the last one: Enter makes the picker
  // announce its value again.
  QObject::connect(d.edit(), &QDateEdit::dateChanged, d.edit(),
                   [this, &d, last = d.edit()->date()](QDate date) mutable {
                     if (d.dying || date == last) return;
                     last = date;
                     if (d.userAction()) detail::fire(OnChange);
                   });
  detail::watchFocus(d);
  QDateEdit* edit = d.edit();
  new TypedEntry(
      edit, d,
      [edit](const QString& typed) {
        std::optional<QDate> date = readDate(typed, edit->displayFormat());
        if (!date || *date < edit->minimumDate() || *date > edit->maximumDate()) return false;
        edit->setDate(*date);
        return true;
      },
      [edit](const QString& typed) {
        QString format = edit->displayFormat().toLower();
        format.replace(QStringLiteral("y"), QStringLiteral("a"));
        return "\"" + ss(typed) + "\" no es una fecha válida.\rEscríbala como " + ss(format) + ".";
      });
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
  QObject::connect(d.edit(), &QTimeEdit::timeChanged, d.edit(),
                   [this, &d, last = d.edit()->time()](QTime time) mutable {
                     if (d.dying || time == last) return;
                     last = time;
                     if (d.userAction()) detail::fire(OnChange);
                   });
  detail::watchFocus(d);
  QTimeEdit* edit = d.edit();
  auto* input = new TypedEntry(
      edit, d,
      [edit](const QString& typed) {
        std::optional<QTime> time = readTime(typed);
        if (!time) return false;
        edit->setTime(*time);
        return true;
      },
      [](const QString& typed) {
        return "\"" + ss(typed) + "\" no es una hora válida.\rEscríbala como hh:mm (de 00:00 a "
               "23:59).";
      });
  input->onChar = [this](char32_t c) { detail::fire(OnChar, c); };
  input->onKeyUp = [this] { detail::fire(OnKeyUp); };
  input->onClick = [this] { detail::fire(OnClick); };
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
