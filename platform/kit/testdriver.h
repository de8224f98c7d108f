// Test driver: runs windows offscreen without ever blocking.
//
// While a TestDriver exists:
// - message boxes do not open: each is recorded with its kind, text and
//   caption; a question (MSGYESNO, MSGNOYES) takes the next queued answer,
//   or its default button when none is queued (Yes for MSGYESNO, No for
//   MSGNOYES); the OK-only boxes take no answer from the queue;
// - ShowModal runs the window's initialise and show handlers, then the
//   script registered for the window's class, and returns the modal result.
//   A window still open after its script (or without a script) is closed
//   with result 0 and listed in UnclosedModals();
// - the file-save and printer set-up dialogs take queued answers (none
//   queued: cancelled) and are recorded in Dialogs().
// The user's actions (Type, Click, Select, Leave...) raise the same events
// a user would: moving into another control (typing, clicking a button,
// picking from a list) first raises the exit event of the control the
// driven user was in, as the focus moves. On destruction every open window
// is closed and deleted.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/explorerbar.h"
#include "platform/kit/folder.h"
#include "platform/kit/form.h"
#include "platform/kit/lists.h"
#include "platform/kit/menu.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/pickers.h"
#include "platform/kit/statics.h"

namespace hr::kit {

struct ShownBox {
  BoxKind kind;
  std::string text;     // as shown, line breaks as "\n"
  std::string caption;  // as shown (the title when none was given)
  bool answer;          // true for OK/Yes
};

class TestDriver {
 public:
  TestDriver();
  ~TestDriver();
  TestDriver(const TestDriver&) = delete;
  TestDriver& operator=(const TestDriver&) = delete;

  static TestDriver* Active();

  // ---- message boxes
  void AnswerBoxes(std::initializer_list<bool> answers);  // true = Yes
  void AnswerBox(bool yes);
  const std::vector<ShownBox>& Boxes() const { return boxes_; }
  void ClearBoxes() { boxes_.clear(); }

  // ---- modal windows
  using Script = std::function<void(TForm&)>;
  // Scripts a window class by name ("TLogin"); replaces an earlier script.
  void OnModal(const std::string& className, Script script);
  template <class T>
  void OnModal(std::function<void(T&)> script) {
    OnModal(NameOf(typeid(T)), [script](TForm& f) {
      T* t = dynamic_cast<T*>(&f);
      if (!t) throw std::logic_error("modal script: window is not of the scripted class");
      script(*t);
    });
  }
  // A class name without namespaces, as TForm::ClassName gives it.
  static std::string NameOf(const std::type_info& type);
  // Class names of the windows ShowModal was called for, in order (those
  // that closed themselves in their initialise or show handler too).
  const std::vector<std::string>& Modals() const { return modals_; }
  // Windows still open after their script, closed by the driver.
  const std::vector<std::string>& UnclosedModals() const { return unclosed_; }
  // Every window class shown while the driver was active, in order; the
  // first showing of each is checked with OverflowingTexts (its lines,
  // "TClass: " first, gather in TextOverflowsSeen) and saved as a picture,
  // windows/<class>.png beside the test program, for a person to look at.
  const std::vector<std::string>& WindowsSeen() const { return seen_; }
  const std::vector<std::string>& TextOverflowsSeen() const { return overflows_; }

  // ---- common dialogs
  void AnswerFileSave(std::string path);  // "" = cancel
  // While set, the file-save dialog opens for real (offscreen) on its
  // folder, shows until that folder is listed, and then takes its answer.
  void ShowFileDialogs(bool show = true) { showFileDialogs_ = show; }
  bool ShowsFileDialogs() const { return showFileDialogs_; }
  void AnswerPrinterSetup(std::string printerName, bool ok = true);
  const std::vector<std::string>& Dialogs() const { return dialogs_; }
  // The printers the kit reports as installed while the driver exists
  // (the first is the default); none set: the system's.
  void SetPrinters(std::vector<std::string> names, std::string defaultName = {});
  bool HasPrinters() const { return printersSet_; }
  const std::vector<std::string>& Printers() const { return printers_; }
  const std::string& DefaultPrinter() const { return defaultPrinter_; }

