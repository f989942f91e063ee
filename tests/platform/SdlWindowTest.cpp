// Runs under a virtual X display (see CMakeLists.txt): the real backend opens a window and
// shows a frame that reads back as drawn.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/AuroraDraw.h"
#include "platform/Audio.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/SdlAudio.h"

// After everything else: Xlib's macros (None, Status, Bool) would break the headers above.
#include "tests/testkit/XWindows.h"

TEST(SdlWindow, PresentsAFrameThatReadsBackAsDrawn) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  setenv("KAVREN_READBACK", "1", 1);
  platform::sdl::InstallSdl();
  {
    TAuroraDraw Draw;
    Draw.SetFrameRate(60);
    Draw.SetScreenMode(TScreenMode::smWindow);
    Draw.Initialize();
    TAuroraBoard& Board = *Draw.Board();
    Board.FillRect({0, 0, 160, 240}, 0x0000FF);    // left half red
    Board.FillRect({160, 0, 320, 240}, 0xFF0000);  // right half blue
    for (int I = 0; I < 3; ++I) {
      Draw.Present();
      Draw.ProcessMessages();
    }
    uint32_t Rgb = 0;
    ASSERT_TRUE(platform::sdl::ReadBackPixel(40, 100, Rgb));
    // 5-bit channels may be widened by repeating their top bits.
    EXPECT_EQ(Rgb & 0xF8F8F8, 0xF80000u);
    ASSERT_TRUE(platform::sdl::ReadBackPixel(300, 200, Rgb));
    EXPECT_EQ(Rgb & 0xF8F8F8, 0x0000F8u);
    Draw.Close();
  }
  platform::Install(nullptr);
}

// Frames that repeat the picture before are not drawn again; a change anywhere in the picture, or
// in where it stands, is.
TEST(SdlWindow, AChangedPictureOrPlaceShowsAtOnceAfterUnchangedFrames) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  setenv("KAVREN_READBACK", "1", 1);
  platform::sdl::InstallSdl();
  {
    TAuroraDraw Draw;
    Draw.SetFrameRate(60);
    Draw.SetScreenMode(TScreenMode::smWindow);
    Draw.Initialize();
    TAuroraBoard& Board = *Draw.Board();
    Board.FillRect({0, 0, 320, 240}, 0x0000FF);  // red
    for (int I = 0; I < 40; ++I) {
      Draw.Present();
      Draw.ProcessMessages();
    }
    uint32_t Rgb = 0;
    Board.FillRect({319, 239, 320, 240}, 0xFF0000);  // the last pixel blue
    Draw.Present();
    ASSERT_TRUE(platform::sdl::ReadBackPixel(319, 239, Rgb));
    EXPECT_EQ(Rgb & 0xF8F8F8, 0x0000F8u);
    ASSERT_TRUE(platform::sdl::ReadBackPixel(318, 239, Rgb));
    EXPECT_EQ(Rgb & 0xF8F8F8, 0xF80000u);

    Draw.SetScreenZoom(true);  // the same picture, doubled
    Draw.ProcessMessages();
    Draw.Present();
    ASSERT_TRUE(platform::sdl::ReadBackPixel(639, 479, Rgb));
    EXPECT_EQ(Rgb & 0xF8F8F8, 0x0000F8u);
    ASSERT_TRUE(platform::sdl::ReadBackPixel(637, 479, Rgb));
    EXPECT_EQ(Rgb & 0xF8F8F8, 0xF80000u);
    Draw.Close();
  }
  platform::Install(nullptr);
}

namespace {

void PushKey(bool Down, SDL_Scancode Scan, SDL_Keycode Sym) {
  SDL_Event E{};
  E.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
  E.key.state = Down ? SDL_PRESSED : SDL_RELEASED;
  E.key.keysym.scancode = Scan;
  E.key.keysym.sym = Sym;
  SDL_PushEvent(&E);
}

}  // namespace

