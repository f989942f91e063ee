/*
 * Drives the game's display: it sizes the window or full-screen display and the destination
 * rectangle the board is stretched into, paces frames against a millisecond clock counted from
 * construction, and turns the application's idle event into one game step plus one frame wait.
 * Initialize hooks key-down so hot keys can switch mode or zoom, or throw a reset that Idle
 * catches. Movies run in their own loop, which pumps messages, holds while the application is
 * inactive and lays each movie picture over an enlarged copy of the board.
 */
#include "media/AuroraDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/LD_DataFile.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/KeyState.h"
#include "platform/MoviePlayer.h"

namespace {
platform::Backend& Sys() { return platform::Current(); }
}  // namespace

// The clock is sampled here so ElapsedTime counts from construction; the unsigned subtraction
// there stays right across a clock wrap. Without a board, Present and PresentMovie draw no game
// picture.
TAuroraDraw::TAuroraDraw(bool OwnsBoard) : FStartTime(Sys().GetClock().Millis()) {
  if (OwnsBoard) {
    FBoard = std::make_unique<TAuroraBoard>();
    FBoard->SetSize(320, 240);
  }
}

TAuroraDraw::~TAuroraDraw() {
  // The handler captures this, so it is cleared before the object goes; without a backend there is
  // nothing left to clear.
  if (FInitialized && platform::HasBackend()) Sys().GetApp().OnKeyDown = nullptr;
}

void TAuroraDraw::Initialize() {
  // From here on hot keys reach KeyDown, which ignores them unless Idle is running.
  Sys().GetApp().OnKeyDown = [this](int Vk, bool Alt) { KeyDown(Vk, Alt); };
  FInitialized = true;
  if (FUseMovie) CreateMovieGraph();
  ApplyScreenMode();
}

void TAuroraDraw::Close() {
  FBoard.reset();
  if (FInitialized) Sys().GetApp().OnKeyDown = nullptr;
  FInitialized = false;
}

void TAuroraDraw::SetUseMovie(bool Use) {
  FUseMovie = Use;
  // Before Initialize only the choice is stored; Initialize makes the graph then.
  if (!FInitialized) return;
  if (Use)
    CreateMovieGraph();
  else
    FMovieGraph = false;
}

void TAuroraDraw::SetFrameRate(int N) {
  // Zero or negative rates are ignored. Example: 30 frames a second gives a period of 33.33 ms.
  if (N <= 0) return;
  FFrameRate = N;
  FFramePeriod = 1000.0 / N;
}

platform::Rect TAuroraDraw::FullScreenDest() const {
  // Low resolution fills a 320 x 240 display; otherwise 640 x 480 is filled by doubling, or the
  // unzoomed board sits centred with margins of 160 and 120 pixels.
  if (FLowResolution) return {0, 0, 320, 240};
  return FScreenZoom ? platform::Rect{0, 0, 640, 480} : platform::Rect{160, 120, 480, 360};
}

void TAuroraDraw::ApplyScreenMode() {
  auto& Video = Sys().GetVideo();
  Video.ShowCursor(false);
  if (FScreenMode == TScreenMode::smFullScreen) {
    // If the 320 x 240 display is refused, low resolution is dropped and the 640 x 480 branch
    // below runs instead.
    if (FLowResolution && !Video.SetFullScreen(320, 240)) FLowResolution = false;
    // A refused 640 x 480 display leaves the window as it was; the picture still shows there.
    if (!FLowResolution) Video.SetFullScreen(640, 480);
    FDest = FullScreenDest();
  } else {
    FDest = FScreenZoom ? platform::Rect{0, 0, 640, 480} : platform::Rect{0, 0, 320, 240};
    Video.SetWindowed(FDest.Width(), FDest.Height());
  }
  // The pointer stays hidden over the picture while the game is active; outside the window
  // the system shows its own.
  if (OnModeChange) OnModeChange();
}

void TAuroraDraw::SetScreenMode(TScreenMode Mode) {
  if (Mode == FScreenMode) return;
  if (!FInitialized) {
    FScreenMode = Mode;
    return;
  }
  // The pointer's game position is read under the old mode and set again under the new, so it
  // stays over the same game pixel; the timing restarts so the switch's delay is not counted as
  // lost frames.
  int X = 0, Y = 0;
  GetGameMousePos(X, Y);
  FScreenMode = Mode;
  ApplyScreenMode();
  SetGameMousePos(X, Y);
  ResetTiming();
}

