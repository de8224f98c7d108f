#include "platform/kit/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <typeinfo>

#include "platform/kit/application.h"
#include "platform/kit/detail.h"
#include "platform/kit/folder.h"
#include "platform/kit/form.h"

namespace hr::kit {

namespace {

// Room a text needs inside a control of each kind, beyond the text itself.
struct TextNeed {
  int width = 0;
  int height = 0;
};

std::optional<TextNeed> textNeed(QWidget* w) {
  auto lines = [](const QString& text, const QFontMetrics& fm) {
    TextNeed n;
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (const QString& line : parts) n.width = std::max(n.width, fm.horizontalAdvance(line));
    n.height = int(parts.size()) * fm.height();
    return n;
  };
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return std::nullopt;
    if (label->wordWrap()) {
      // Wrapped: only the height can run out.
      TextNeed n;
      n.height = label->heightForWidth(label->width());
      return n;
    }
    return lines(label->text(), label->fontMetrics());
  }
  // Check boxes and radio buttons: the text beside the indicator.
  auto beside = [&](QAbstractButton* b, QStyle::PixelMetric indicator,
                    QStyle::PixelMetric spacing) -> std::optional<TextNeed> {
    if (b->text().isEmpty()) return std::nullopt;
    TextNeed n = lines(b->text(), b->fontMetrics());
    n.width += b->style()->pixelMetric(indicator, nullptr, b) +
               b->style()->pixelMetric(spacing, nullptr, b);
    return n;
  };
  if (auto* check = qobject_cast<QCheckBox*>(w))
    return beside(check, QStyle::PM_IndicatorWidth, QStyle::PM_CheckBoxLabelSpacing);
  if (auto* radio = qobject_cast<QRadioButton*>(w))
    return beside(radio, QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_RadioButtonLabelSpacing);
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    if (button->text().isEmpty()) return std::nullopt;
    TextNeed n = lines(QString(button->text()).remove(QLatin1Char('&')), button->fontMetrics());
    n.width += 4;  // the frame
    if (auto* tool = qobject_cast<QToolButton*>(w); tool && !tool->icon().isNull()) {
      if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        n.width += tool->iconSize().width() + 4;
      else
        n.height += tool->iconSize().height();
    }
    return n;
  }
  return std::nullopt;
}

}  // namespace

namespace detail {

std::string pageClass(const TControl& control) {
  if (!dynamic_cast<const TFolderPage*>(&control)) return {};
  std::string name = detail::className(typeid(control));
  return name == "TFolderPage" ? std::string() : name;
}

std::string windowPath(const TControl& control) {
  std::vector<std::string> pages;
  const TControl* c = &control;
  for (; c && !dynamic_cast<const TForm*>(c); c = c->Parent())
    if (std::string page = pageClass(*c); !page.empty()) pages.push_back(page);
  std::string name = c ? static_cast<const TForm*>(c)->ClassName() : std::string("(no window)");
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) name += "/" + *it;
  return name;
}

}  // namespace detail

namespace {

using detail::pageClass;

void collect(const TControl& control, const std::string& window, std::vector<TextOverflow>& out) {
  QWidget* w = control.impl().widget;
  if (w && !qobject_cast<QMainWindow*>(w)) {
    if (std::optional<TextNeed> need = textNeed(w)) {
      const QRect room = w->contentsRect();
      if (need->width > room.width() || need->height > room.height())
        out.push_back({window, control.Name(), control.Text(), need->width, need->height,
                       room.width(), room.height()});
    }
  }
  for (TControl* child : control.impl().children) {
    std::string page = pageClass(*child);
    collect(*child, page.empty() ? window : window + "/" + page, out);
  }
}

bool g_watching = false;
std::vector<TextOverflow> g_kept;

}  // namespace

std::vector<TextOverflow> FindTextOverflows(const TControl& root) {
  std::vector<TextOverflow> out;
  collect(root, detail::windowPath(root), out);
  return out;
}

void WatchTextOverflows(bool on) { g_watching = on; }

bool WatchingTextOverflows() { return g_watching; }

void NoteTextOverflows(const TControl& root) {
  if (!g_watching) return;
  for (TextOverflow& found : FindTextOverflows(root))
    if (std::find(g_kept.begin(), g_kept.end(), found) == g_kept.end())
      g_kept.push_back(std::move(found));
}

std::vector<TextOverflow> TakeTextOverflows() {
  if (g_watching && QApplication::instance())
    for (TForm* form : App().Forms()) NoteTextOverflows(*form);
  return std::exchange(g_kept, {});
}

}  // namespace hr::kit
