// A new user's path: the program that scripts/run-demo starts (build/demo-game/KAVREN "" ""
// Window, the program reached through the game folder's symbolic link) opens its window on the
// demo game under a virtual X display (see CMakeLists.txt), shows the game, keeps running, and
// ends when the window is closed. The window is found and read through Xlib, as any X client
// sees it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/testkit/TestKit.h"

// After everything else: Xlib's macros (None, Status, Bool) would break the headers above.
#include "tests/testkit/XWindows.h"

extern char** environ;

namespace fs = std::filesystem;
using testkit::FindWindow;
using namespace std::chrono_literals;

namespace {

// Windows come and go while the tree is walked (the program may make a window and replace it at
// start-up); Xlib's default handler would end the test on the first query of a window gone.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The child's exit status once it has ended within Limit; -1 while it still runs.
int WaitFor(pid_t Pid, std::chrono::milliseconds Limit) {
  const auto End = std::chrono::steady_clock::now() + Limit;
  for (;;) {
    int How = 0;
    if (waitpid(Pid, &How, WNOHANG) == Pid) return WIFEXITED(How) ? WEXITSTATUS(How) : 128 + WTERMSIG(How);
    if (std::chrono::steady_clock::now() >= End) return -1;
    std::this_thread::sleep_for(20ms);
  }
}

class DemoWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    if (Pid > 0 && WaitFor(Pid, 0ms) < 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (Display_) XCloseDisplay(Display_);
    if (HasFailure()) std::printf("program output:\n%s\n", Log().c_str());
  }
  std::string Log() const {
    const auto B =
        fs::exists(Dir.Path() / "log") ? testkit::ReadFile(Dir.Path() / "log") : std::vector<uint8_t>{};
    return std::string(B.begin(), B.end());
  }
  // Starts Program with Args; its output goes to the log, its settings store to our folder.
  void Start(const std::string& Program, std::vector<std::string> Args) {
    std::vector<std::string> Env;
    for (char** E = environ; *E; ++E)
      if (std::string(*E).rfind("XDG_CONFIG_HOME=", 0) != 0) Env.push_back(*E);
    Env.push_back("XDG_CONFIG_HOME=" + (Dir.Path() / "config").string());
    Args.insert(Args.begin(), Program);
    std::vector<char*> Argv, Envp;
    for (auto& A : Args) Argv.push_back(A.data());
    for (auto& E : Env) Envp.push_back(E.data());
    Argv.push_back(nullptr);
    Envp.push_back(nullptr);
    const std::string LogPath = (Dir.Path() / "log").string();
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, LogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&Actions, 1, 2);
    const int Error = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);
    ASSERT_EQ(Error, 0) << "cannot start " << Program;
  }

  testkit::TempDir Dir;
  Display* Display_ = nullptr;
  pid_t Pid = 0;
};

}  // namespace

TEST_F(DemoWindow, RunDemoProgramShowsTheGameInAWindowUntilItIsClosed) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  Display_ = XOpenDisplay(nullptr);
  ASSERT_NE(Display_, nullptr);
  XSetErrorHandler(IgnoreXError);
  const fs::path Game = fs::path(KAVREN_BUILD) / "demo-game";
  ASSERT_TRUE(fs::exists(Game / "KAVREN")) << "build the demo-game target first";

  const auto Started = std::chrono::steady_clock::now();
  Start((Game / "KAVREN").string(), {"", "", "Window"});
  // The window carries the demo game's title, read from the game folder's "KAVREN.ini".
  Window W = 0;
  while (!W && std::chrono::steady_clock::now() - Started < 5s) {
    ASSERT_EQ(WaitFor(Pid, 0ms), -1) << "the program ended before showing its window";
    std::this_thread::sleep_for(50ms);
    W = FindWindow(Display_, DefaultRootWindow(Display_), "KAVREN Nova Demo");
  }
  ASSERT_NE(W, 0u) << "no window within 5 seconds";

  // The window shows the game at its size (320 x 240, or doubled), and a frame that is not
  // black (the program's logo) within 5 seconds of the start.
  XWindowAttributes A;
  ASSERT_TRUE(XGetWindowAttributes(Display_, W, &A));
  EXPECT_TRUE((A.width == 320 && A.height == 240) || (A.width == 640 && A.height == 480))
      << A.width << " x " << A.height;
  bool Shown = false;
  while (!Shown && std::chrono::steady_clock::now() - Started < 5s) {
    XImage* Picture = XGetImage(Display_, W, 0, 0, unsigned(A.width), unsigned(A.height), AllPlanes, ZPixmap);
    ASSERT_NE(Picture, nullptr);
    for (int Y = 0; Y < A.height && !Shown; Y += 4)
      for (int X = 0; X < A.width && !Shown; X += 4) Shown = (XGetPixel(Picture, X, Y) & 0xFFFFFF) != 0;
    XDestroyImage(Picture);
    if (!Shown) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(Shown) << "the window stayed black for 5 seconds";

  // It keeps running its frames...
  EXPECT_EQ(WaitFor(Pid, 1000ms), -1) << "the program ended by itself";
  // ...until the window's close box is used, and then ends without an error.
  XEvent Close{};
  Close.xclient.type = ClientMessage;
  Close.xclient.window = W;
  Close.xclient.message_type = XInternAtom(Display_, "WM_PROTOCOLS", False);
  Close.xclient.format = 32;
  Close.xclient.data.l[0] = long(XInternAtom(Display_, "WM_DELETE_WINDOW", False));
  Close.xclient.data.l[1] = CurrentTime;
  XSendEvent(Display_, W, False, NoEventMask, &Close);
  XFlush(Display_);
  EXPECT_EQ(WaitFor(Pid, 5000ms), 0) << "the program did not end cleanly when its window was closed";
}

TEST_F(DemoWindow, SigtermWithAMessageBoxOpenEndsTheProgram) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  Display_ = XOpenDisplay(nullptr);
  ASSERT_NE(Display_, nullptr);
  XSetErrorHandler(IgnoreXError);
  // A game folder without its settings needs the runtime package, which is not there: the
  // program says so in a message box and waits for its button.
  const fs::path Game = Dir.Path() / "game";
  fs::create_directories(Game);
  fs::create_symlink(fs::path(KAVREN_BUILD) / "app" / "kavren-nova", Game / "KAVREN");
  const auto Started = std::chrono::steady_clock::now();
  Start((Game / "KAVREN").string(), {"", "", "Window"});
  Window Box = 0;
  while (!Box && std::chrono::steady_clock::now() - Started < 5s) {
    ASSERT_EQ(WaitFor(Pid, 0ms), -1) << "the program ended before showing its message";
    std::this_thread::sleep_for(50ms);
    Box = FindWindow(Display_, DefaultRootWindow(Display_), "Fablewright Nova");
  }
  ASSERT_NE(Box, 0u) << "no message box within 5 seconds";
  kill(Pid, SIGTERM);
  EXPECT_EQ(WaitFor(Pid, 5000ms), 1) << "the program did not end on SIGTERM";
  EXPECT_NE(Log().find("Runtimepackage (RTP) nicht gefunden."), std::string::npos);
}