void TAuroraDraw::ToggleScreenMode() {
  SetScreenMode(FScreenMode == TScreenMode::smWindow ? TScreenMode::smFullScreen : TScreenMode::smWindow);
}

void TAuroraDraw::SetScreenZoom(bool Zoom) {
  if (Zoom == FScreenZoom) return;
  FScreenZoom = Zoom;
  if (!FInitialized) return;
  // In full screen only the destination changes and the display mode stays; a window is resized to
  // the new destination.
  if (FScreenMode == TScreenMode::smFullScreen) {
    FDest = FullScreenDest();
  } else {
    FDest = FScreenZoom ? platform::Rect{0, 0, 640, 480} : platform::Rect{0, 0, 320, 240};
    Sys().GetVideo().SetWindowed(FDest.Width(), FDest.Height());
  }
  ResetTiming();
}

void TAuroraDraw::SetLowResolution(bool Low) {
  if (Low == FLowResolution) return;
  FLowResolution = Low;
  // Low resolution matters only to the full-screen display, so a window is left alone.
  if (FInitialized && FScreenMode == TScreenMode::smFullScreen) ApplyScreenMode();
}

void TAuroraDraw::Present() {
  if (!FBoard) return;
  // A window at 15 bits of colour or fewer is not drawn to; WaitFrame also holds the game in that
  // case.
  if (FScreenMode == TScreenMode::smWindow && GetColorDepth() <= 15) return;
  FBoard->StretchToCanvas(Sys().GetVideo(), FDest);
}

uint32_t TAuroraDraw::ElapsedTime() const { return Sys().GetClock().Millis() - FStartTime; }

void TAuroraDraw::ResetTiming() {
  FFrameBase = ElapsedTime();
  FFrameCount = 0;
}

// Counts whole frame periods between now and the start of the current slot. Example: period 50,
// base 1000, count 4, elapsed 1310 gives (1310 - 1000 - 200) / 50 = 2.2, so 2.
int TAuroraDraw::FramesBehind() const {
  // nearbyint rounds halves to even in the default rounding mode.
  const double Behind = (double(ElapsedTime()) - FFrameBase - FFrameCount * FFramePeriod) / FFramePeriod;
  return int(std::nearbyint(Behind));
}

void TAuroraDraw::ProcessMessages() {
  auto& App = Sys().GetApp();
  App.ProcessMessages();
  // A terminating application becomes EAuroraDrawAbort, which HandleException drops silently, so a
  // loop that pumps messages here ends at shutdown.
  if (App.Terminating()) throw EAuroraDrawAbort();
}

void TAuroraDraw::WaitFrame() {
  auto& App = Sys().GetApp();
  auto& Clock = Sys().GetClock();
  for (;;) {
    Clock.Sleep(1);
    // Falling more than FMaxLag frames behind drops the backlog instead of running frames back to
    // back to catch up.
    if (FramesBehind() > FMaxLag) ResetTiming();
    const uint32_t T0 = ElapsedTime();
    // The slot is read afresh after every pump: a hot key in there may restart the schedule.
    for (;;) {
      ProcessMessages();
      const double Slot = FFrameBase + FFrameCount * FFramePeriod;
      if (double(ElapsedTime()) > Slot) break;
      // The loop ends once the clock passes the start of frame FFrameCount's slot; WaitUntil takes
      // clock time, so the slot, counted from FStartTime, is shifted back onto the clock.
      App.WaitUntil(double(FStartTime) + Slot);
    }
    // Re-anchoring every second keeps the period's fraction from piling up.
    if (++FFrameCount >= FFrameRate) {
      // Example at 20 frames a second: the slot of frame 20 is base + 20 x 50 = base + 1000, which
      // is the new base with count 0.
      FFrameBase += 1000;
      FFrameCount = 0;
    }
    // A wait that took more than two periods, as when a pumped message blocked, restarts the
    // schedule rather than counting the frames as missed.
    if (double(ElapsedTime()) > T0 + 2 * FFramePeriod) ResetTiming();
    // Only an active application with more than 15 bits of colour leaves the loop; otherwise the
    // timing restarts after the message wait, so the stall is not counted.
    if (GetColorDepth() > 15 && App.Active()) break;
    // The game stands still while the application is inactive.
    App.WaitMessage();
    ResetTiming();
  }
  if (OnFrameWaited) OnFrameWaited();
}

void TAuroraDraw::RaiseReset() { throw EAuroraDrawReset(); }

