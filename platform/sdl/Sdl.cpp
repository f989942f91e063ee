#include "platform/sdl/Sdl.h"

#include <SDL.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/KeyState.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlJoystick.h"

namespace platform::sdl {

namespace {

using SteadyClock = std::chrono::steady_clock;

class RealClock final : public Clock {
 public:
  uint32_t Millis() const override {
    return uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - FStart).count());
  }
  void Sleep(uint32_t Ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

 private:
  SteadyClock::time_point FStart = SteadyClock::now();
};

// Background timers each get a thread that sleeps to an absolute schedule, so a slow callback
// does not shift the later ticks; a sparse one sleeps through the periods its callback leaves
// out. Main-thread timers are run by the event pump.
class RealTimers final : public Timers {
 public:
  ~RealTimers() override {
    std::vector<int> Ids;
    {
      std::lock_guard Lock(FMutex);
      for (auto& [Id, T] : FBackground) Ids.push_back(Id);
    }
    for (int Id : Ids) Stop(Id);
  }

  int Start(uint32_t PeriodMs, TimerThread Where, TimerCallback Callback) override {
    if (Where == TimerThread::Main) {
      const auto Period = std::chrono::milliseconds(PeriodMs == 0 ? 1 : PeriodMs);
      std::lock_guard Lock(FMutex);
      const int Id = FNextId++;
      FMain[Id] = TMainTimer{Period, SteadyClock::now() + Period, std::move(Callback)};
      return Id;
    }
    return StartSparse(PeriodMs, [Cb = std::move(Callback)](uint32_t) {
      Cb();
      return 1u;
    });
  }

  int StartSparse(uint32_t PeriodMs, SparseTimerCallback Callback) override {
    const auto Period = std::chrono::milliseconds(PeriodMs == 0 ? 1 : PeriodMs);
    std::lock_guard Lock(FMutex);
    const int Id = FNextId++;
    auto T = std::make_unique<TBackground>();
    TBackground* Raw = T.get();
    Raw->Thread = std::thread([Raw, Period, Cb = std::move(Callback)] { RunSparse(*Raw, Period, Cb); });
    FBackground[Id] = std::move(T);
    return Id;
  }

  void Wake(int Id) override {
    std::lock_guard Lock(FMutex);
    const auto It = FBackground.find(Id);
    if (It == FBackground.end()) return;
    {
      std::lock_guard ThreadLock(It->second->Mutex);
      It->second->Woken = true;
    }
    It->second->Wake.notify_all();
  }

  void Stop(int Id) override {
    std::unique_ptr<TBackground> T;
    {
      std::lock_guard Lock(FMutex);
      FMain.erase(Id);
      auto It = FBackground.find(Id);
      if (It == FBackground.end()) return;
      T = std::move(It->second);
      FBackground.erase(It);
    }
    {
      std::lock_guard Lock(T->Mutex);
      T->Stopping = true;
    }
    T->Wake.notify_all();
    T->Thread.join();
  }

  void RunDueMainTimers() override {
    const auto Now = SteadyClock::now();
    std::vector<TimerCallback> Due;
    {
      std::lock_guard Lock(FMutex);
      for (auto& [Id, T] : FMain) {
        if (T.Next > Now) continue;
        Due.push_back(T.Callback);
        T.Next = std::max(T.Next + T.Period, Now);
      }
    }
    for (auto& Cb : Due) Cb();
  }

 private:
  struct TBackground {
    std::thread Thread;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false, Woken = false;
  };

