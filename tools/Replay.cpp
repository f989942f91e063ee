#include "tools/Replay.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "media/AuroraDraw.h"
#include "media/AuroraPng.h"
#include "platform/Audio.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "prime/PrimeProgram.h"
#include "scenes/GameMain.h"

namespace {

std::string Lower(std::string S) {
  for (char& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

// The folder that holds every run's temporary store, private to the user: one that is a link, or
// another user's, or open to others is refused rather than written into.
std::string RunsFolder() {
  const std::string Dir = platform::TempFolder() + "/kavren-replay-" + std::to_string(getuid());
  if (mkdir(Dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot make " + Dir + ": " + std::strerror(errno));
  struct stat St {};
  if (lstat(Dir.c_str(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != getuid() ||
      (St.st_mode & 077) != 0)
    throw std::runtime_error(Dir + " is not a private folder of this user");
  return Dir;
}

// An open, locked descriptor of Path, or -1 when it cannot be opened or another holds the lock.
int Lock(const std::string& Path, int Flags, int Operation) {
  const int Fd = open(Path.c_str(), Flags | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (Fd < 0) return -1;
  if (flock(Fd, Operation) == 0) return Fd;
  close(Fd);
  return -1;
}

// Every run locks its store folder while it lives; the lock goes with the process however it
// ends, so a store that can be locked belongs to a run that was killed.
void RemoveForsakenStores(const std::string& Dir) {
  std::error_code Ec;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir, Ec)) {
    if (!Entry.is_directory(Ec) || Entry.is_symlink(Ec)) continue;
    const int Fd = Lock(Entry.path().string(), O_RDONLY | O_DIRECTORY, LOCK_EX | LOCK_NB);
    if (Fd < 0) continue;
    std::filesystem::remove_all(Entry.path(), Ec);
    close(Fd);
  }
}

// The settings store of one run: the folder asked for, or a temporary one removed afterwards (or
// by the next run when this one is killed), so that a run neither reads nor changes the user's
// own store. The store in use before comes back.
class TRunStore {
 public:
  explicit TRunStore(const std::string& Folder) : FBefore(platform::Registry::StoreFolder()) {
    const std::string Use = Folder.empty() ? MakeTemporary() : Folder;
    platform::Registry::SetStoreFolder(std::filesystem::absolute(Use).string());
  }
  ~TRunStore() {
    platform::Registry::SetStoreFolder(FBefore);
    std::error_code Ec;
    if (!FTemporary.empty()) std::filesystem::remove_all(FTemporary, Ec);
    if (FLock >= 0) close(FLock);
  }
  TRunStore(const TRunStore&) = delete;
  TRunStore& operator=(const TRunStore&) = delete;

 private:
  // Sweeping and making happen under the runs folder's own lock, so that no sweep finds a store
  // between its making and its locking.
  std::string MakeTemporary() {
    const std::string Dir = RunsFolder();
    const int Guard = Lock(Dir + "/.lock", O_RDWR | O_CREAT, LOCK_EX);
    if (Guard < 0) throw std::runtime_error("cannot lock " + Dir + "/.lock: " + std::strerror(errno));
    RemoveForsakenStores(Dir);
    std::string Pattern = Dir + "/run-XXXXXX";
    const bool Made = mkdtemp(Pattern.data()) != nullptr;
    if (Made) FLock = Lock(Pattern, O_RDONLY | O_DIRECTORY, LOCK_EX | LOCK_NB);
    const int Error = errno;
    close(Guard);
    if (FLock < 0) {
      if (Made) rmdir(Pattern.c_str());
      throw std::runtime_error("cannot make a temporary settings store in " + Dir + ": " +
                               std::strerror(Error));
    }
    FTemporary = Pattern;
    return Pattern;
  }

  std::string FBefore, FTemporary;
  int FLock = -1;
};

// Keys with a name of their own; letters, digits, F1 to F12 and NumPad0 to NumPad9 are spelt out.
const std::pair<const char*, int> NamedKeys[] = {
    {"Up", platform::vk::Up},
    {"Down", platform::vk::Down},
    {"Left", platform::vk::Left},
    {"Right", platform::vk::Right},
    {"Enter", platform::vk::Return},
    {"Space", platform::vk::Space},
    {"Escape", platform::vk::Escape},
    {"Shift", platform::vk::Shift},
    {"Ctrl", platform::vk::Control},
    {"Alt", platform::vk::Menu},
    {"Insert", platform::vk::Insert},
    {"Add", platform::vk::Add},
    {"Subtract", platform::vk::Subtract},
    {"Multiply", platform::vk::Multiply},
    {"Divide", platform::vk::Divide},
    {"Decimal", platform::vk::Decimal},
    {"LButton", platform::vk::LButton},
    {"RButton", platform::vk::RButton},
};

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
  for (const auto& [Key, Vk] : NamedKeys)
    if (N == Lower(Key)) return Vk;
  return 0;
}

std::string KnownKeyNames() {
  std::string Names = "A to Z, 0 to 9, F1 to F12, NumPad0 to NumPad9";
  for (const auto& [Key, Vk] : NamedKeys) Names += std::string(", ") + Key;
  return Names;
}

std::vector<TReplayStep> ParseReplayScript(const std::string& Text) {
  std::vector<TReplayStep> Steps;
  std::istringstream In(Text);
  std::string Line;
  for (int LineNo = 1; std::getline(In, Line); ++LineNo) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    std::istringstream Words(Line);
    std::string FrameText, Verb, Arg, Extra;
    if (!(Words >> FrameText) || FrameText[0] == '#') continue;
    const auto Fail = [&](const std::string& Why) {
      throw std::runtime_error("script line " + std::to_string(LineNo) + " (\"" + Line + "\"): " + Why);
    };
    if (!(Words >> Verb >> Arg) || (Words >> Extra))
      Fail("a line is FRAME down KEY, FRAME up KEY or FRAME capture NAME");
    if (!std::all_of(FrameText.begin(), FrameText.end(), ::isdigit) || FrameText.size() > 9 ||
        std::stoul(FrameText) == 0)
      Fail("the frame \"" + FrameText + "\" is not a number from 1 to 999999999");
    TReplayStep Step{uint32_t(std::stoul(FrameText)), TReplayStep::Capture, 0, ""};
    const std::string V = Lower(Verb);
    if (V == "down" || V == "up") {
      Step.Kind = V == "down" ? TReplayStep::KeyDown : TReplayStep::KeyUp;
      Step.Vk = KeyNameToVk(Arg);
      if (Step.Vk == 0) Fail("unknown key \"" + Arg + "\"; the keys are " + KnownKeyNames());
    } else if (V == "capture") {
      if (Arg.find('/') != std::string::npos || Arg == "." || Arg == "..")
        Fail("the capture name \"" + Arg + "\" is not a plain file name");
      Step.Name = Arg;
    } else {
      Fail("unknown action \"" + Verb + "\"; the actions are down, up and capture");
    }
    Steps.push_back(Step);
  }
  std::stable_sort(Steps.begin(), Steps.end(),
                   [](const auto& A, const auto& B) { return A.Frame < B.Frame; });
  return Steps;
}

namespace {

// A 16-bit stereo WAV file at the mixer's rate, written as the sound comes; the sizes in its
// header are set when it is finished.
class TWaveSink {
 public:
  explicit TWaveSink(const std::string& Path) : FPath(Path), FFile(Path, std::ios::binary | std::ios::trunc) {
    if (!FFile) throw std::runtime_error("cannot write the audio file \"" + Path + "\"");
    WriteHeader();
  }
  void Append(const int16_t* Samples, size_t Frames) {
    for (size_t I = 0; I < Frames * 2; ++I) Put16(uint16_t(Samples[I]));
    FDataBytes += uint32_t(Frames * 4);
  }
  void Finish() {
    FFile.seekp(0);
    WriteHeader();
    FFile.flush();
    if (!FFile) throw std::runtime_error("cannot write the audio file \"" + FPath + "\"");
  }

 private:
  void Put16(uint16_t V) {
    const char B[2] = {char(V & 0xFF), char(V >> 8)};
    FFile.write(B, 2);
  }
  void Put32(uint32_t V) {
    Put16(uint16_t(V & 0xFFFF));
    Put16(uint16_t(V >> 16));
  }
  void WriteHeader() {
    const uint32_t Rate = platform::PcmOut::OutputRate;
    FFile.write("RIFF", 4);
    Put32(36 + FDataBytes);
    FFile.write("WAVEfmt ", 8);
    Put32(16);
    Put16(1);  // PCM
    Put16(2);  // stereo
    Put32(Rate);
    Put32(Rate * 4);
    Put16(4);
    Put16(16);
    FFile.write("data", 4);
    Put32(FDataBytes);
  }
  std::string FPath;
  std::ofstream FFile;
  uint32_t FDataBytes = 0;
};

}  // namespace

int RunReplay(const TReplayOptions& Options) {
  const std::string Folder = Options.GameFolder.empty() ? "." : Options.GameFolder;
  std::error_code Ec;
  if (!std::filesystem::is_directory(Folder, Ec))
    throw std::runtime_error("the game folder \"" + Folder + "\" does not exist");
  if (Options.Frames == 0) return 0;
  const TRunStore Store(Options.RegistryFolder);
  SetEdition(Options.Edition);
  auto& Backend = platform::headless::InstallHeadless();
  auto& Audio = platform::headless::InstallHeadlessAudio();
  std::unique_ptr<TWaveSink> Sound;
  if (!Options.AudioFile.empty()) {
    Sound = std::make_unique<TWaveSink>(Options.AudioFile);
    Audio.Synthesise = true;
    Audio.OnRendered = [&Sound](const int16_t* Samples, size_t Frames) { Sound->Append(Samples, Frames); };
  }
  Audio.FollowClock();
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
  // The program's folder is the game folder and, through it, the runtime package folder that the
  // settings store may keep: an absolute path, so that it holds from any working folder.
  const std::string Program = (std::filesystem::absolute(Folder) / "KAVREN").lexically_normal().string();
  const int Status = RunEditionProgram(Program, Options.Arguments, &Hooks);
  Audio.OnRendered = nullptr;
  if (Sound) Sound->Finish();
  platform::InstallAudio(nullptr);
  platform::Install(nullptr);
  return Status;
}
