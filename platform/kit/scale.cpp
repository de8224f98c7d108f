// The application's scale: windows are laid out in design pixels (a 96 DPI
// screen) and shown at scaleFactor() screen pixels each. A change lays out
// again every window made so far, from the design pixels it was given.
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/kit/detail.h"
#include "platform/kit/form.h"
#include "platform/kit/formimpl.h"

namespace hr::kit::detail {

namespace {

double factor = 1;
std::vector<TForm*>& forms() {
  static std::vector<TForm*> all;
  return all;
}

// A length at the old factor, at the new one, through its design pixels.
struct Rescale {
  double from, to;
  int operator()(int screen) const {
    return static_cast<int>(std::lround(std::lround(screen / from) * to));
  }
};

void rescaleControl(TControl* c, const Rescale& r) {
  QWidget* w = c->impl().widget;
  // Only what the program placed: pages of a folder and the status bar sit
  // where their holder puts them.
  if (w && c->Parent() && w->parentWidget() && w->parentWidget() == containerOf(c->Parent())) {
    QRect g = w->geometry();
    w->setGeometry(r(g.x()), r(g.y()), r(g.width()), r(g.height()));
  }
  for (TControl* child : c->Controls()) rescaleControl(child, r);
}

void rescaleFonts(QWidget* window, const Rescale& r) {
  std::vector<QWidget*> all{window};
  for (QWidget* w : window->findChildren<QWidget*>()) all.push_back(w);
  for (QWidget* w : all) {
    if (!w->testAttribute(Qt::WA_SetFont) || w->font().pixelSize() <= 0) continue;
    QFont f = w->font();
    f.setPixelSize(std::max(1, r(f.pixelSize())));
    w->setFont(f);
  }
  for (QTableView* view : window->findChildren<QTableView*>()) {
    QHeaderView* h = view->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) h->resizeSection(i, r(h->sectionSize(i)));
    view->verticalHeader()->setDefaultSectionSize(r(view->verticalHeader()->defaultSectionSize()));
  }
}

}  // namespace

double scaleFactor() { return factor; }
int scaled(int designPixels) { return static_cast<int>(std::lround(designPixels * factor)); }
int unscaled(int screenPixels) { return static_cast<int>(std::lround(screenPixels / factor)); }

void formMade(TForm* form) { forms().push_back(form); }
void formGone(TForm* form) { std::erase(forms(), form); }

void setScaleFactor(double next) {
  if (next <= 0 || std::abs(next - factor) < 1e-9) return;
  Rescale r{factor, next};
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QFont f = QApplication::font();
    if (f.pixelSize() > 0) {
      f.setPixelSize(std::max(1, r(f.pixelSize())));
      QApplication::setFont(f);
    }
  }
  factor = next;
  // A resize handler may open or close windows: walk a copy, skipping the
  // ones gone meanwhile.
  const std::vector<TForm*> made = forms();
  for (TForm* form : made) {
    if (std::find(forms().begin(), forms().end(), form) == forms().end()) continue;
    auto& d = static_cast<FormImpl&>(form->impl());
    if (d.dying) continue;
    for (TControl* c : form->Controls()) rescaleControl(c, r);
    rescaleFonts(d.window(), r);
    if (!d.placed) d.applyGeometry();
  }
}

}  // namespace hr::kit::detail
