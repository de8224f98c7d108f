// Labels, group boxes, images, progress bars, status bars and timers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/kit/control.h"

namespace hr::kit {

class TLabel : public TControl {
 public:
  explicit TLabel(TControl* parent, std::string name = {});
  void SetAlign(Align align);
  void SetTransparent(bool on);
  void SetWordWrap(bool on);
  std::function<void()> OnClick;
};

// A framed box with a caption; a container for other controls.
class TGroupBox : public TControl {
 public:
  explicit TGroupBox(TControl* parent, std::string name = {});
};

// A plain container panel.
class TPanel : public TControl {
 public:
  explicit TPanel(TControl* parent, std::string name = {});
};

class TImage : public TControl {
 public:
  explicit TImage(TControl* parent, std::string name = {});
  // A resource name or a file path; an unknown picture shows nothing.
  void SetPicture(const std::string& picture);
  void SetStretch(bool fit);  // fit the picture to the control
  std::function<void()> OnClick;
};

class TProgressBar : public TControl {
 public:
  explicit TProgressBar(TControl* parent, std::string name = {});
  void SetRange(int min, int max);
  int Minimum() const;
  int Maximum() const;
  void SetPosition(int value);
  int Position() const;
  void Step(int by = 1);
};

// A status bar along the bottom of its form; panels are 1-based. Text() and
// SetText() address panel 1.
class TStatusBar : public TControl {
 public:
  explicit TStatusBar(TForm* form, std::string name = {});
  void SetPanels(const std::vector<int>& widths);  // -1: takes the rest
  void SetPanelText(int panel, const std::string& text);
  std::string PanelText(int panel) const;
  void SetText(const std::string& text) override;
  std::string Text() const override;
};

// A timer firing OnTimer every interval milliseconds while enabled.
class TTimer : public TControl {
 public:
  explicit TTimer(TControl* parent, std::string name = {});
  void SetInterval(int msecs);
  void Start();
  void Stop();
  bool Active() const;
  std::function<void()> OnTimer;
};

}  // namespace hr::kit
