#include "tools/Replay.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "media/AuroraDraw.h"
#include "media/AuroraPng.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"
#include "prime/PrimeProgram.h"
#include "scenes/GameMain.h"

namespace {

std::string Lower(std::string S) {
  for (char& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

}  // namespace

int KeyNameToVk(const std::string& Name) {
  using namespace platform::vk;
  const std::string N = Lower(Name);
  if (N.size() == 1 && N[0] >= 'a' && N[0] <= 'z') return KeyA + (N[0] - 'a');
  if (N.size() == 1 && N[0] >= '0' && N[0] <= '9') return Key0 + (N[0] - '0');
  if (N.size() == 7 && N.rfind("numpad", 0) == 0 && std::isdigit(static_cast<unsigned char>(N[6])))
    return NumPad0 + (N[6] - '0');
  if (N.size() >= 2 && N.size() <= 3 && N[0] == 'f' && std::all_of(N.begin() + 1, N.end(), ::isdigit)) {
    const int Number = std::stoi(N.substr(1));
    return Number >= 1 && Number <= 12 ? F(Number) : 0;
  }
  static const std::pair<const char*, int> Named[] = {
      {"up", Up},        {"down", Down},   {"left", Left},     {"right", Right},
      {"enter", Return}, {"space", Space}, {"escape", Escape}, {"shift", Shift},
      {"ctrl", Control}, {"alt", Menu},    {"insert", Insert},
  };
  for (const auto& [Key, Vk] : Named)
    if (N == Key) return Vk;
  return 0;
}

std::vector<TReplayStep> ParseReplayScript(const std::string& Text) {
  std::vector<TReplayStep> Steps;
  std::istringstream In(Text);
  std::string Line;
  for (int LineNo = 1; std::getline(In, Line); ++LineNo) {
    std::istringstream Words(Line);
    std::string FrameText, Verb, Arg, Extra;
    if (!(Words >> FrameText) || FrameText[0] == '#') continue;
    const auto Fail = [&] {
      throw std::runtime_error("script line " + std::to_string(LineNo) + ": " + Line);
    };
    if (!(Words >> Verb >> Arg) || (Words >> Extra)) Fail();
    if (!std::all_of(FrameText.begin(), FrameText.end(), ::isdigit) || FrameText.size() > 9) Fail();
    TReplayStep Step{uint32_t(std::stoul(FrameText)), TReplayStep::Capture, 0, ""};
    if (Step.Frame == 0) Fail();
    const std::string V = Lower(Verb);
    if (V == "down" || V == "up") {
      Step.Kind = V == "down" ? TReplayStep::KeyDown : TReplayStep::KeyUp;
      Step.Vk = KeyNameToVk(Arg);
      if (Step.Vk == 0) Fail();
    } else if (V == "capture") {
      if (Arg.find('/') != std::string::npos || Arg == "." || Arg == "..") Fail();
      Step.Name = Arg;
    } else {
      Fail();
    }
    Steps.push_back(Step);
  }
  std::stable_sort(Steps.begin(), Steps.end(),
                   [](const auto& A, const auto& B) { return A.Frame < B.Frame; });
  return Steps;
}

int RunReplay(const TReplayOptions& Options) {
  SetEdition(Options.Edition);
  auto& Backend = platform::headless::InstallHeadless();
  platform::headless::InstallHeadlessAudio().FollowClock();
  if (!Options.CaptureFolder.empty()) std::filesystem::create_directories(Options.CaptureFolder);

  uint32_t Frame = 1;
  size_t Next = 0;
  // Key changes of a frame apply before its input poll; a frame's captures take the picture
  // last presented by the end of it.
  // A hot key may raise the reset; the frame's other key changes still apply before it unwinds.
  const auto ApplyKeys = [&] {
    std::exception_ptr Raised;
    for (size_t I = Next; I < Options.Script.size() && Options.Script[I].Frame == Frame; ++I) {
      const TReplayStep& S = Options.Script[I];
      if (S.Kind == TReplayStep::Capture) continue;
      try {
        Backend.App().KeyEvent(S.Vk, S.Kind == TReplayStep::KeyDown);
      } catch (...) {
        Raised = std::current_exception();
      }
    }
    if (Raised) std::rethrow_exception(Raised);
  };
  const auto TakeCaptures = [&] {
    for (; Next < Options.Script.size() && Options.Script[Next].Frame == Frame; ++Next) {
      const TReplayStep& S = Options.Script[Next];
      if (S.Kind != TReplayStep::Capture || Options.CaptureFolder.empty()) continue;
      auto& Video = Backend.Video();
      std::vector<uint16_t> Black(320 * 240, 0);
      const bool Shown = !Video.Picture.empty();
      WritePngRgb565((std::filesystem::path(Options.CaptureFolder) / (S.Name + ".png")).string(),
                     Shown ? Video.Picture.data() : Black.data(), Shown ? Video.Width : 320,
                     Shown ? Video.Height : 240, Shown ? Video.Width : 320);
    }
  };
  while (Next < Options.Script.size() && Options.Script[Next].Frame < 1) ++Next;

  TProgramHooks Hooks;
  Hooks.Seed = Options.Seed;
  Hooks.OnDrawCreated = [&](TAuroraDraw& Draw) {
    ApplyKeys();
    Draw.OnFrameWaited = [&] {
      TakeCaptures();
      if (++Frame > Options.Frames) {
        Backend.GetApp().Terminate();
        throw EAuroraDrawAbort();
      }
      ApplyKeys();
    };
  };
  std::string Folder = Options.GameFolder;
  if (Folder.empty()) Folder = ".";
  const std::string Program = (std::filesystem::path(Folder) / "KAVREN").string();
  const int Status = RunEditionProgram(Program, Options.Arguments, &Hooks);
  platform::InstallAudio(nullptr);
  platform::Install(nullptr);
  return Status;
}
