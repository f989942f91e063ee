// The one display component: shows the screen board in a window or full screen, paces frames on
// the clock, turns the application's idle event into the game's frame loop, handles the display
// hot keys and maps the mouse between screen and game coordinates.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/AuroraBoard.h"
#include "platform/VideoOut.h"

namespace platform {
class MoviePlayer;
}

// Ends the frame loop at shutdown; never shown.
class EAuroraDrawAbort : public std::exception {
 public:
  const char* what() const noexcept override { return ""; }
};

// Unwinds every nested loop back to the idle handler (reset to the title).
class EAuroraDrawReset : public std::runtime_error {
 public:
  EAuroraDrawReset() : std::runtime_error("") {}
};

enum class TScreenMode { smWindow, smFullScreen };

class TAuroraDraw {
 public:
  // OwnsBoard: the screen board exists only when the owner is a form.
  explicit TAuroraDraw(bool OwnsBoard = true);
  ~TAuroraDraw();
  TAuroraDraw(const TAuroraDraw&) = delete;
  TAuroraDraw& operator=(const TAuroraDraw&) = delete;

  // Hooks the application's key-down handler and applies the chosen screen mode.
  void Initialize();
  // The close hook: restores the screen-saver setting and frees the board.
  void Close();

  int FrameRate() const { return FFrameRate; }
  void SetFrameRate(int N);
  int MaxLag() const { return FMaxLag; }
  void SetMaxLag(int N) { FMaxLag = N < 2 ? 1 : N; }
  TScreenMode ScreenMode() const { return FScreenMode; }
  void SetScreenMode(TScreenMode Mode);
  void ToggleScreenMode();
  bool ScreenZoom() const { return FScreenZoom; }
  void SetScreenZoom(bool Zoom);
  bool LowResolution() const { return FLowResolution; }
  void SetLowResolution(bool Low);
  bool UseMovie() const { return FUseMovie; }
  // On: the movie graph is made; off: it is released.
  void SetUseMovie(bool Use);

  // The frame loop; Done is the idle event's "done" flag.
  std::function<void(bool& Done)> OnMain;
  std::function<void()> OnModeChange;
  // Runs at the end of every frame wait; the headless runner counts frames here.
  std::function<void()> OnFrameWaited;

  TAuroraBoard* Board() { return FBoard.get(); }
  const platform::Rect& DestRect() const { return FDest; }

  void Present();
  void WaitFrame();
  void ResetTiming();
  int FramesBehind() const;
  // Milliseconds since the component was made.
  uint32_t ElapsedTime() const;
  void ProcessMessages();
  [[noreturn]] void RaiseReset();
  bool Running() const { return FRunning; }

  void GetGameMousePos(int& X, int& Y) const;
  void SetGameMousePos(int X, int Y);
  int GetColorDepth() const;
  // Plays the movie file (a game path) in the rectangle Left, Top, Width x Height of the game
  // picture, over the picture last presented, until it ends; its sound goes through the mixer.
  // Hot keys work meanwhile; while the application is inactive the movie holds. False, with the
  // reason in Error, when there is no movie graph or the file cannot be opened or decoded.
  bool PlayMovie(const std::string& FileName, int Left, int Top, int Width, int Height, std::string& Error);
  bool MoviePlaying() const { return FMoviePlaying; }
  // Where the movie shows in the picture handed to the display: the movie rectangle, doubled with
  // the picture when the destination is 640 wide; empty when no movie plays.
  const platform::Rect& MovieWindow() const { return FMovieWindow; }

  // The application's idle event: runs OnMain once, then a frame wait; swallows the reset.
  // Returns the idle event's "done" flag (always false, so the event comes again at once).
  bool Idle();
  // The application's exception event: a reset is raised again; anything else leaves full
  // screen, shows its message titled Title and terminates the application.
  void HandleException(std::exception_ptr E, const std::string& Title);

  // Frame schedule, for tests.
  double FrameBase() const { return FFrameBase; }
  int FrameCount() const { return FFrameCount; }
  double FramePeriod() const { return FFramePeriod; }

 private:
  void ApplyScreenMode();
  void KeyDown(int Vk, bool Alt);
  platform::Rect FullScreenDest() const;
  void CreateMovieGraph();
  void SetMovieWindowPosition();
  void PresentMovie(platform::MoviePlayer& Movie);

  int FFrameRate = 20;
  int FMaxLag = 4;
  TScreenMode FScreenMode = TScreenMode::smFullScreen;
  bool FScreenZoom = false;
  bool FLowResolution = true;
  bool FUseMovie = true;
  // The decoder needs nothing made ahead; the graph is the permission to play.
  bool FMovieGraph = false;
  bool FMoviePlaying = false;
  platform::Rect FMovieRect, FMovieWindow;
  // The game picture with the movie over it, and the movie's picture at its window's size.
  std::vector<uint16_t> FMovieScreen, FMoviePicture;
  bool FInitialized = false;
  std::unique_ptr<TAuroraBoard> FBoard;
  platform::Rect FDest;
  bool FRunning = false;
  uint32_t FStartTime = 0;
  double FFrameBase = 0;
  int FFrameCount = 0;
  double FFramePeriod = 50.0;
};
