// The application object: title, icon, program folder and the message
// loop. Run() returns when the last window has closed. The first window
// shown is the main window; when it closes, the next visible window (in the
// order they were opened) becomes the main window.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hr::kit {

class TForm;

class Application {
 public:
  static Application& Instance();

  // Optional: hands the command line to the GUI toolkit. Without it the
  // kit starts the toolkit with an empty command line on first use.
  static void Init(int& argc, char** argv);

  std::string cTitle;      // caption of message boxes without a caption
  std::string oIcon;       // icon resource of windows that set none
  std::string cDirectory;  // the program's folder (set at start-up)
  // Enter in an edit, list or picker moves to the next control, as Tab
  // does, instead of pressing the window's default button.
  bool lEnterAsTab = false;

  // Runs the message loop until no window is left.
  void Run();
  bool IsRunning() const;

  TForm* MainForm() const;
  // Windows shown and not yet closed, in the order they were opened.
  const std::vector<TForm*>& Forms() const;

  // Folders searched for picture and icon resources by name
  // ("puertasalida" finds puertasalida.png/.bmp/.ico/.jpg, any letter case).
  void AddResourceFolder(const std::string& folder);
  // Full path of a resource, "" when none is found.
  std::string ResourcePath(const std::string& name) const;

  // Help requests (F1): the help id of the control that asks, "" for none.
  std::function<void(const std::string& helpId)> OnHelp;

  // The application's scale. Automatic: the windows follow the screen
  // (the toolkit's own device-pixel scaling for the screen's DPI), at their
  // designed size in its logical pixels. Otherwise nScale per cent of the
  // designed size. Every window, open or made later, is laid out at it:
  // positions, sizes and fonts; the program keeps reading and writing the
  // designed pixels.
  void SetScale(int nPercent);
  void SetAutoScale(bool lAuto);
  int nScale() const { return scale_; }
  bool lAutoScale() const { return autoScale_; }

  // Kit-internal bookkeeping of open windows.
  void FormOpened(TForm* form);
  void FormClosed(TForm* form);

 private:
  Application();
  std::vector<TForm*> forms_;
  TForm* main_ = nullptr;
  std::vector<std::string> resourceFolders_;
  void* loop_ = nullptr;  // the running event loop, if any
  int scale_ = 100;
  bool autoScale_ = false;
  void applyScale();
};

// The application object.
inline Application& App() { return Application::Instance(); }

}  // namespace hr::kit