TEST(SdlKeys, SharedKeysStayDownWhileEitherIsHeldAndLettersFollowTheLayout) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  platform::sdl::InstallSdl();
  auto& App = platform::Current().GetApp();
  const auto& Keys = platform::Current().Keys();
  using namespace platform::vk;

  PushKey(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  PushKey(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
  PushKey(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  App.ProcessMessages();
  EXPECT_TRUE(Keys.IsDown(Shift));
  PushKey(false, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
  App.ProcessMessages();
  EXPECT_FALSE(Keys.IsDown(Shift));

  // On a German layout the key in the place of the US "Y" gives "Z".
  PushKey(true, SDL_SCANCODE_Y, SDLK_z);
  App.ProcessMessages();
  EXPECT_TRUE(Keys.IsDown(KeyA + ('Z' - 'A')));
  EXPECT_FALSE(Keys.IsDown(KeyA + ('Y' - 'A')));
  PushKey(false, SDL_SCANCODE_Y, SDLK_y);  // released as whatever it now says
  App.ProcessMessages();
  EXPECT_FALSE(Keys.IsDown(KeyA + ('Z' - 'A')));
  platform::Install(nullptr);
}

namespace {

// The screen's picture as any X client sees it: 0xRRGGBB at (X, Y).
struct TScreenShot {
  std::vector<uint32_t> Pixels;
  int Width = 0, Height = 0;
  uint32_t At(int X, int Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
};

TScreenShot GrabScreen() {
  TScreenShot S;
  Display* D = XOpenDisplay(nullptr);
  if (!D) return S;
  const Window Root = DefaultRootWindow(D);
  XWindowAttributes A;
  XGetWindowAttributes(D, Root, &A);
  XImage* I = XGetImage(D, Root, 0, 0, unsigned(A.width), unsigned(A.height), AllPlanes, ZPixmap);
  if (I) {
    S.Width = A.width, S.Height = A.height;
    for (int Y = 0; Y < A.height; ++Y)
      for (int X = 0; X < A.width; ++X) S.Pixels.push_back(uint32_t(XGetPixel(I, X, Y)) & 0xFFFFFF);
    XDestroyImage(I);
  }
  XCloseDisplay(D);
  return S;
}

}  // namespace

TEST(SdlWindow, FullScreenWithoutAWindowManagerShowsTheWholePictureScaledAndCentred) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  platform::sdl::InstallSdl();
  {
    TAuroraDraw Draw;
    Draw.SetFrameRate(60);
    Draw.SetScreenMode(TScreenMode::smFullScreen);
    Draw.Initialize();
    TAuroraBoard& Board = *Draw.Board();
    // Four quadrants of four colours, so a crop or a shift shows.
    Board.FillRect({0, 0, 160, 120}, 0x0000FF);
    Board.FillRect({160, 0, 320, 120}, 0x00FF00);
    Board.FillRect({0, 120, 160, 240}, 0xFF0000);
    Board.FillRect({160, 120, 320, 240}, 0xFFFFFF);
    // The X server maps and paints the window in its own time, slower on a busy machine: present
    // until the picture's middle shows, for at most about five seconds, then judge what is seen.
    TScreenShot S;
    for (int I = 1; I <= 250; ++I) {
      Draw.Present();
      Draw.ProcessMessages();
      SDL_Delay(20);
      if (I % 10 != 0) continue;
      S = GrabScreen();
      // The white quadrant's middle, wherever the picture stands, is lit once it is painted.
      if (S.Width > 0 && (S.At(S.Width * 3 / 4, S.Height * 3 / 4) & 0xF8F8F8) != 0) break;
    }
    // No window manager runs on this display: the window itself must cover it.
    ASSERT_GT(S.Width, 0);
    const double Scale = std::min(S.Width / 320.0, S.Height / 240.0);
    const double Left = (S.Width - 320 * Scale) / 2, Top = (S.Height - 240 * Scale) / 2;
    const auto Seen = [&](double X, double Y) {
      return S.At(int(Left + X * Scale), int(Top + Y * Scale)) & 0xF8F8F8;
    };
    // The middle and the outer corner of each quadrant, each in its own colour.
    const struct {
      double X, Y;
      uint32_t Rgb;
    } Probes[] = {
        {80, 60, 0xF80000},  {1, 1, 0xF80000},     {240, 60, 0x00F800},  {318.5, 1, 0x00F800},
        {80, 180, 0x0000F8}, {1, 238.5, 0x0000F8}, {240, 180, 0xF8F8F8}, {318.5, 238.5, 0xF8F8F8},
    };
    for (const auto& P : Probes) EXPECT_EQ(Seen(P.X, P.Y), P.Rgb) << "picture point " << P.X << ", " << P.Y;
    if (Left >= 1) {
      EXPECT_EQ(S.At(0, S.Height / 2), 0u) << "black beside the picture";
    }
    if (Top >= 1) {
      EXPECT_EQ(S.At(S.Width / 2, 0), 0u) << "black above the picture";
    }
    Draw.Close();
  }
  platform::Install(nullptr);
}

TEST(SdlMessageBox, SigtermWithTheBoxOpenEndsTheWaitAsAClosedWindowWould) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  platform::sdl::InstallSdl();
  auto& App = platform::Current().GetApp();
  std::atomic<bool> BoxSeen{false};
  // Another X client waits for the box, then sends the signal as a user's kill would.
  std::thread Killer([&] {
    // Xlib is left alone until the box's process has started: a lock this thread held while
    // the box forked would stay locked in the box.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Display* D = XOpenDisplay(nullptr);
    for (int I = 0; I < 250 && D && !BoxSeen; ++I) {
      BoxSeen = testkit::FindWindow(D, DefaultRootWindow(D), "Signal test") != 0;
      if (!BoxSeen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (D) XCloseDisplay(D);
    kill(getpid(), SIGTERM);
  });
  App.ShowMessage("Signal test", "Waiting for a button", true);
  Killer.join();
  EXPECT_TRUE(BoxSeen) << "the box never showed";
  EXPECT_TRUE(App.Terminating());
  // The box went with the wait: no process of it is left behind.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  Display* D = XOpenDisplay(nullptr);
  ASSERT_NE(D, nullptr);
  // The server takes the box down once it has seen its process end, later on a busy machine.
  bool Gone = false;
  for (int I = 0; I < 250 && !Gone; ++I) {
    Gone = testkit::FindWindow(D, DefaultRootWindow(D), "Signal test") == 0;
    if (!Gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(Gone);
  XCloseDisplay(D);
  platform::Install(nullptr);
}

TEST(SdlAudio, NoSoundDeviceIsOneLineOnStderr) {
  // A sound card that no machine has, through the sound library that reports every step.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "hw:97", 1);
  ::testing::internal::CaptureStderr();
  auto Audio = platform::sdl::CreateSdlAudio();
  const std::string Err = ::testing::internal::GetCapturedStderr();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("AUDIODEV");
  EXPECT_EQ(std::count(Err.begin(), Err.end(), '\n'), 1) << Err;
  EXPECT_EQ(Err.rfind("kavren: no sound device, playing without sound (", 0), 0u) << Err;
  // The mixer still runs.
  int16_t Out[64];
  Audio->Mixer().Render(Out, 32);
}

namespace {

// The sockets among the open descriptors.
std::vector<int> OpenSockets() {
  std::vector<int> Fds;
  for (int Fd = 0; Fd < 1024; ++Fd) {
    struct stat St {};
    if (fstat(Fd, &St) == 0 && S_ISSOCK(St.st_mode)) Fds.push_back(Fd);
  }
  return Fds;
}

// An environment variable set or unset for the life of the object.
class TEnv {
 public:
  TEnv(const char* Name, const char* Value) : FName(Name) {
    if (const char* Was = std::getenv(Name)) FWas = Was, FHad = true;
    Value ? setenv(Name, Value, 1) : unsetenv(Name);
  }
  ~TEnv() { FHad ? setenv(FName, FWas.c_str(), 1) : unsetenv(FName); }
  TEnv(const TEnv&) = delete;
  TEnv& operator=(const TEnv&) = delete;

 private:
  const char* FName;
  std::string FWas;
  bool FHad = false;
};

}  // namespace

// A display connection that breaks ends the process at once with one line and status 1: the
// destructors that exit() would run (here one that would change the status) are never reached,
// so none of them can wait on a thread or on the display that is gone.
TEST(SdlWindow, ALostDisplayConnectionEndsTheProgramAtOnce) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  int Err[2];
  ASSERT_EQ(pipe(Err), 0);
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    dup2(Err[1], STDERR_FILENO);
    const std::vector<int> Before = OpenSockets();
    platform::sdl::InstallSdl();
    platform::Current().GetVideo().SetWindowed(320, 240);
    std::atexit([] { _exit(7); });
    for (const int Fd : OpenSockets())
      if (std::find(Before.begin(), Before.end(), Fd) == Before.end()) shutdown(Fd, SHUT_RDWR);
    for (int I = 0; I < 500; ++I) {
      platform::Current().GetApp().ProcessMessages();
      platform::Current().GetVideo().SetTitle("still here");
      SDL_Delay(10);
    }
    _exit(3);
  }
  close(Err[1]);
  int Ended = 0;
  for (int I = 0; I < 1000 && waitpid(Child, &Ended, WNOHANG) == 0; ++I) SDL_Delay(20);
  if (waitpid(Child, &Ended, WNOHANG) == 0) {
    kill(Child, SIGKILL);
    waitpid(Child, &Ended, 0);
    FAIL() << "the program hung";
  }
  std::string Said;
  char Buffer[256];
  for (ssize_t N; (N = read(Err[0], Buffer, sizeof Buffer)) > 0;) Said.append(Buffer, size_t(N));
  close(Err[0]);
  ASSERT_TRUE(WIFEXITED(Ended));
  EXPECT_EQ(WEXITSTATUS(Ended), 1) << Said;
  EXPECT_NE(Said.find("kavren: the connection to the display was lost\n"), std::string::npos) << Said;
}

namespace {

// Audio that notes, as it goes, whether the window titled Title is still on the screen.
class TWindowWatchingAudio final : public platform::Audio {
 public:
  TWindowWatchingAudio(std::string Title, bool& ShownAtEnd)
      : FTitle(std::move(Title)), FShownAtEnd(ShownAtEnd) {}
  ~TWindowWatchingAudio() override {
    Display* D = XOpenDisplay(nullptr);
    FShownAtEnd = D && testkit::FindWindow(D, DefaultRootWindow(D), FTitle) != 0;
    if (D) XCloseDisplay(D);
  }
  std::unique_ptr<platform::MidiOut> OpenMidiOut() override { throw std::runtime_error("no MIDI here"); }

 private:
  std::string FTitle;
  bool& FShownAtEnd;
};

}  // namespace

// Closing the sound device waits on the sound system (its last buffers, its threads), longer on
// a busy machine: at the program's end the window is off the screen before the audio goes.
TEST(SdlWindow, AtTheEndTheWindowGoesBeforeTheAudio) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  for (const bool FullScreen : {false, true}) {
    SCOPED_TRACE(FullScreen ? "full screen" : "window");
    platform::sdl::InstallSdl();
    platform::VideoOut& Video = platform::Current().GetVideo();
    Video.SetTitle("Ending test");
    if (FullScreen)
      ASSERT_TRUE(Video.SetFullScreen(320, 240));
    else
      Video.SetWindowed(320, 240);
    const std::vector<uint16_t> Picture(320 * 240, 0xF800);
    Video.Present(Picture.data(), 320, 240, 640, {0, 0, 320, 240});
    Display* D = XOpenDisplay(nullptr);
    ASSERT_NE(D, nullptr);
    bool Shown = false;
    for (int I = 0; I < 250 && !Shown; ++I) {
      platform::Current().GetApp().ProcessMessages();
      Shown = testkit::FindWindow(D, DefaultRootWindow(D), "Ending test") != 0;
      if (!Shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(D);
    ASSERT_TRUE(Shown);

    bool ShownAtAudioEnd = true;
    platform::InstallAudio(std::make_unique<TWindowWatchingAudio>("Ending test", ShownAtAudioEnd));
    platform::UninstallAll();
    EXPECT_FALSE(ShownAtAudioEnd);
    EXPECT_FALSE(platform::HasBackend());
  }
}

// Without a display server the backend does not start on a video system that draws nowhere:
// one reason, and nothing else on stderr.
TEST(SdlWindow, NoDisplayServerIsAnErrorThatSaysWhy) {
  const TEnv NoDriver("SDL_VIDEODRIVER", nullptr), NoWayland("WAYLAND_DISPLAY", nullptr),
      NoRuntime("XDG_RUNTIME_DIR", nullptr), NoSocket("WAYLAND_SOCKET", nullptr);
  const std::pair<const char*, const char*> Cases[] = {
      {nullptr, "cannot start the display: DISPLAY is not set"},
      {":77", "cannot start the display: no display server answers at DISPLAY \":77\""},
  };
  for (const auto& [Display, Says] : Cases) {
    SCOPED_TRACE(Says);
    const TEnv Set("DISPLAY", Display);
    ::testing::internal::CaptureStderr();
    std::string Message;
    try {
      platform::sdl::InstallSdl();
    } catch (const std::runtime_error& E) {
      Message = E.what();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Message, Says);
    if (Message.empty()) platform::Install(nullptr);
  }
}