  static void RunSparse(TBackground& T, std::chrono::milliseconds Period, const SparseTimerCallback& Cb) {
    auto Last = SteadyClock::now();  // the period the callback last ran for
    auto Next = Last + Period;
    uint32_t Periods = 1;
    std::unique_lock Lock(T.Mutex);
    while (!T.Stopping) {
      if (T.Wake.wait_until(Lock, Next, [&T] { return T.Stopping || T.Woken; })) {
        if (T.Stopping) break;
        // Woken early: the run moves to the first period after now, when that is sooner.
        T.Woken = false;
        const auto Due = (SteadyClock::now() - Last) / Period + 1;
        if (Last + Due * Period < Next) Next = Last + Due * Period, Periods = uint32_t(Due);
        continue;
      }
      Lock.unlock();
      const uint32_t Leave = std::max<uint32_t>(1, Cb(Periods));
      Lock.lock();
      Last = Next;
      Next = Last + Leave * Period;
      Periods = Leave;
      // After a long stall, skip the missed ticks instead of running them in a burst.
      const auto Now = SteadyClock::now();
      if (Next < Now) Last = Now, Next = Now + Period, Periods = 1;
    }
  }
  struct TMainTimer {
    std::chrono::milliseconds Period;
    SteadyClock::time_point Next;
    TimerCallback Callback;
  };
  std::mutex FMutex;
  std::map<int, std::unique_ptr<TBackground>> FBackground;
  std::map<int, TMainTimer> FMain;
  int FNextId = 1;
};

int VirtualKeyOfScancode(SDL_Scancode S) {
  using namespace vk;
  if (S >= SDL_SCANCODE_A && S <= SDL_SCANCODE_Z) return KeyA + (S - SDL_SCANCODE_A);
  if (S >= SDL_SCANCODE_1 && S <= SDL_SCANCODE_9) return Key0 + 1 + (S - SDL_SCANCODE_1);
  if (S >= SDL_SCANCODE_F1 && S <= SDL_SCANCODE_F12) return F1 + (S - SDL_SCANCODE_F1);
  if (S >= SDL_SCANCODE_KP_1 && S <= SDL_SCANCODE_KP_9) return NumPad0 + 1 + (S - SDL_SCANCODE_KP_1);
  switch (S) {
    case SDL_SCANCODE_0:
      return Key0;
    case SDL_SCANCODE_KP_0:
      return NumPad0;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Return;
    case SDL_SCANCODE_ESCAPE:
      return Escape;
    case SDL_SCANCODE_SPACE:
      return Space;
    case SDL_SCANCODE_TAB:
      return Tab;
    case SDL_SCANCODE_BACKSPACE:
      return Back;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return Shift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return Control;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return Menu;
    case SDL_SCANCODE_LEFT:
      return Left;
    case SDL_SCANCODE_UP:
      return Up;
    case SDL_SCANCODE_RIGHT:
      return Right;
    case SDL_SCANCODE_DOWN:
      return Down;
    case SDL_SCANCODE_INSERT:
      return Insert;
    case SDL_SCANCODE_DELETE:
      return Delete;
    case SDL_SCANCODE_HOME:
      return Home;
    case SDL_SCANCODE_END:
      return End;
    case SDL_SCANCODE_PAGEUP:
      return PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return PageDown;
    case SDL_SCANCODE_KP_MULTIPLY:
      return Multiply;
    case SDL_SCANCODE_KP_PLUS:
      return Add;
    case SDL_SCANCODE_KP_MINUS:
      return Subtract;
    case SDL_SCANCODE_KP_PERIOD:
      return Decimal;
    case SDL_SCANCODE_KP_DIVIDE:
      return Divide;
    default:
      return 0;
  }
}

// Letters and digits follow the keyboard layout, as virtual keys do; every other key goes by
// its position.
int VirtualKeyOf(const SDL_Keysym& Key) {
  if (Key.sym >= SDLK_a && Key.sym <= SDLK_z) return vk::KeyA + (Key.sym - SDLK_a);
  if (Key.sym >= SDLK_0 && Key.sym <= SDLK_9) return vk::Key0 + (Key.sym - SDLK_0);
  return VirtualKeyOfScancode(Key.scancode);
}

int VirtualKeyOfMouse(uint8_t Button) {
  switch (Button) {
    case SDL_BUTTON_LEFT:
      return vk::LButton;
    case SDL_BUTTON_RIGHT:
      return vk::RButton;
    case SDL_BUTTON_MIDDLE:
      return vk::MButton;
    default:
      return 0;
  }
}

class RealVideo final : public VideoOut {
 public:
  ~RealVideo() override {
    if (FTexture) SDL_DestroyTexture(FTexture);
    if (FRenderer) SDL_DestroyRenderer(FRenderer);
    if (FWindow) SDL_DestroyWindow(FWindow);
  }

