#include "platform/kit/edits.h"

#include <QPlainTextEdit>
#include <cmath>

#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/kit/detail.h"
#include "platform/kit/keyedit.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

namespace {

Qt::Alignment qtAlign(Align a) {
  switch (a) {
    case Align::Center:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

struct EditImpl : detail::ControlImpl {
  detail::KeyLineEdit* edit() const { return static_cast<detail::KeyLineEdit*>(widget.data()); }
  bool upper = false, digits = false;
  void setText(const std::string& t) override {
    edit()->setText(qs(t));
    edit()->setCursorPosition(0);  // a text longer than the edit shows its start
  }
  std::string text() const override { return ss(edit()->text()); }
};

bool isTemplateChar(char m) {
  switch (m) {
    case '9':
    case '#':
    case 'A':
    case 'a':
    case 'N':
    case 'n':
    case 'L':
    case 'l':
    case 'Y':
    case 'y':
    case 'X':
    case 'x':
    case '!':
      return true;
    default:
      return false;
  }
}

char32_t upperChar(char32_t c) {
  QString s = QString::fromUcs4(&c, 1).toUpper();
  return s.toUcs4().value(0, c);
}

}  // namespace

TEdit::TEdit(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<EditImpl>();
        d->widget = new detail::KeyLineEdit(detail::containerOf(parent));
        return d;
      }()) {
  auto& d = static_cast<EditImpl&>(impl());
  d.edit()->filter = [this, &d](char32_t key) -> char32_t {
    if (d.digits && (key < U'0' || key > U'9')) return 0;
    if (d.upper) key = upperChar(key);
    detail::fire(OnChar, key);
    return key;
  };
  QObject::connect(d.edit(), &QLineEdit::textEdited, d.edit(), [this, &d] {
    if (d.userAction()) detail::fire(OnChange);
  });
  d.edit()->keyDown = [this](int key, int flags) {
    detail::fire(OnKeyDown, key, flags);
  };
  d.edit()->clicked = [this] { detail::fire(OnClick); };
  detail::watchFocus(d);
}

void TEdit::SetSelectOnEntry(bool on) { static_cast<EditImpl&>(impl()).edit()->selectOnEntry = on; }

void TEdit::SetMaxLength(int chars) {
  static_cast<QLineEdit*>(impl().widget.data())->setMaxLength(chars > 0 ? chars : 32767);
}
void TEdit::SetUpperCase(bool on) { static_cast<EditImpl&>(impl()).upper = on; }
void TEdit::SetDigitsOnly(bool on) { static_cast<EditImpl&>(impl()).digits = on; }
void TEdit::SetPassword(bool on) {
  static_cast<QLineEdit*>(impl().widget.data())
      ->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}
void TEdit::SetReadOnly(bool on) { static_cast<QLineEdit*>(impl().widget.data())->setReadOnly(on); }
void TEdit::SetAlign(Align align) {
  static_cast<QLineEdit*>(impl().widget.data())->setAlignment(qtAlign(align));
}

// ---- TMemo

namespace {
struct MemoImpl : detail::ControlImpl {
  QPlainTextEdit* memo() const { return static_cast<QPlainTextEdit*>(widget.data()); }
  void setText(const std::string& t) override { memo()->setPlainText(qs(t)); }
  std::string text() const override { return ss(memo()->toPlainText()); }
};
}  // namespace

TMemo::TMemo(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<MemoImpl>();
        d->widget = new QPlainTextEdit(detail::containerOf(parent));
        return d;
      }()) {
  auto& d = static_cast<MemoImpl&>(impl());
  QObject::connect(d.memo(), &QPlainTextEdit::textChanged, d.memo(), [this, &d] {
    if (d.userAction()) detail::fire(OnChange);
  });
  detail::watchFocus(d);
}

void TMemo::SetReadOnly(bool on) { static_cast<MemoImpl&>(impl()).memo()->setReadOnly(on); }
void TMemo::SetWordWrap(bool on) {
  static_cast<MemoImpl&>(impl()).memo()->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth
                                                            : QPlainTextEdit::NoWrap);
}
void TMemo::InsertText(const std::string& text) {
  detail::WriteGuard g(impl().programWrite);
  static_cast<MemoImpl&>(impl()).memo()->insertPlainText(qs(text));
}

// ---- TMaskEdit

namespace {

struct MaskImpl : detail::ControlImpl {
  detail::KeyLineEdit* edit() const { return static_cast<detail::KeyLineEdit*>(widget.data()); }
  std::string picture;
  bool numericPicture = false;
  bool digitsPicture = false;  // only '9's: may hold a text of digits
  bool holdsText = false;      // the program gave such a picture a text
  bool numeric() const { return numericPicture && !holdsDate && !holdsText; }
  bool allUpper = false;
  std::string mask;        // text template ("" = free text)
  double held = 0;         // last number set or read, for an overflowed display
  bool holdsDate = false;  // the program gave a date: Value() reads one back

  void setText(const std::string& t) override {
    if (digitsPicture) holdsText = true;
    if (numeric())
      showNumber(detail::valOf(t));
    else
      edit()->setText(qs(shapeText(t)));
    edit()->setCursorPosition(0);
  }
  std::string text() const override { return ss(edit()->text()); }

  std::string shapeText(const std::string& t) const {
    std::string out = allUpper ? detail::upperText(t) : t;
    if (!mask.empty()) {
      QString q = qs(out).left(qsizetype(mask.size()));
      for (qsizetype i = 0; i < q.size(); ++i)
        if (mask[size_t(i)] == '!') q[i] = q[i].toUpper();
      out = ss(q);
    }
    return out;
  }