void TAuroraDraw::KeyDown(int Vk, bool Alt) {
  // Hot keys act only while Idle runs a step, so the reset thrown by F12 has Idle's catch to land
  // in.
  if (!FRunning) return;
  using namespace platform::vk;
  if ((Vk == F(4) && !Alt) || (Vk == Return && Alt))
    ToggleScreenMode();
  else if (Vk == F(5))
    SetScreenZoom(!FScreenZoom);
  else if (Vk == F(12))
    RaiseReset();
}

void TAuroraDraw::GetGameMousePos(int& X, int& Y) const {
  Sys().GetVideo().GetMousePos(X, Y);
  // Game coordinates equal screen coordinates in a window and in the 320 x 240 display. At 640 x
  // 480 a zoomed position is halved and an unzoomed one loses the centring margin: screen 400, 300
  // becomes game 240, 180.
  if (FScreenMode == TScreenMode::smWindow || FLowResolution) return;
  if (FScreenZoom) {
    X /= 2, Y /= 2;
  } else {
    X -= 160, Y -= 120;
  }
}

void TAuroraDraw::SetGameMousePos(int X, int Y) {
  // The inverse of GetGameMousePos: game 240, 180 unzoomed becomes screen 400, 300.
  if (FScreenMode == TScreenMode::smFullScreen && !FLowResolution) {
    if (FScreenZoom) {
      X *= 2, Y *= 2;
    } else {
      X += 160, Y += 120;
    }
  }
  Sys().GetVideo().SetMousePos(X, Y);
}

int TAuroraDraw::GetColorDepth() const { return Sys().GetVideo().ColorDepth(); }

void TAuroraDraw::CreateMovieGraph() { FMovieGraph = true; }

void TAuroraDraw::SetMovieWindowPosition() {
  // The movie rectangle doubles with a 640-wide destination: 10, 20, 110, 70 becomes 20, 40, 220,
  // 140.
  const int Scale = FDest.Width() == 640 ? 2 : 1;
  FMovieWindow = {FMovieRect.Left * Scale, FMovieRect.Top * Scale, FMovieRect.Right * Scale,
                  FMovieRect.Bottom * Scale};
}

bool TAuroraDraw::PlayMovie(const std::string& FileName, int Left, int Top, int Width, int Height,
                            std::string& Error) {
  if (!FMovieGraph) {
    Error = "movies are switched off";
    return false;
  }
  const std::string Native = CheckMediaFile(FileName, Error);
  // An empty native path means the lookup failed and filled Error.
  if (Native.empty()) return false;
  std::unique_ptr<platform::MoviePlayer> Movie =
      platform::OpenMovie(Native, platform::CurrentAudio().Mixer(), Error);
  if (!Movie) return false;
  auto& App = Sys().GetApp();
  auto& Clock = Sys().GetClock();
  auto& Video = Sys().GetVideo();
  // Every way out, a reset or the end of the program included, takes the movie off the screen.
  struct TEnd {
    TAuroraDraw& D;
    // Clearing FMovieRect also empties FMovieWindow, and the timing restarts so the movie's length
    // is not taken for lost frames.
    ~TEnd() {
      D.FMoviePlaying = false;
      D.FMovieRect = {};
      D.SetMovieWindowPosition();
      D.ResetTiming();
    }
  } End{*this};
  FMovieRect = {Left, Top, Left + Width, Top + Height};
  SetMovieWindowPosition();
  Video.ShowCursor(false);
  FMoviePlaying = true;
  const uint32_t Start = Clock.Millis();
  uint32_t Held = 0;  // milliseconds the movie stood still while the application was inactive
  // This rectangle never equals a destination, so the first pass counts as moved and the first
  // picture is presented.
  platform::Rect Shown{-1, -1, -1, -1};
  for (;;) {
    ProcessMessages();
    if (!App.Active()) {
      Movie->SetPaused(true);
      Video.ShowCursor(true);
      const uint32_t Since = Clock.Millis();
      while (!App.Active()) {
        App.WaitMessage();
        ProcessMessages();
      }
      // The inactive time is added to Held, so the movie's clock resumes where it stopped.
      Held += Clock.Millis() - Since;
      Video.ShowCursor(false);
      Movie->SetPaused(false);
    }
    // Movie time is wall time since Start minus the time held.
    const double Now = double(Clock.Millis() - Start - Held);
    if (!Movie->AdvanceTo(Now)) {
      Error = Movie->Error();
      return false;
    }
    // A hot key may have changed the screen mode or the zoom: the window follows the destination.
    const bool Moved = FDest.Left != Shown.Left || FDest.Top != Shown.Top || FDest.Right != Shown.Right ||
                       FDest.Bottom != Shown.Bottom;
    if (Moved) SetMovieWindowPosition();
    if (Movie->PictureChanged() || Moved) {
      PresentMovie(*Movie);
      Shown = FDest;
    }
    if (Movie->Ended(Now)) return true;
    // Wakes for the next picture, and at least every 100 ms for the window's messages.
    App.WaitUntil(double(Start + Held) + std::min(Movie->NextDue(), Now + 100));
  }
}