  void SetWindowed(int W, int H) override {
    Ensure(W, H);
    FStale = true;
    SDL_SetWindowFullscreen(FWindow, 0);
    FFullScreen = false;
    SDL_RenderSetLogicalSize(FRenderer, 0, 0);
    SDL_SetWindowSize(FWindow, W, H);
    SDL_SetWindowPosition(FWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(FWindow);
  }

  bool SetFullScreen(int W, int H) override {
    Ensure(W, H);
    FStale = true;
    // The desktop keeps its own mode; the renderer scales the W x H display to fit and centres it.
    // Full screen is the window manager's to grant; without one the window would keep its size
    // while the renderer drew for the whole display, so it is made to cover the display first.
    SDL_Rect Bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(FWindow)), &Bounds) == 0) {
      SDL_SetWindowPosition(FWindow, Bounds.x, Bounds.y);
      SDL_SetWindowSize(FWindow, Bounds.w, Bounds.h);
    }
    if (SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    SDL_RenderSetLogicalSize(FRenderer, W, H);
    FFullScreen = true;
    SDL_ShowWindow(FWindow);
    return true;
  }

  // Hidden at once; the window itself goes with the backend. A full screen gives the desktop
  // back as it hides.
  void Close() override {
    if (FWindow) SDL_HideWindow(FWindow);
  }

