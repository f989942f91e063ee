// The application: event pump, activation, closing and message boxes.
#pragma once
#include <functional>
#include <string>

namespace platform {

class App {
 public:
  virtual ~App() = default;
  // Pumps pending window events: key and mouse-button state, focus, close requests and the
  // key-down handler; then runs the due main-thread timers.
  virtual void ProcessMessages() = 0;
  // Waits until a window event arrives or the clock passes DeadlineMs (clock milliseconds).
  // The headless backend advances its virtual clock past the deadline instead.
  virtual void WaitUntil(double DeadlineMs) = 0;
  // Blocks until the next window event (the game stands still while inactive).
  virtual void WaitMessage() = 0;
  virtual bool Active() const = 0;
  virtual bool Terminating() const = 0;
  // Asks the application to end (the window's close box, or the game's shutdown command).
  virtual void Terminate() = 0;
  // Shows a message box with Text as it is, and the line "Caption: Text" on stderr, followed by
  // Detail in parentheses when there is one (the file that failed, as found on this machine).
  // Error selects the error icon.
  virtual void ShowMessage(const std::string& Caption, const std::string& Text, bool Error,
                           const std::string& Detail) = 0;
  void ShowMessage(const std::string& Caption, const std::string& Text, bool Error) {
    ShowMessage(Caption, Text, Error, std::string());
  }
  // The stderr line of a message box.
  static void PrintMessage(const std::string& Caption, const std::string& Text, const std::string& Detail);

  // Called from ProcessMessages for every key press (not for auto-repeat): virtual-key code, Alt held.
  std::function<void(int Vk, bool Alt)> OnKeyDown;
};

}  // namespace platform