  void showNumber(double n) {
    held = detail::roundToPicture(n, picture);
    edit()->setText(qs(detail::displayText(hr::Value(held), picture)));
  }

  double shownNumber() const {
    std::string t = ss(edit()->text());
    if (t.find('*') != std::string::npos) return held;
    return detail::roundToPicture(hr::UnTransform(t, picture), picture);
  }

  // The user leaves: the number is shown as the picture shows it.
  void beforeExit() override {
    if (!numeric()) return;
    detail::WriteGuard g(programWrite);
    showNumber(shownNumber());
  }

  // Characters a position of the template takes.
  bool accepts(char32_t key, int pos) const {
    if (numeric()) return (key >= U'0' && key <= U'9') || key == U'.' || key == U'-';
    if (mask.empty()) return true;
    if (pos < 0 || size_t(pos) >= mask.size()) return false;
    return hr::Picture::parse(picture).accepts(size_t(pos), key);
  }
};

}  // namespace

TMaskEdit::TMaskEdit(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<MaskImpl>();
        d->widget = new detail::KeyLineEdit(detail::containerOf(parent));
        return d;
      }()) {
  auto& d = static_cast<MaskImpl&>(impl());
  d.edit()->filter = [this, &d](char32_t key) -> char32_t {
    if (OnChar) {
      detail::fire(OnChar, key);
      if (key == 0) return 0;
    }
    int pos = d.edit()->hasSelectedText() ? d.edit()->selectionStart() : d.edit()->cursorPosition();
    // Literals of the template ("/" of "99/99/9999") are typed by the edit
    // itself, as an xBase GET skips over them.
    if (!d.numeric() && !d.mask.empty()) {
      std::string literals;
      while (size_t(pos) + literals.size() < d.mask.size() &&
             !isTemplateChar(d.mask[size_t(pos) + literals.size()]))
        literals += d.mask[size_t(pos) + literals.size()];
      if (!literals.empty()) {
        if (key == static_cast<unsigned char>(literals[0])) return key;
        d.edit()->insert(qs(literals));
        pos += int(literals.size());
      }
    }
    if (!d.accepts(key, pos)) return 0;
    if (d.allUpper ||
        (!d.mask.empty() && size_t(pos) < d.mask.size() && d.mask[size_t(pos)] == '!'))
      key = upperChar(key);
    return key;
  };
  QObject::connect(d.edit(), &QLineEdit::textEdited, d.edit(), [this, &d] {
    if (d.userAction()) detail::fire(OnChange);
  });
  d.edit()->clicked = [this] { detail::fire(OnClick); };
  detail::watchFocus(d);
}

void TMaskEdit::SetSelectOnEntry(bool on) {
  static_cast<MaskImpl&>(impl()).edit()->selectOnEntry = on;
}

void TMaskEdit::SetPicture(const std::string& picture) {
  auto& d = static_cast<MaskImpl&>(impl());
  hr::Value current = Value();
  bool heldText = d.holdsText;
  d.picture = picture;
  d.numericPicture = detail::isNumericPicture(picture);
  d.digitsPicture = !picture.empty() && picture.find_first_not_of('9') == std::string::npos;
  d.holdsText = false;
  // A new numeric picture starts from a number unless the program had
  // already set a text of digits.
  if (current.isText() && !heldText && d.numericPicture)
    current = hr::Value(detail::valOf(current.asText()));
  d.allUpper = !picture.empty() && picture[0] == '@' && picture.find('!') < picture.find(' ');
  d.mask.clear();
  if (picture.empty() || picture[0] != '@')
    d.mask = picture;
  else if (picture.find(' ') != std::string::npos)
    d.mask = picture.substr(picture.find(' ') + 1);
  SetValue(current);
}

const std::string& TMaskEdit::Picture() const { return static_cast<MaskImpl&>(impl()).picture; }
bool TMaskEdit::IsNumeric() const { return static_cast<MaskImpl&>(impl()).numeric(); }

void TMaskEdit::SetValue(const hr::Value& value) {
  auto& d = static_cast<MaskImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.holdsDate = value.isDate();
  d.holdsText = d.digitsPicture && value.isText();
  bool numeric = d.numeric();
  d.edit()->setMaxLength(numeric ? int(d.picture.size()) + 8
                                 : (d.mask.empty() ? 32767 : int(d.mask.size())));
  d.edit()->setAlignment(numeric ? Qt::AlignRight | Qt::AlignVCenter
                                 : Qt::AlignLeft | Qt::AlignVCenter);
  if (numeric)
    d.showNumber(value.isText() ? detail::valOf(value.asText()) : value.asNumber());
  else
    d.edit()->setText(
        qs(d.shapeText(value.isText() ? value.asText() : detail::displayText(value, ""))));
  d.edit()->setCursorPosition(0);
}

hr::Value TMaskEdit::Value() const {
  auto& d = static_cast<MaskImpl&>(impl());
  if (d.numeric()) return d.shownNumber();
  if (d.holdsDate) return hr::CtoD(ss(d.edit()->text()));
  return ss(d.edit()->text());
}

void TMaskEdit::SetPassword(bool on) {
  static_cast<MaskImpl&>(impl()).edit()->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}
void TMaskEdit::SetReadOnly(bool on) { static_cast<MaskImpl&>(impl()).edit()->setReadOnly(on); }
void TMaskEdit::SetAlign(Align align) {
  static_cast<MaskImpl&>(impl()).edit()->setAlignment(qtAlign(align));
}

}  // namespace hr::kit