  // Most frames of a game show the picture of the frame before (a title between two blinks of
  // its cursor, a map between two steps of its animation). Such a picture is already on screen:
  // uploading, scaling and showing it again would cost the machine as much as a new one, so it is
  // shown again only once the window has changed or lost it, and now and then regardless, for a
  // display that loses a picture without saying so.
  void Present(const uint16_t* Rows, int W, int H, int PitchBytes, const Rect& Dest) override {
    if (!FRenderer) return;
    // The software renderer gets a doubled window's picture already doubled, and copies it
    // instead of scaling it pixel by pixel.
    const int Scale = FSoftware && !FFullScreen && Dest.Width() == 2 * W && Dest.Height() == 2 * H ? 2 : 1;
    if (!FTexture || W != FTexW || H != FTexH || Scale != FScale) {
      if (FTexture) SDL_DestroyTexture(FTexture);
      FTexture = SDL_CreateTexture(FRenderer, FTexFormat, SDL_TEXTUREACCESS_STREAMING, W * Scale, H * Scale);
      FTexW = W, FTexH = H, FScale = Scale;
      FShown.assign(size_t(W) * size_t(H), 0);
      FHavePicture = false;
      if (!FTexture) return;
    }
    const bool Same = FHavePicture && SameAsShown(Rows, PitchBytes) && SameRect(Dest, FLastDest);
    if (Same && !FStale && ++FUnchanged < RefreshFrames) return;
    FUnchanged = 0;
    FStale = false;
    if (!Same) {
      FHavePicture = Upload(Rows, PitchBytes);
      if (!FHavePicture) return;
    }
    if (!CoversTheWindow(Dest)) {
      SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, 255);
      SDL_RenderClear(FRenderer);
    }
    const SDL_Rect D{Dest.Left, Dest.Top, Dest.Width(), Dest.Height()};
    SDL_RenderCopy(FRenderer, FTexture, nullptr, &D);
    FLastDest = Dest;
    ReadBackIfWanted();
    SDL_RenderPresent(FRenderer);
  }

  int ColorDepth() const override {
    SDL_DisplayMode Mode;
    // A desktop whose format SDL cannot name is taken as a true-colour one.
    if (SDL_GetDesktopDisplayMode(0, &Mode) != 0 || SDL_BITSPERPIXEL(Mode.format) == 0) return 32;
    return int(SDL_BITSPERPIXEL(Mode.format));
  }

  void SetTitle(const std::string& T) override {
    FTitle = T;
    if (FWindow) SDL_SetWindowTitle(FWindow, T.c_str());
  }

  void ShowCursor(bool Show) override { SDL_ShowCursor(Show ? SDL_ENABLE : SDL_DISABLE); }

  // In full screen the display is scaled onto the desktop: positions are in display pixels.
  void GetMousePos(int& X, int& Y) const override {
    SDL_GetMouseState(&X, &Y);
    if (!FFullScreen || !FRenderer) return;
    float Lx = 0, Ly = 0;
    SDL_RenderWindowToLogical(FRenderer, X, Y, &Lx, &Ly);
    X = int(Lx), Y = int(Ly);
  }
  void SetMousePos(int X, int Y) override {
    if (!FWindow) return;
    if (FFullScreen && FRenderer) {
      int Wx = 0, Wy = 0;
      SDL_RenderLogicalToWindow(FRenderer, float(X), float(Y), &Wx, &Wy);
      X = Wx, Y = Wy;
    }
    SDL_WarpMouseInWindow(FWindow, X, Y);
  }

  SDL_Window* Window() const { return FWindow; }
  // The window was shown, uncovered, resized or changed mode: the next picture is shown whole.
  void MarkStale() { FStale = true; }

  // The renderer's picture cannot be read after it is shown, so a read-back is taken just
  // before, while a test asks for it.
  std::vector<uint32_t> ReadBack;
  int ReadBackWidth = 0, ReadBackHeight = 0;
  bool WantReadBack = false;

 private:
  void Ensure(int W, int H) {
    if (FWindow) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    FWindow = SDL_CreateWindow(FTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H,
                               SDL_WINDOW_HIDDEN);
    if (!FWindow) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    // Without the graphics hardware, SDL's software renderer writes straight into the window's
    // shared memory image; a renderer asked for by name is taken as asked.
    if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !DisplayRendersInHardware(FWindow)) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      FRenderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!FRenderer) FRenderer = SDL_CreateRenderer(FWindow, -1, 0);
    if (!FRenderer) FRenderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!FRenderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    ChooseTextureFormat();
  }

  // The texture holds 8-bit channels in a format the renderer takes as it is (the window's own
  // for the software renderer), so that presenting copies or scales pixels and converts nothing.
  void ChooseTextureFormat() {
    SDL_RendererInfo Info;
    const bool Software = SDL_GetRendererInfo(FRenderer, &Info) == 0 && (Info.flags & SDL_RENDERER_SOFTWARE);
    const Uint32 Own = SDL_GetWindowPixelFormat(FWindow);
    const bool Plain = Own == SDL_PIXELFORMAT_RGB888 || Own == SDL_PIXELFORMAT_BGR888 ||
                       Own == SDL_PIXELFORMAT_ARGB8888 || Own == SDL_PIXELFORMAT_ABGR8888;
    FSoftware = Software;
    FTexFormat = Software && Plain ? Own : Uint32(SDL_PIXELFORMAT_RGB888);
    int Bpp = 0;
    Uint32 R = 0, G = 0, B = 0, A = 0;
    SDL_PixelFormatEnumToMasks(FTexFormat, &Bpp, &R, &G, &B, &A);
    // Each 5- or 6-bit channel widens to 8 bits by repeating its top bits, so white stays white;
    // every output bit copies one input bit, so the two bytes of a pixel convert apart.
    for (uint32_t Byte = 0; Byte < 256; ++Byte) {
      FHigh[Byte] = Widen(Byte << 8, 11, 5, R) | Widen(Byte << 8, 5, 6, G) | A;
      FLow[Byte] = Widen(Byte, 5, 6, G) | Widen(Byte, 0, 5, B);
    }
  }

  // The channel of Bits bits at Shift in a 5-6-5 pixel, widened to 8 bits and placed at Mask.
  static Uint32 Widen(uint32_t Pixel, int Shift, int Bits, Uint32 Mask) {
    const uint32_t V = (Pixel >> Shift) & ((1u << Bits) - 1);
    const uint32_t Wide = V << (8 - Bits) | V >> (2 * Bits - 8);
    int At = 0;
    while (At < 32 && !(Mask >> At & 1)) ++At;
    return At < 32 ? Wide << At : 0;
  }

  // A picture that fills the whole window leaves nothing of it to be blacked first. In full
  // screen the display is scaled onto the desktop, whose borders are always blacked.
  bool CoversTheWindow(const Rect& Dest) const {
    int W = 0, H = 0;
    if (FFullScreen || SDL_GetRendererOutputSize(FRenderer, &W, &H) != 0) return false;
    return Dest.Left <= 0 && Dest.Top <= 0 && Dest.Right >= W && Dest.Bottom >= H;
  }

  static bool SameRect(const Rect& A, const Rect& B) {
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
  }

  bool SameAsShown(const uint16_t* Rows, int PitchBytes) const {
    const auto* Src = reinterpret_cast<const uint8_t*>(Rows);
    const size_t RowBytes = size_t(FTexW) * 2;
    for (int Y = 0; Y < FTexH; ++Y, Src += PitchBytes)
      if (std::memcmp(Src, FShown.data() + size_t(Y) * size_t(FTexW), RowBytes) != 0) return false;
    return true;
  }

  // Keeps the picture as shown and puts it into the texture.
  bool Upload(const uint16_t* Rows, int PitchBytes) {
    const auto* Src = reinterpret_cast<const uint8_t*>(Rows);
    const size_t RowBytes = size_t(FTexW) * 2;
    for (int Y = 0; Y < FTexH; ++Y, Src += PitchBytes)
      std::memcpy(FShown.data() + size_t(Y) * size_t(FTexW), Src, RowBytes);
    void* Pixels = nullptr;
    int Pitch = 0;
    if (SDL_LockTexture(FTexture, nullptr, &Pixels, &Pitch) != 0) return false;
    for (int Y = 0; Y < FTexH; ++Y) {
      const uint16_t* From = FShown.data() + size_t(Y) * size_t(FTexW);
      auto* To = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(Pixels) + ptrdiff_t(Y) * FScale * Pitch);
      if (FScale == 1) {
        for (int X = 0; X < FTexW; ++X) To[X] = FHigh[From[X] >> 8] | FLow[From[X] & 0xFF];
        continue;
      }
      for (int X = 0; X < FTexW; ++X) To[2 * X] = To[2 * X + 1] = FHigh[From[X] >> 8] | FLow[From[X] & 0xFF];
      std::memcpy(reinterpret_cast<uint8_t*>(To) + Pitch, To, size_t(FTexW) * 2 * sizeof(Uint32));
    }
    SDL_UnlockTexture(FTexture);
    return true;
  }

  void ReadBackIfWanted() {
    if (!WantReadBack) return;
    int W = 0, H = 0;
    SDL_GetRendererOutputSize(FRenderer, &W, &H);
    ReadBack.assign(size_t(W) * size_t(H), 0);
    if (SDL_RenderReadPixels(FRenderer, nullptr, SDL_PIXELFORMAT_RGB888, ReadBack.data(), W * 4) == 0) {
      ReadBackWidth = W, ReadBackHeight = H;
    } else {
      ReadBack.clear();
    }
  }

  SDL_Window* FWindow = nullptr;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;
  Uint32 FTexFormat = SDL_PIXELFORMAT_RGB888;
  std::array<Uint32, 256> FHigh{}, FLow{};  // a 5-6-5 pixel's high and low byte in FTexFormat
  int FTexW = 0, FTexH = 0;                 // the picture's size; the texture's is FScale times that
  int FScale = 1;
  bool FSoftware = false;
  // Half a second of frames at 60 a second.
  static constexpr int RefreshFrames = 30;
  std::vector<uint16_t> FShown;  // the picture in the texture, rows of FTexW pixels
  bool FHavePicture = false, FStale = true;
  int FUnchanged = 0;
  bool FFullScreen = false;
  Rect FLastDest;
  std::string FTitle = "KAVREN";
};