  // ---- finding controls (throws std::runtime_error naming what is missing)
  static TControl& Get(const TControl& root, const std::string& name);
  template <class T>
  static T& Get(const TControl& root, const std::string& name) {
    T* t = dynamic_cast<T*>(&Get(root, name));
    if (!t) throw std::runtime_error("control " + name + " is not of the asked type");
    return *t;
  }

  // ---- user actions
  // Focuses the control, selects its whole text and types each character
  // as a key press, so the text typed replaces what was there (edits,
  // masked edits, editable combo boxes, memos, time pickers). Keys go
  // through OnChar; time pickers also raise OnKeyUp for each key.
  static void Type(TControl& control, const std::string& text);
  // Presses Enter in the control: the window's default button is pressed.
  static void PressEnter(TControl& control);
  // Clears an edit as a user would (select all, delete), raising OnChange.
  static void ClearText(TControl& control);
  // Buttons, check boxes, radio buttons, labels, images, time pickers; edits
  // and masked edits (the focus moves into them, then their OnClick).
  static void Click(TControl& control);
  static void Click(TMenuItem& item);
  // Moves the focus away from the control, raising its OnExit.
  static void Leave(TControl& control);
  // Combo and list boxes: picks an item by 1-based index or by text (first
  // item beginning with it, any case); throws when there is no such item.
  static void Select(TControl& list, int index);
  static void Select(TControl& list, const std::string& text);
  // Multiple-selection list boxes: toggles an item as a Ctrl+click.
  static void ToggleSelect(TListBox& list, int index);
  static void DblClick(TListBox& list, int index);
  // Array browse: the user clicks a row (1-based number in the array),
  // double-clicks it, clicks a header, types into the filter bar.
  static void SelectRow(TArrayBrowse& browse, int arrayRow);
  static void DblClickRow(TArrayBrowse& browse, int arrayRow);
  static void ClickHeader(TArrayBrowse& browse, int column);
  static void TypeFilter(TArrayBrowse& browse, int column, const std::string& text);
  static void SelectTreeItem(TTreeView& tree, int item);
  static void SetDate(TDatePicker& picker, hr::Date date);
  static void SetTime(TTimePicker& picker, const std::string& hhmmss);
  static void SelectPage(TFolder& folder, int index);
  static void CloseTab(TFolder& folder, int index);
  static void ClickOption(TOptionList& list, int item);
  // Presses a key (Windows key code) in the window: into its focused
  // control, or with no control focused when there is none; alt holds Alt.
  static void PressKey(TForm& form, int key, bool alt = false);
  // Presses a key while the control has the focus.
  static void PressKey(TControl& control, int key);
  // The window becomes the active one (its activation event runs).
  static void Activate(TForm& form);
  // A timer's interval elapses once (only while it is started).
  static void FireTimer(TTimer& timer);
  // The user closes the window with its close box (OnClose may veto).
  static void CloseWindow(TForm& form);
  // The user clicks the window's help icon; throws when it has none.
  static void ClickHelpIcon(TForm& form);

  // ---- loop and pictures
  // Runs fn from inside the message loop (Run or a real modal loop).
  static void RunLater(std::function<void()> fn);
  static void ProcessEvents();
  // Saves the window (or any control) as a PNG file; false on failure.
  static bool SavePng(const TControl& control, const std::string& path);
  // FindTextOverflows (textfit.h) under root as one line each,
  // "name: text (needs WxH, has WxH)".
  static std::vector<std::string> OverflowingTexts(const TControl& root);

  // Kit-internal hooks.
  bool TakeBoxAnswer(BoxKind kind, const std::string& text, const std::string& caption);
  void NoteModal(const TForm& form);
  void NoteShown(const TForm& form);
  void RunModal(TForm& form);
  std::string TakeFileSave(const std::string& title);
  bool TakePrinterSetup(std::string& printerName);

 private:
  std::deque<bool> answers_;
  std::vector<ShownBox> boxes_;
  std::map<std::string, Script> scripts_;
  std::vector<std::string> modals_;
  std::vector<std::string> unclosed_;
  std::vector<std::string> seen_;
  std::vector<std::string> overflows_;
  std::deque<std::string> fileAnswers_;
  std::deque<std::pair<std::string, bool>> printerAnswers_;
  std::vector<std::string> dialogs_;
  bool showFileDialogs_ = false;
  bool printersSet_ = false;
  std::vector<std::string> printers_;
  std::string defaultPrinter_;
};

}  // namespace hr::kit
