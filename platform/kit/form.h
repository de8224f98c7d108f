// TForm: the window every program window derives from.
//
//   class TLogin : public hr::kit::TForm {
//    protected:
//     void CreateForm() override;   // builds the controls
//   };
//   auto* w = new TLogin;  w->New(&hr::kit::App());  w->Show();
//
// Show() returns at once; a form shown that way must have been made with
// `new` and is deleted by the kit once it has closed. ShowModal() returns
// the modal result when the window closes; the caller keeps ownership (a
// stack object is fine) so that members can be read afterwards.
//
// Close() may be called from any handler, including OnInitialize and
// OnShow: the window then never appears (or disappears) and Show/ShowModal
// return normally.
#pragma once

#include <functional>
#include <string>

#include "platform/kit/control.h"

namespace hr::kit {

class Application;
class TMenuBar;

enum class BorderStyle {
  Sizeable,  // resizable frame
  Single,    // fixed single frame
  Dialog,    // fixed dialog frame
  None       // no frame, no caption
};

// Modal results as the programs use them.
enum ModalResult {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

class TForm : public TControl {
 public:
  TForm();
  ~TForm() override;

  // Builds the window (calls CreateForm once). Show/ShowModal call it
  // themselves when the program has not.
  void New(TForm* owner = nullptr);
  void New(Application* owner);
  TForm* Owner() const;

  void Show();
  int ShowModal();
  // Asks the window to close: OnClose may veto. Returns true when closed.
  bool Close();
  bool IsOpen() const;   // shown and not yet closed
  bool IsModal() const;  // running inside ShowModal

  void SetModalResult(int result);
  int nModalResult() const;

  // Caption is the control text (SetText/Text).
  void SetIcon(const std::string& resource);
  void SetBorderStyle(BorderStyle style);
  void SetSysMenu(bool shown);  // false: no close box either
  void SetMaximizeBox(bool shown);
  void SetMinimizeBox(bool shown);
  void SetCentered(bool centered);  // centred on the screen (or the owner) when shown
  void SetClientSize(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;
  // The caption's help icon ("?"), drawn at the top right corner of the
  // client area, above the controls: a click asks the application's
  // OnHelp with the window's help id (SetHelpId).
  void SetHelpIcon(bool shown);
  bool HelpIcon() const;
  // Background: colour (SetColor) or a picture resource stretched over the client area.
  void SetPicture(const std::string& resource);

  // The window's place and size as text, to keep between runs; SetPlacement
  // ignores text it cannot read.
  std::string Placement() const;
  void SetPlacement(const std::string& text);

  // The menu bar, made on first use.
  TMenuBar* Menu();

  // Events. OnClose receives lClose = true and may set it to false to veto.
  std::function<void()> OnInitialize;
  std::function<void()> OnShow;
  std::function<void()> OnActivate;
  std::function<void(bool& lClose)> OnClose;
  std::function<void()> OnResize;
  // Keys that reach the window, as Windows key codes (13 Enter, 27 Esc,
  // 37 Left, 39 Right, 112 F1, 'A' for A...). Setting lHandled consumes
  // the key. A key pressed with Alt held, or while no control of the window
  // has the focus, is a system key first: nFlags then carries 8192 when
  // Alt is held (the key-message flag KF_ALTDOWN), 0 otherwise; a system
  // key left unhandled without Alt goes on to OnKeyDown.
  std::function<void(int nKey, bool& lHandled)> OnKeyDown;
  std::function<void(int nKey, int nFlags, bool& lHandled)> OnSysKeyDown;

  // Class name used by the test driver to script modal windows; by default
  // the C++ class name without namespaces ("TLogin").
  virtual std::string ClassName() const;

 protected:
  // Builds the controls; called once by New().
  virtual void CreateForm() {}

 private:
  friend struct detail::ControlImpl;
};

}  // namespace hr::kit