pid_t SpawnMessageBox(const std::string& Caption, const std::string& Text, bool Error);

class RealApp final : public App {
 public:
  RealApp(KeyState& Keys, Timers& T, RealVideo& V) : FKeys(Keys), FTimers(T), FVideo(V) {}

  void ProcessMessages() override {
    SDL_Event E;
    while (SDL_PollEvent(&E)) Dispatch(E);
    FTimers.RunDueMainTimers();
  }

  void WaitUntil(double DeadlineMs) override {
    const double Left = DeadlineMs - double(FClockNow());
    if (Left < 0) return;
    SDL_WaitEventTimeout(nullptr, int(Left) + 1);
  }

  void WaitMessage() override { SDL_WaitEventTimeout(nullptr, 100); }
  bool Active() const override { return FActive; }
  bool Terminating() const override { return FTerminating; }
  void Terminate() override { FTerminating = true; }

  using App::ShowMessage;
  void ShowMessage(const std::string& Caption, const std::string& Text, bool Error,
                   const std::string& Detail) override {
    PrintMessage(Caption, Text, Detail);
    // A box waiting for its button would keep the program alive against SIGTERM, SIGINT and the
    // window's close box, which SDL turns into a quit request: the box waits in a process of its
    // own while this one watches for that request and, when it comes, takes the box down and
    // ends as a closed window does. The cursor is shown, as SDL's own box would show it.
    SDL_ShowCursor(SDL_ENABLE);
    const pid_t Box = SpawnMessageBox(Caption, Text, Error);
    if (Box < 0) {
      const Uint32 Kind = Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
      SDL_ShowSimpleMessageBox(Kind, Caption.c_str(), Text.c_str(), FVideo.Window());
      return;
    }
    for (;;) {
      if (waitpid(Box, nullptr, WNOHANG) != 0) return;
      SDL_PumpEvents();
      SDL_Event Quit;
      if (SDL_PeepEvents(&Quit, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0) {
        FTerminating = true;
        kill(-Box, SIGKILL);
        waitpid(Box, nullptr, 0);
        return;
      }
      SDL_Delay(20);
    }
  }

  std::function<uint32_t()> FClockNow;

 private:
  void Dispatch(const SDL_Event& E) {
    switch (E.type) {
      case SDL_QUIT:
        FTerminating = true;
        break;
      case SDL_WINDOWEVENT:
        FVideo.MarkStale();
        if (E.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) FActive = true;
        if (E.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          FActive = false;
          FKeys.ReleaseAll();
          FScanVk.fill(0);
          FHeld.fill(0);
        }
        break;
      case SDL_KEYDOWN: {
        // The system's own key repeat is ignored; the game makes its own.
        const SDL_Scancode S = E.key.keysym.scancode;
        if (E.key.repeat || S >= SDL_NUM_SCANCODES || FScanVk[S] != 0) break;
        const int Vk = VirtualKeyOf(E.key.keysym);
        if (Vk == 0) break;
        FScanVk[S] = uint8_t(Vk);
        ++FHeld[size_t(Vk)];
        FKeys.Set(Vk, true);
        if (OnKeyDown) OnKeyDown(Vk, (E.key.keysym.mod & KMOD_ALT) != 0);
        break;
      }
      case SDL_KEYUP: {
        const SDL_Scancode S = E.key.keysym.scancode;
        if (S >= SDL_NUM_SCANCODES || FScanVk[S] == 0) break;
        const int Vk = FScanVk[S];
        FScanVk[S] = 0;
        if (--FHeld[size_t(Vk)] == 0) FKeys.Set(Vk, false);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (const int Vk = VirtualKeyOfMouse(E.button.button)) FKeys.Set(Vk, E.type == SDL_MOUSEBUTTONDOWN);
        break;
      default:
        break;
    }
  }

  KeyState& FKeys;
  Timers& FTimers;
  RealVideo& FVideo;
  // The virtual key each held physical key went down as, so that its release matches even when
  // the layout changed meanwhile; a virtual key of two physical keys (both Shifts, both Enters)
  // stays down while either is held.
  std::array<uint8_t, SDL_NUM_SCANCODES> FScanVk{};
  std::array<uint8_t, 256> FHeld{};
  // Read by the input poll on its timer thread.
  std::atomic<bool> FActive{true};
  bool FTerminating = false;
};

// Xlib ends the process with exit() when the display connection breaks, from whichever call
// noticed it. The static objects' destructors would then run with the program in any state:
// wait on its threads (in a message box's process, on threads that do not exist there) and talk
// to the display that is gone. The program ends at once instead.
int DisplayLost(void* /*Display*/) {
  std::fflush(stdout);
  static const char Message[] = "kavren: the connection to the display was lost\n";
  (void)!write(STDERR_FILENO, Message, sizeof Message - 1);
  _exit(1);
}

void EndAtOnceWhenTheDisplayIsLost() {
  // Only when SDL has loaded the X library: other video systems do not end the process so.
  void* X11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!X11) return;
  using Handler = int (*)(void*);
  if (auto* Set = reinterpret_cast<Handler (*)(Handler)>(dlsym(X11, "XSetIOErrorHandler"))) Set(&DisplayLost);
  dlclose(X11);
}

bool EnvSet(const char* Name) {
  const char* V = SDL_getenv(Name);
  return V && *V;
}

// The video systems SDL may try, unless one was asked for by name: none that draws nowhere (a
// window nobody sees is no way to play), and not Wayland where it cannot be reached, whose
// library would say so on stderr before the one line that matters.
std::string VideoSystemsToTry() {
  const char* Wayland = SDL_getenv("WAYLAND_DISPLAY");
  const bool WaylandReachable =
      EnvSet("XDG_RUNTIME_DIR") || EnvSet("WAYLAND_SOCKET") || (Wayland && Wayland[0] == '/');
  std::string List;
  for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I) {
    const std::string Name = SDL_GetVideoDriver(I);
    if (Name == "offscreen" || Name == "dummy" || Name == "evdev" || (Name == "wayland" && !WaylandReachable))
      continue;
    List += (List.empty() ? "" : ",") + Name;
  }
  return List;
}

