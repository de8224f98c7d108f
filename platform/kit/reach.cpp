#include "platform/kit/reach.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QRegion>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "platform/kit/application.h"
#include "platform/kit/buttons.h"
#include "platform/kit/detail.h"
#include "platform/kit/folder.h"
#include "platform/kit/form.h"
#include "platform/kit/statics.h"
#include "platform/kit/textfit.h"

namespace hr::kit {

namespace {

// The widget of a scroll area's content: all of it can be scrolled to.
bool scrolledContent(const QWidget* w) {
  const QWidget* viewport = w->parentWidget();
  auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget())
                        : nullptr;
  return area && area->viewport() == viewport;
}

// What the user can see of p, in p's coordinates: its rectangle cut by
// every widget around it up to the window.
QRect visibleArea(const QWidget* p) {
  QRect area = p->rect();
  QPoint offset;
  for (const QWidget* w = p; !w->isWindow() && w->parentWidget() && !scrolledContent(w);
       w = w->parentWidget()) {
    offset += w->pos();
    area &= w->parentWidget()->rect().translated(-offset);
  }
  return area;
}

bool shown(const TControl& c) {
  const QWidget* w = c.impl().widget;
  return w && !w->isHidden();
}

bool backdrop(const TControl& c) {
  if (dynamic_cast<const TPanel*>(&c) || dynamic_cast<const TImage*>(&c)) return true;
  auto* label = qobject_cast<const QLabel*>(c.impl().widget.data());
  return label && !label->pixmap().isNull();
}

// The width of a check box's or radio button's box (or dot) and its text.
int besideWidth(const QAbstractButton* b, QStyle::PixelMetric indicator,
                QStyle::PixelMetric spacing) {
  int width = b->style()->pixelMetric(indicator, nullptr, b);
  if (!b->text().isEmpty())
    width += b->style()->pixelMetric(spacing, nullptr, b) +
             b->fontMetrics().horizontalAdvance(b->text());
  return width;
}

// What a control draws, in its parent's coordinates (see reach.h).
QRegion drawn(const TControl& c) {
  const QWidget* w = c.impl().widget;
  const QRect rect = w->geometry();
  if (backdrop(c)) return {};
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty()) return {};
    if (label->wordWrap()) return label->contentsRect().translated(rect.topLeft());
    QRect text = QStyle::alignedRect(
        label->layoutDirection(), label->alignment(),
        label->fontMetrics().size(0, label->text()).boundedTo(label->contentsRect().size()),
        label->contentsRect());
    return text.translated(rect.topLeft());
  }
  auto beside = [&](int width) {
    return QRegion(QRect(rect.left(), rect.top(), std::min(width, rect.width()), rect.height()));
  };
  if (auto* check = qobject_cast<const QCheckBox*>(w))
    return beside(besideWidth(check, QStyle::PM_IndicatorWidth, QStyle::PM_CheckBoxLabelSpacing));
  if (auto* radio = qobject_cast<const QRadioButton*>(w))
    return beside(besideWidth(radio, QStyle::PM_ExclusiveIndicatorWidth,
                              QStyle::PM_RadioButtonLabelSpacing));
  if (qobject_cast<const QGroupBox*>(w)) {
    // The frame and the caption on its top line; the face inside is free.
    const QRect face = rect.adjusted(2, w->fontMetrics().height(), -2, -2);
    return QRegion(rect).subtracted(QRegion(face));
  }
  return QRegion(rect);
}

// What a control covers of the controls beneath it: texts drawn on the
// parent's face cover only their ink; everything else its rectangle.
QRect covers(const TControl& c) {
  const QWidget* w = c.impl().widget;
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) ||
      qobject_cast<const QRadioButton*>(w))
    if (!backdrop(c)) return drawn(c).boundingRect();
  return w->geometry();
}

std::string nameOf(const TControl& c) {
  if (!c.Name().empty()) return c.Name();
  return detail::className(typeid(c)) + " \"" + c.Text() + "\"";
}

std::string pastEdges(const QRect& r, const QRect& area) {
  std::string out;
  auto add = [&](const char* edge, int by) {
    if (by <= 0) return;
    if (!out.empty()) out += ", ";
    out += std::string("past the ") + edge + " edge by " + std::to_string(by) + " px";
  };
  add("right", r.right() - area.right());
  add("bottom", r.bottom() - area.bottom());
  add("left", area.left() - r.left());
  add("top", area.top() - r.top());
  return out.empty() ? "outside its parent" : out;
}

void collect(const TControl& control, const std::string& window, std::vector<OutOfSight>& out) {
  // The shown children of the same widget, from the bottom of the stack up.
  std::vector<const TControl*> kids;
  for (const TControl* child : control.impl().children)
    if (shown(*child)) kids.push_back(child);
  auto stackIndex = [](const TControl* c) {
    const QWidget* w = c->impl().widget;
    return w->parentWidget() ? w->parentWidget()->children().indexOf(w) : 0;
  };
  std::stable_sort(kids.begin(), kids.end(), [&](const TControl* a, const TControl* b) {
    return stackIndex(a) < stackIndex(b);
  });

  std::vector<const TControl*> reported;
  for (const TControl* child : kids) {
    const QWidget* w = child->impl().widget;
    if (w->isWindow() || !w->parentWidget()) continue;
    // A folder's pages are sized by the folder; their controls are checked.
    if (dynamic_cast<const TFolderPage*>(child)) continue;
    const QRect area = visibleArea(w->parentWidget());
    if (!area.contains(w->geometry())) {
      out.push_back({window, nameOf(*child), pastEdges(w->geometry(), area)});
      reported.push_back(child);
    }
  }
  for (size_t i = 0; i < kids.size(); ++i) {
    const QWidget* lower = kids[i]->impl().widget;
    if (dynamic_cast<const TFolderPage*>(kids[i])) continue;
    // A control that cannot be used may carry a mark over it (a padlock).
    if (!lower->isEnabled()) continue;
    const QRegion ink = drawn(*kids[i]);
    if (ink.isEmpty()) continue;
    for (size_t j = i + 1; j < kids.size(); ++j) {
      if (kids[j]->impl().widget->parentWidget() != lower->parentWidget()) continue;
      if (ink.intersects(covers(*kids[j]))) {
        out.push_back({window, nameOf(*kids[i]), "under " + nameOf(*kids[j])});
        reported.push_back(kids[i]);
        break;
      }
    }
  }
  for (const TControl* child : kids) {
    if (std::find(reported.begin(), reported.end(), child) != reported.end()) continue;
    std::string page = detail::pageClass(*child);
    collect(*child, page.empty() ? window : window + "/" + page, out);
  }
}

std::vector<OutOfSight> g_kept;

}  // namespace

std::vector<OutOfSight> FindControlsOutOfSight(const TControl& root) {
  std::vector<OutOfSight> out;
  if (shown(root)) collect(root, detail::windowPath(root), out);
  return out;
}

void NoteControlsOutOfSight(const TControl& root) {
  if (!WatchingTextOverflows()) return;
  for (OutOfSight& found : FindControlsOutOfSight(root))
    if (std::find(g_kept.begin(), g_kept.end(), found) == g_kept.end())
      g_kept.push_back(std::move(found));
}

std::vector<OutOfSight> TakeControlsOutOfSight() {
  if (WatchingTextOverflows() && QApplication::instance())
    for (TForm* form : App().Forms()) NoteControlsOutOfSight(*form);
  return std::exchange(g_kept, {});
}

}  // namespace hr::kit