void TAuroraDraw::PresentMovie(platform::MoviePlayer& Movie) {
  // With no board, or a window at 15 bits or fewer, DrawPicture is still called, with no target.
  if (!FBoard || (FScreenMode == TScreenMode::smWindow && GetColorDepth() <= 15)) {
    Movie.DrawPicture(nullptr, 0, 0, 0);
    return;
  }
  // The picture goes to the display at the destination's scale, so a doubled movie keeps its
  // own detail instead of being doubled from the game's size.
  const int Scale = FDest.Width() == 640 ? 2 : 1;
  // The board is copied into FMovieScreen enlarged by Scale, each pixel repeated: at scale 2,
  // screen row 5 reads board row 2 and column 7 reads board column 3.
  const int W = FBoard->Width() * Scale, H = FBoard->Height() * Scale;
  FMovieScreen.resize(size_t(W) * size_t(H));
  for (int Y = 0; Y < H; ++Y) {
    const uint16_t* From = FBoard->ScanLine(Y / Scale);
    uint16_t* To = &FMovieScreen[size_t(Y) * size_t(W)];
    for (int X = 0; X < W; ++X) To[X] = From[X / Scale];
  }
  const platform::Rect& Win = FMovieWindow;
  // The movie picture is capped at MaxScaledSize a side and clipped to the screen; only the
  // overlap is copied, from its offset inside the picture, so a window at left -10 copies from the
  // picture's column 10.
  const int MW = std::min(Win.Width(), platform::MoviePlayer::MaxScaledSize);
  const int MH = std::min(Win.Height(), platform::MoviePlayer::MaxScaledSize);
  const int X0 = std::max(Win.Left, 0), X1 = std::min(Win.Left + MW, W);
  const int Y0 = std::max(Win.Top, 0), Y1 = std::min(Win.Top + MH, H);
  if (MW > 0 && MH > 0 && X0 < X1 && Y0 < Y1) {
    FMoviePicture.resize(size_t(MW) * size_t(MH));
    Movie.DrawPicture(FMoviePicture.data(), MW, MH, MW);
    for (int Y = Y0; Y < Y1; ++Y)
      std::copy_n(&FMoviePicture[size_t(Y - Win.Top) * size_t(MW) + size_t(X0 - Win.Left)], X1 - X0,
                  &FMovieScreen[size_t(Y) * size_t(W) + size_t(X0)]);
  } else {
    Movie.DrawPicture(nullptr, 0, 0, 0);
  }
  // The pitch is in bytes: W x 2 for 16-bit pixels.
  Sys().GetVideo().Present(FMovieScreen.data(), W, H, W * 2, FDest);
}

bool TAuroraDraw::Idle() {
  // Re-entry, as from a nested message pump, returns at once; the guard clears FRunning on every
  // exit.
  if (FRunning) return false;
  FRunning = true;
  struct TClearRunning {
    bool& Flag;
    ~TClearRunning() { Flag = false; }
  } Guard{FRunning};
  // A reset ends this step quietly; the next idle event starts a fresh one.
  try {
    if (OnMain) {
      bool Done = false;
      OnMain(Done);
    }
    WaitFrame();
  } catch (const EAuroraDrawReset&) {
  }
  return false;
}

void TAuroraDraw::HandleException(std::exception_ptr E, const std::string& Title) {
  std::string Message;
  std::string Detail;
  try {
    std::rethrow_exception(E);
  } catch (const EAuroraDrawReset&) {
    throw;
  } catch (const EAuroraDrawAbort&) {
    return;
  } catch (const std::bad_alloc&) {
    Message = "メモリが足りません";
  } catch (const std::exception& Ex) {
    Message = Ex.what();
    Detail = FailedFileOf(Ex);
  } catch (...) {
    Message = "Unknown error";
  }
  // Full screen is left before the message box shows.
  if (FInitialized && FScreenMode == TScreenMode::smFullScreen) SetScreenMode(TScreenMode::smWindow);
  auto& App = Sys().GetApp();
  App.ShowMessage(Title, Message, true, Detail);
  App.Terminate();
}
