// The demo game's map frame as the map scene runs it (its update, then its drawing) with the
// village's events, a message open, two pictures and heavy rain, printed as a share of a
// 16.67 ms frame; and the headless runner's frames per second over 100,000 frames of the demo
// game from its title.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Random.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/AuroraDraw.h"
#include "media/MultiInput.h"
#include "platform/Audio.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "scenes/GameField.h"
#include "scenes/GameMessageWindow.h"
#include "tests/testkit/TestHost.h"
#include "tools/DemoGame.h"
#include "tools/Replay.h"

namespace fs = std::filesystem;

namespace {

// Nanoseconds in one 60 Hz frame, about 16,666,667; a mean frame time divided by it and multiplied
// by 100 gives the printed percentage, so a 4 ms mean frame prints about 24.
constexpr double FrameNs = 1e9 / 60;

// The process id in the name keeps two benchmark processes running at once from sharing, or
// removing, each other's folder, e.g. "kavren-field-bench-1234".
fs::path BenchFolder(const char* Name) {
  return fs::temp_directory_path() / (std::string("kavren-") + Name + "-" + std::to_string(::getpid()));
}

// The constructor points the program's globals (AuroraDraw, LcfMapTree, LcfMap, MultiInput, the
// message pool and window, LcfFieldScene) at these members, and the destructor sets them back to
// null before the members themselves are destroyed.
struct TDemoMap {
  fs::path Folder = BenchFolder("field-bench");
  // Members are built in declaration order, so the headless backend is installed before Draw is
  // constructed.
  platform::headless::HeadlessBackend& B = platform::headless::InstallHeadless();
  TAuroraDraw Draw;
  std::unique_ptr<TLcfDataBase> DataBase;
  TLcfMapTree Tree;
  TLcfMap Unit;
  std::unique_ptr<TMultiInput> Input;
  std::unique_ptr<TLcfgSaveData> Save;
  // The map scene's pending teleport, performed at once.
  testkit::TInstalledHost Host;
  TLcfMessagePool Pool;
  TLcfMessageWindow Window;
  TLcfFieldScene Field;

  TDemoMap() {
    demo::MakeDemoGame(Folder);
    platform::Registry::SetStoreFolder((Folder / "registry").string());
    SetGameFolder(Folder.string() + "/");
    // A fixed seed, so every run starts from the same random state and draws the same frames.
    Randomize(1);
    Draw.SetFrameRate(60);
    Draw.SetMaxLag(20);
    Draw.Initialize();
    AuroraDraw = &Draw;
    DataBase = std::make_unique<TLcfDataBase>();
    // GameFolder was set just above; the database and map tree paths are built from it, so
    // SetGameFolder must come first.
    DataBase->LoadFromFile(GameFolder + "KAVREN.ldb");
    Tree.LoadFromFile(GameFolder + "KAVREN.lmt");
    LcfMapTree = &Tree;
    LcfMap = &Unit;
    Input = std::make_unique<TMultiInput>();
    MultiInput = Input.get();
    Save = std::make_unique<TLcfgSaveData>(&Draw);
    LcfMessagePool = &Pool;
    LcfMessageWindow = &Window;
    LcfFieldScene = &Field;
    // The callback requests the teleport and then executes it within the same call.
    Host.StartTeleport = [this](int32_t Map, int32_t X, int32_t Y, TTeleportFacing D) {
      Field.RequestTeleport(Map, X, Y, D);
      Field.ExecuteTeleport();
    };
    // The new game starts only once every global above is set, and the scene is switched to the
    // map after it.
    Save->NewGame();
    LcfgSystem->SetScene(TSceneId::Map);
    Draw.Board()->SetBrightness(100);
    // The copied title image gives pictures 1 and 2 a "Sign" file to load from the Picture folder.
    fs::create_directories(Folder / "Picture");
    fs::copy_file(Folder / "Title" / (std::string(demo::TitleName) + ".png"),
                  Folder / "Picture" / "Sign.png");
    LcfgPicture->GetItem(1).Show("Sign", 160, 120, false, 100, 0, 0, true, 100, 100, 100, 100, 0, 0);
    LcfgPicture->GetItem(2).Show("Sign", 100, 80, false, 50, 30, 30, true, 120, 80, 100, 50, 0, 0);
    LcfgScreen->SetWeather(TLcfgScreen::WeatherRain, 2);
    Pool.Add("A message stays open over the map while the frames run.");
    Pool.Add("");
    // The window takes its page here, so the message is already open when the timed frames begin.
    Window.TakePageFrom(Pool);
    // One untimed update, so the first timed frame is not the scene's first.
    Field.Update();
  }
  // The globals are cleared before the objects they point at are reset; the error_code overload
  // keeps a failed folder removal from throwing out of the destructor.
  ~TDemoMap() {
    LcfFieldScene = nullptr;
    LcfMessageWindow = nullptr;
    LcfMessagePool = nullptr;
    Save.reset();
    MultiInput = nullptr;
    Input.reset();
    LcfMap = nullptr;
    LcfMapTree = nullptr;
    DataBase.reset();
    AuroraDraw = nullptr;
    Draw.Close();
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
    std::error_code Ec;
    fs::remove_all(Folder, Ec);
  }
};

// Each iteration times one Update and one Draw; DoNotOptimize on the board's pixels and
// ClobberMemory keep the drawing from being optimized away.
void BM_DemoMapFrame(benchmark::State& State) {
  TDemoMap Map;
  double Ns = 0;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    Map.Field.Update();
    Map.Field.Draw();
    Ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count();
    benchmark::DoNotOptimize(Map.Draw.Board()->Bits());
    benchmark::ClobberMemory();
  }
  State.counters["share_of_frame_pct"] = Ns / double(State.iterations()) / FrameNs * 100;
  // Reads 1 when the message window is still visible after the last frame.
  State.counters["message_shown"] = Map.Window.IsVisible();
}
BENCHMARK(BM_DemoMapFrame)->Unit(benchmark::kMicrosecond);

// The whole program from its title: new game, then the hero walks back and forth.
void BM_ReplayFramesPerSecond(benchmark::State& State) {
  const fs::path Folder = BenchFolder("replay-bench");
  demo::MakeDemoGame(Folder / "game");
  TReplayOptions O;
  O.GameFolder = (Folder / "game").string();
  O.Frames = 100000;
  O.RegistryFolder = (Folder / "registry").string();
  // Each line gives a frame, down or up, and a key: Enter pressed at 200 and released at 202,
  // Right held from 400 to 440, Left from 460 to 500.
  O.Script = ParseReplayScript(
      "200 down Enter\n202 up Enter\n400 down Right\n440 up Right\n460 down Left\n500 up Left\n");
  double Seconds = 0;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    RunReplay(O);
    Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  }
  // For example, 100,000 frames in one iteration taking 2 s gives 50,000 frames per second.
  State.counters["frames_per_second"] = double(O.Frames) * double(State.iterations()) / Seconds;
  std::error_code Ec;
  fs::remove_all(Folder, Ec);
}
// Iterations(1): a single 100,000-frame replay per run.
BENCHMARK(BM_ReplayFramesPerSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