std::string NoDisplayServer() {
  if (EnvSet("DISPLAY"))
    return "cannot start the display: no display server answers at DISPLAY \"" +
           std::string(SDL_getenv("DISPLAY")) + "\"";
  if (EnvSet("WAYLAND_DISPLAY"))
    return "cannot start the display: no display server answers at WAYLAND_DISPLAY \"" +
           std::string(SDL_getenv("WAYLAND_DISPLAY")) + "\"";
  return "cannot start the display: DISPLAY is not set";
}

// A message box's process is a fresh image of this program, never a copy of it made by fork: a
// copy would carry whatever lock another thread (SDL's timer and device threads, the allocator)
// held at that moment, and showing the box takes many of them. The image finds the box in its
// environment and shows it before anything else of the program runs.
constexpr const char* BoxParentVar = "KAVREN_MESSAGE_BOX_PARENT";
constexpr const char* BoxKindVar = "KAVREN_MESSAGE_BOX_KIND";
constexpr const char* BoxCaptionVar = "KAVREN_MESSAGE_BOX_CAPTION";
constexpr const char* BoxTextVar = "KAVREN_MESSAGE_BOX_TEXT";

// The box's process id, in a process group of its own (the box may run in a process SDL starts
// in turn) with SIGTERM, SIGINT and SIGHUP at their default so a signal ends it; -1 when it
// cannot be started.
pid_t SpawnMessageBox(const std::string& Caption, const std::string& Text, bool Error) {
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E)
    if (std::strncmp(*E, "KAVREN_MESSAGE_BOX_", 19) != 0) Env.emplace_back(*E);
  Env.push_back(std::string(BoxParentVar) + "=" + std::to_string(getpid()));
  Env.push_back(std::string(BoxKindVar) + "=" + (Error ? "error" : "information"));
  Env.push_back(std::string(BoxCaptionVar) + "=" + Caption);
  Env.push_back(std::string(BoxTextVar) + "=" + Text);
  std::vector<char*> Envp;
  for (auto& E : Env) Envp.push_back(E.data());
  Envp.push_back(nullptr);
  char Program[] = "/proc/self/exe";
  char* Argv[] = {Program, nullptr};
  posix_spawnattr_t Attr;
  posix_spawnattr_init(&Attr);
  sigset_t Default, Unblocked;
  sigemptyset(&Default);
  for (const int Signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&Default, Signal);
  sigemptyset(&Unblocked);
  posix_spawnattr_setsigdefault(&Attr, &Default);
  posix_spawnattr_setsigmask(&Attr, &Unblocked);
  posix_spawnattr_setpgroup(&Attr, 0);
  posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t Box = -1;
  const int Failed = posix_spawn(&Box, Program, nullptr, &Attr, Argv, Envp.data());
  posix_spawnattr_destroy(&Attr);
  return Failed ? -1 : Box;
}

