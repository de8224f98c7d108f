#include "platform/kit/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <cstdio>
#include <memory>

#include "platform/kit/application.h"
#include "platform/kit/detail.h"
#include "platform/kit/testdriver.h"

namespace hr::kit {

using detail::qs;

std::string MessageText(const hr::Value& text) {
  std::string s = text.isText() ? text.asText() : detail::displayText(text, "");
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

namespace {
// The icon beside a box's text and the margins around both.
constexpr int kIconRoom = 70;
}  // namespace

int detail::captionWidth(const std::string& title) {
  // Title bars draw in a bold face somewhat larger than the dialog's; the
  // icon and the close, minimise and maximise buttons take the rest.
  QFont font = QApplication::font("QMessageBox");
  font.setBold(true);
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 1.25);
  else if (font.pixelSize() > 0) font.setPixelSize(font.pixelSize() * 5 / 4);
  return QFontMetrics(font).horizontalAdvance(qs(title)) + 160;
}

std::unique_ptr<QMessageBox> detail::makeMessageBox(BoxKind kind, const std::string& text,
                                                   const std::string& title) {
  auto box = std::make_unique<QMessageBox>();
  box->setWindowTitle(qs(title));
  box->setText(qs(text));
  switch (kind) {
    case BoxKind::Info:
      box->setIcon(QMessageBox::Information);
      break;
    case BoxKind::Alert:
      box->setIcon(QMessageBox::Warning);
      break;
    case BoxKind::Stop:
      box->setIcon(QMessageBox::Critical);
      break;
    default:
      box->setIcon(QMessageBox::Question);
      break;
  }
  // The suite speaks Spanish whatever the machine's language is.
  if (kind == BoxKind::YesNo || kind == BoxKind::NoYes) {
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(kind == BoxKind::YesNo ? QMessageBox::Yes : QMessageBox::No);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
    box->button(QMessageBox::No)->setText(QStringLiteral("No"));
  } else {
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
  }
  // A box sized by a short text would cut its caption in the title bar: it
  // is made at least as wide as the caption and the title bar's buttons.
  if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
    label->setMinimumWidth(captionWidth(title) - kIconRoom);
  return box;
}

namespace {

bool show(BoxKind kind, const hr::Value& text, const std::string& caption) {
  std::string shown = MessageText(text);
  std::string title = caption.empty() ? App().cTitle : caption;
  if (TestDriver* driver = TestDriver::Active()) return driver->TakeBoxAnswer(kind, shown, title);
  detail::ensureApp();
  auto box = detail::makeMessageBox(kind, shown, title);
  const int answer = box->exec();
  return kind == BoxKind::YesNo || kind == BoxKind::NoYes ? answer == QMessageBox::Yes : true;
}

}  // namespace

void detail::handlerFailed(std::exception_ptr error) noexcept {
  std::string text;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  if (text.empty()) text = "Ocurrió un error inesperado.";
  std::fprintf(stderr, "%s\n", text.c_str());
  // A failure while the box is up (a repaint of the same window) is only
  // written to the log, so that boxes do not pile up.
  static bool showing = false;
  if (showing) return;
  showing = true;
  try {
    MSGALERT(text, "Atención");
  } catch (...) {
  }
  showing = false;
}

void MSGINFO(const hr::Value& text, const std::string& caption) {
  show(BoxKind::Info, text, caption);
}
void MSGALERT(const hr::Value& text, const std::string& caption) {
  show(BoxKind::Alert, text, caption);
}
void MSGSTOP(const hr::Value& text, const std::string& caption) {
  show(BoxKind::Stop, text, caption);
}
bool MSGYESNO(const hr::Value& text, const std::string& caption) {
  return show(BoxKind::YesNo, text, caption);
}
bool MSGNOYES(const hr::Value& text, const std::string& caption) {
  return show(BoxKind::NoYes, text, caption);
}

}  // namespace hr::kit