// In the box's process: shows the box and ends, or returns at once in any other process.
void ShowMessageBoxIfAsked() {
  const char* Parent = std::getenv(BoxParentVar);
  const char* Kind = std::getenv(BoxKindVar);
  const char* Caption = std::getenv(BoxCaptionVar);
  const char* Text = std::getenv(BoxTextVar);
  if (!Parent || !Kind || !Caption || !Text) return;
  // The box goes with the program, even when the program ended before this line.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (std::to_string(getppid()) != Parent) std::_Exit(0);
  const std::string CaptionText = Caption, BoxText = Text;
  const Uint32 Flags = std::strcmp(Kind, "error") == 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  for (const char* Name : {BoxParentVar, BoxKindVar, BoxCaptionVar, BoxTextVar}) unsetenv(Name);
  if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, VideoSystemsToTry().c_str());
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_ShowSimpleMessageBox(Flags, CaptionText.c_str(), BoxText.c_str(), nullptr);
    SDL_Quit();
  }
  // The program itself never started in this process: nothing of it is to be ended.
  std::_Exit(0);
}

// Runs while the program starts, before its main: a test program that shows a box is such a
// program as well.
[[maybe_unused]] const bool BoxShown = (ShowMessageBoxIfAsked(), true);

class SdlBackend final : public Backend {
 public:
  SdlBackend() {
    const bool Chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!Chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, VideoSystemsToTry().c_str());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
      throw std::runtime_error(Chosen ? std::string("cannot start the display: ") + SDL_GetError()
                                      : NoDisplayServer());
    EndAtOnceWhenTheDisplayIsLost();
    auto V = std::make_unique<RealVideo>();
    Video = V.get();
    FClock = std::make_unique<RealClock>();
    FTimers = std::make_unique<RealTimers>();
    auto A = std::make_unique<RealApp>(FKeys, *FTimers, *V);
    A->FClockNow = [C = FClock.get()] { return C->Millis(); };
    FApp = std::move(A);
    FVideo = std::move(V);
    FJoystick = MakeSdlJoystick();
  }
  ~SdlBackend() override {
    FTimers.reset();
    FApp.reset();
    FVideo.reset();
    SDL_Quit();
  }
  bool IsHeadless() const override { return false; }
  RealVideo* Video = nullptr;
};

SdlBackend* Installed = nullptr;

}  // namespace

void InstallSdl() {
  auto B = std::make_unique<SdlBackend>();
  Installed = B.get();
  B->Video->WantReadBack = SDL_getenv("KAVREN_READBACK") != nullptr;
  Install(std::move(B));
}

bool ReadBackPixel(int X, int Y, uint32_t& Rgb) {
  if (!Installed || !HasBackend() || &Current() != Installed) return false;
  const RealVideo& V = *Installed->Video;
  if (X < 0 || Y < 0 || X >= V.ReadBackWidth || Y >= V.ReadBackHeight || V.ReadBack.empty()) return false;
  Rgb = V.ReadBack[size_t(Y) * size_t(V.ReadBackWidth) + size_t(X)] & 0xFFFFFF;
  return true;
}

}  // namespace platform::sdl
