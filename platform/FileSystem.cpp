#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <unordered_map>

namespace platform {

namespace {

bool IsLeadByte(uint8_t B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }
bool IsTrailByte(uint8_t B) { return (B >= 0x40 && B <= 0x7E) || (B >= 0x80 && B <= 0xFC); }

std::string FoldCase(const std::string& S) {
  std::string F = S;
  for (char& C : F)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return F;
}

bool IsAscii(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](char C) { return static_cast<uint8_t>(C) < 0x80; });
}

std::vector<std::string> Split(const std::string& Path, bool DoubleByteAware) {
  std::vector<std::string> Parts(1);
  for (size_t I = 0; I < Path.size(); ++I) {
    const auto B = static_cast<uint8_t>(Path[I]);
    if (DoubleByteAware && IsLeadByte(B) && I + 1 < Path.size() &&
        IsTrailByte(static_cast<uint8_t>(Path[I + 1]))) {
      Parts.back().push_back(Path[I]);
      Parts.back().push_back(Path[++I]);
    } else if (B == '/' || B == '\\') {
      if (!Parts.back().empty()) Parts.emplace_back();
    } else {
      Parts.back() += static_cast<char>(B);
    }
  }
  if (Parts.back().empty()) Parts.pop_back();
  return Parts;
}

bool IsAbsolute(const std::string& Path) { return !Path.empty() && (Path[0] == '/' || Path[0] == '\\'); }

std::string Join(const std::string& Dir, const std::string& Name) {
  std::string P;
  P.reserve(Dir.size() + Name.size() + 1);
  P.append(Dir);
  if (!Dir.empty() && Dir.back() != '/') P.push_back('/');
  P.append(Name);
  return P;
}

bool Exists(const std::string& Native, struct stat* St = nullptr) {
  struct stat S;
  return ::stat(Native.empty() ? "." : Native.c_str(), St ? St : &S) == 0;
}

struct TListing {
  struct timespec Modified {};
  std::unordered_map<std::string, std::string> ByFoldedName;
};

std::mutex CacheLock;
std::unordered_map<std::string, TListing> Listings;

// The entry of Dir whose name matches Name in any letter case, or empty.
std::string MatchInFolder(const std::string& Dir, const std::string& Name, const std::string& Utf8Name) {
  struct stat St;
  if (!Exists(Dir, &St) || !S_ISDIR(St.st_mode)) return "";
  std::lock_guard<std::mutex> G(CacheLock);
  TListing& L = Listings[Dir];
  if (L.Modified.tv_sec != St.st_mtim.tv_sec || L.Modified.tv_nsec != St.st_mtim.tv_nsec ||
      L.ByFoldedName.empty()) {
    L.ByFoldedName.clear();
    std::vector<std::string> Names;
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(Dir.empty() ? "." : Dir, Ec))
      Names.push_back(E.path().filename().string());
    // Sorted, so that of two names differing only in case the same one always wins.
    std::sort(Names.begin(), Names.end());
    for (const auto& N : Names) L.ByFoldedName.emplace(FoldCase(N), N);
    L.Modified = St.st_mtim;
  }
  auto It = L.ByFoldedName.find(FoldCase(Name));
  if (It == L.ByFoldedName.end() && !Utf8Name.empty()) It = L.ByFoldedName.find(FoldCase(Utf8Name));
  return It == L.ByFoldedName.end() ? "" : It->second;
}

// Why a path is not a file that can be read, in a player's words.
std::string KindReason(mode_t Mode) {
  if (S_ISDIR(Mode)) return "a folder, not a file";
  if (S_ISFIFO(Mode)) return "a FIFO, not a file";
  if (S_ISSOCK(Mode)) return "a socket, not a file";
  if (S_ISCHR(Mode) || S_ISBLK(Mode)) return "a device, not a file";
  return "not a regular file";
}

std::string ErrnoReason(int Error) {
  if (Error == ENOENT || Error == ENOTDIR) return "no such file";
  if (Error == ELOOP) return "a link loop";
  if (Error == EISDIR) return "a folder, not a file";
  return std::strerror(Error);
}

// The path with every link followed, or empty with Reason filled.
std::string RealPath(const std::string& Native, std::string& Reason) {
  char* Real = ::realpath(Native.c_str(), nullptr);
  if (Real == nullptr) {
    Reason = ErrnoReason(errno);
    return "";
  }
  std::string R(Real);
  std::free(Real);
  return R;
}

bool Contains(const std::string& Folder, const std::string& Real) {
  if (Folder == "/") return true;
  return Real.size() >= Folder.size() && Real.compare(0, Folder.size(), Folder) == 0 &&
         (Real.size() == Folder.size() || Real[Folder.size()] == '/');
}

constexpr const char* OutsideReason = "outside the game's folders";

// The components of a path that are neither empty nor ".".
std::vector<std::string> Components(const std::string& Path, bool DoubleByteAware = true) {
  std::vector<std::string> Parts = Split(Path, DoubleByteAware);
  std::erase(Parts, std::string("."));
  return Parts;
}

// The components of a path, made absolute with the current folder's when Absolute asks for it
// and the path is relative. Nothing is looked up but the current folder's name.
std::vector<std::string> ComponentsFrom(const std::string& Path, bool DoubleByteAware, bool Absolute) {
  std::vector<std::string> Parts = Components(Path, DoubleByteAware);
  if (!Absolute || IsAbsolute(Path)) return Parts;
  std::error_code Ec;
  std::vector<std::string> Whole = Components(std::filesystem::current_path(Ec).string(), false);
  Whole.insert(Whole.end(), Parts.begin(), Parts.end());
  return Whole;
}

// Whether the letters of Path alone keep it inside one of Within, split as the look-up splits it
// (at every "\" or not at the second byte of a double-byte character): a path that never climbs
// by ".." does; one that does must begin with one of the folders, part for part as written, and
// climb no higher than that folder after it. Nothing outside is looked at to tell.
bool StaysOnLetters(const std::string& Path, FileSystem::Folders Within, bool DoubleByteAware) {
  const std::vector<std::string> Parts = Components(Path, DoubleByteAware);
  if (std::find(Parts.begin(), Parts.end(), "..") == Parts.end()) return true;
  return std::any_of(Within.begin(), Within.end(), [&](const std::string& Folder) {
    if (Folder.empty()) return false;
    const bool Absolute = IsAbsolute(Path) || IsAbsolute(Folder);
    const std::vector<std::string> Whole = ComponentsFrom(Path, DoubleByteAware, Absolute);
    const std::vector<std::string> Base = ComponentsFrom(Folder, DoubleByteAware, Absolute);
    if (Whole.size() < Base.size() || !std::equal(Base.begin(), Base.end(), Whole.begin())) return false;
    ptrdiff_t Depth = 0;
    for (auto It = Whole.begin() + ptrdiff_t(Base.size()); It != Whole.end(); ++It)
      if ((Depth += *It == ".." ? -1 : 1) < 0) return false;
    return true;
  });
}

// Where a look-up confined to some folders may list a folder to match a name's letter case: only
// inside those folders, once every link is followed. A name whose letters climb out of them by
// ".." is refused before anything is looked up; one that leads out through a link is refused at
// the first folder outside that it would have listed, before that folder is opened. A folder on
// the way to one of them as written (a save folder not made yet) is not listed either: what is not
// there as written is not there.
class TConfinement {
 public:
  explicit TConfinement(FileSystem::Folders Within) : FWithin(Within) {}
  bool Confines() const { return !FWithin.empty(); }
  bool Refused() const { return FRefused; }
  // Refused on its letters alone, before anything was looked up.
  bool RefusedOnLetters() const { return FOnLetters; }
  // Whether Path may be looked up at all: a path whose letters climb out of the folders is refused
  // before any system call, so that nothing outside is even looked at (whether a file there
  // exists, where a link there leads).
  bool MayLookUp(const std::string& Path) {
    if (FWithin.empty() || (StaysOnLetters(Path, FWithin, true) && StaysOnLetters(Path, FWithin, false)))
      return true;
    FRefused = FOnLetters = true;
    return false;
  }
  // Whether Dir may be listed; a folder outside marks the look-up refused.
  bool MayList(const std::string& Dir) {
    if (FWithin.empty()) return true;
    std::string Ignored;
    const std::string Real = RealPath(Dir.empty() ? "." : Dir, Ignored);
    if (!Real.empty() && Holds(Real)) return true;
    if (!OnTheWay(Dir)) FRefused = true;
    return false;
  }
  // Whether the real path Real lies in one of the folders (true when there are none).
  bool Holds(const std::string& Real) {
    if (FWithin.empty()) return true;
    if (!FRealFolders) {
      FRealFolders.emplace();
      for (const std::string& Folder : FWithin) {
        if (Folder.empty()) continue;
        std::string Ignored;
        if (std::string R = RealPath(FileSystem::ToNative(Folder), Ignored); !R.empty())
          FRealFolders->push_back(std::move(R));
      }
    }
    return std::any_of(FRealFolders->begin(), FRealFolders->end(),
                       [&](const std::string& Folder) { return Contains(Folder, Real); });
  }

 private:
  // Dir names, part for part as written, a folder that one of the folders lies in.
  bool OnTheWay(const std::string& Dir) const {
    const std::vector<std::string> DirParts = Components(Dir);
    return std::any_of(FWithin.begin(), FWithin.end(), [&](const std::string& Folder) {
      const std::vector<std::string> FolderParts = Components(Folder);
      return IsAbsolute(Dir) == IsAbsolute(Folder) && DirParts.size() < FolderParts.size() &&
             std::equal(DirParts.begin(), DirParts.end(), FolderParts.begin());
    });
  }

  FileSystem::Folders FWithin;
  std::optional<std::vector<std::string>> FRealFolders;
  bool FRefused = false;
  bool FOnLetters = false;
};

// The longest prefix of a path's parts that exists: its native path and the number of parts it
// covers, with its status when the last step looked it up.
struct TResolved {
  std::string Native;
  size_t Count = 0;
  bool Stated = false;
  struct stat St {};
};

// The path as the system would take it with every part written as it is: the parts Split gives,
// "." left out, joined by "/" after the root or nothing. Built in one pass, without the parts.
std::string WholeAsWritten(const std::string& Path, bool DoubleByteAware) {
  std::string Whole;
  Whole.reserve(Path.size() + 1);
  if (IsAbsolute(Path)) Whole.push_back('/');
  bool InPart = false;
  size_t Before = 0;  // Whole's length before the part being read and its delimiter
  size_t Start = 0;   // where the part being read starts
  const auto EndPart = [&] {
    if (InPart && Whole.size() - Start == 1 && Whole.back() == '.') Whole.resize(Before);
    InPart = false;
  };
  const auto StartPart = [&] {
    if (InPart) return;
    Before = Whole.size();
    if (!Whole.empty() && Whole.back() != '/') Whole.push_back('/');
    Start = Whole.size();
    InPart = true;
  };
  for (size_t I = 0; I < Path.size(); ++I) {
    const auto B = static_cast<uint8_t>(Path[I]);
    if (DoubleByteAware && IsLeadByte(B) && I + 1 < Path.size() &&
        IsTrailByte(static_cast<uint8_t>(Path[I + 1]))) {
      StartPart();
      Whole.push_back(Path[I]);
      Whole.push_back(Path[++I]);
    } else if (B == '/' || B == '\\') {
      EndPart();
    } else {
      StartPart();
      Whole.push_back(static_cast<char>(B));
    }
  }
  EndPart();
  return Whole;
}

// Resolves Parts one by one from the root or the current folder. Unless the caller looked the
// path up as written already, that comes first: most paths exist as written, and then every step
// below would take its part as written; the system's walk of the whole path succeeds exactly when
// each prefix exists, so one look-up stands for one per part.
TResolved ResolveParts(bool Absolute, const std::vector<std::string>& Parts, bool TryWhole = true,
                       TConfinement* Confine = nullptr) {
  TResolved R;
  std::string Dir = Absolute ? "/" : "";
  if (TryWhole) {
    std::string Whole = Dir;
    for (const auto& Part : Parts)
      if (Part != ".") Whole = Join(Whole, Part);
    if (!Whole.empty() && Exists(Whole, &R.St)) {
      R.Native = Whole;
      R.Count = Parts.size();
      R.Stated = true;
      return R;
    }
  }
  for (const auto& Part : Parts) {
    if (Part == ".") {
      ++R.Count;
      continue;
    }
    std::string Next = Join(Dir, Part);
    R.Stated = Exists(Next, &R.St);
    if (!R.Stated) {
      if (Confine != nullptr && !Confine->MayList(Dir)) break;
      const std::string Utf8 = IsAscii(Part) ? "" : FileSystem::SjisToUtf8(Part);
      const std::string Match = MatchInFolder(Dir, Part, Utf8);
      if (Match.empty()) break;
      Next = Join(Dir, Match);
    }
    Dir = Next;
    ++R.Count;
  }
  // A "." after the last part looked up leaves its status standing: it names the same folder.
  R.Native = Dir.empty() ? "." : Dir;
  return R;
}

// The whole of Path resolved, or an empty native path: also when a confined look-up is refused.
TResolved ResolveWhole(const std::string& Path, TConfinement* Confine = nullptr) {
  if (Path.empty() || (Confine != nullptr && !Confine->MayLookUp(Path))) return {};
  const bool Absolute = IsAbsolute(Path);
  TResolved R;
  // The path as written first, without splitting it: only a path that is not found so is taken
  // apart and looked for part by part.
  R.Native = WholeAsWritten(Path, true);
  if (!R.Native.empty() && Exists(R.Native, &R.St)) {
    R.Stated = true;
    return R;
  }
  const auto Parts = Split(Path, true);
  R = ResolveParts(Absolute, Parts, false, Confine);
  if (R.Count == Parts.size()) return R;
  if (Confine != nullptr && Confine->Refused()) return {};
  // A "\" taken for the second byte of a double-byte character may have been a delimiter after
  // all, behind a native UTF-8 folder name whose last byte looks like a Shift-JIS lead byte.
  const auto Plain = Split(Path, false);
  if (Plain == Parts) return {};
  R = ResolveParts(Absolute, Plain, true, Confine);
  return R.Count == Plain.size() ? R : TResolved{};
}

// The status of a resolved path, looked up now unless the resolution did.
bool StatusOf(TResolved& R) {
  if (R.Native.empty()) return false;
  if (R.Stated) return true;
  R.Stated = ::stat(R.Native.c_str(), &R.St) == 0;
  return R.Stated;
}

}  // namespace

std::vector<std::string> FileSystem::SplitPath(const std::string& Path) { return Split(Path, true); }

std::string FileSystem::PathAsWritten(const std::string& Path) { return WholeAsWritten(Path, true); }

std::string FileSystem::Resolve(const std::string& Path) { return ResolveWhole(Path).Native; }

std::string FileSystem::ResolveFile(const std::string& Path) {
  TResolved R = ResolveWhole(Path);
  return StatusOf(R) && S_ISREG(R.St.st_mode) ? R.Native : "";
}

bool FileSystem::FileExists(const std::string& Path) { return !ResolveFile(Path).empty(); }

bool FileSystem::DirectoryExists(const std::string& Path) {
  TResolved R = ResolveWhole(Path);
  return StatusOf(R) && S_ISDIR(R.St.st_mode);
}

namespace {

std::string NativeOf(const std::string& Path, TConfinement* Confine) {
  const auto Parts = Split(Path, true);
  const bool LookUp = Confine == nullptr || Confine->MayLookUp(Path);
  const TResolved R = LookUp ? ResolveParts(IsAbsolute(Path), Parts, true, Confine) : TResolved{};
  std::string Resolved = R.Native;
  if (R.Count == 0) {
    Resolved.clear();
    if (IsAbsolute(Path)) Resolved.push_back('/');
  }
  for (size_t I = R.Count; I < Parts.size(); ++I) {
    const std::string Utf8 = IsAscii(Parts[I]) ? "" : FileSystem::SjisToUtf8(Parts[I]);
    Resolved = Join(Resolved, Utf8.empty() ? Parts[I] : Utf8);
  }
  return Resolved;
}

}  // namespace

std::string FileSystem::ToNative(const std::string& Path) { return NativeOf(Path, nullptr); }

std::string FileSystem::ToNativeWithin(const std::string& Path, Folders Within) {
  TConfinement Confine(Within);
  return NativeOf(Path, &Confine);
}

namespace {

// How a refused path is named, made absolute. One whose letters climb out of the folders is named
// as written, since nothing was looked up for it: its line is the same whether anything lies
// outside or not. Any other is named as it reads with "." and ".." taken away.
std::string RefusedName(const std::string& Path, TConfinement& Confine) {
  std::error_code Ec;
  const bool OnLetters = Confine.RefusedOnLetters();
  const std::string Written = OnLetters ? NativeOf(Path, &Confine) : FileSystem::PathAsWritten(Path);
  const auto Absolute = std::filesystem::absolute(Written, Ec);
  return Ec ? Written : OnLetters ? Absolute.string() : Absolute.lexically_normal().string();
}

// The native path to open for Path, filled into Why.Native as found; empty with Why.Reason when
// there is nothing there or it lies outside Within. A confined file is opened by its real path,
// so that what was checked is what is opened.
std::string Locate(const std::string& Path, FileSystem::Failure& Why, FileSystem::Folders Within) {
  TConfinement Confine(Within);
  Why.Native = ResolveWhole(Path, &Confine).Native;
  if (Confine.Refused()) {
    Why.Native = RefusedName(Path, Confine);
    Why.Reason = OutsideReason;
    return "";
  }
  if (Why.Native.empty()) {
    std::error_code Ec;
    const std::string Native = FileSystem::ToNativeWithin(Path, Within);
    Why.Native = std::filesystem::absolute(Native, Ec).lexically_normal().string();
    if (Ec) Why.Native = Native;
    Why.Reason = "no such file";
    return "";
  }
  if (!Confine.Confines()) return Why.Native;
  const std::string Real = RealPath(Why.Native, Why.Reason);
  if (Real.empty()) return "";
  if (!Confine.Holds(Real)) {
    Why.Reason = OutsideReason;
    return "";
  }
  return Real;
}

// Opens Native for reading when it is a regular file. Opened without waiting, so that a FIFO in
// place of a file cannot hold the program until some writer comes; -1 with Reason otherwise. St
// takes the open file's status.
int OpenRegular(const std::string& Native, bool NoFollow, std::string& Reason, struct stat& St) {
  const int Fd =
      open(Native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (NoFollow ? O_NOFOLLOW : 0));
  if (Fd < 0) {
    Reason = ErrnoReason(errno);
    return -1;
  }
  if (fstat(Fd, &St) != 0) {
    Reason = std::strerror(errno);
    close(Fd);
    return -1;
  }
  if (!S_ISREG(St.st_mode)) {
    Reason = KindReason(St.st_mode);
    close(Fd);
    return -1;
  }
  // The status flags a file opened as above can have changed are O_NONBLOCK alone: setting none
  // takes it off and leaves the rest as they were.
  fcntl(Fd, F_SETFL, 0);
  return Fd;
}

int OpenForReading(const std::string& Path, FileSystem::Failure& Why, FileSystem::Folders Within,
                   struct stat& St) {
  const std::string Native = Locate(Path, Why, Within);
  return Native.empty() ? -1 : OpenRegular(Native, !Within.empty(), Why.Reason, St);
}

// Reads up to Bytes.size() bytes from Offset on; the vector shrinks to what the file held.
bool ReadInto(int Fd, std::vector<uint8_t>& Bytes, std::string& Reason, uint64_t Offset = 0) {
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = pread(Fd, Bytes.data() + Done, Bytes.size() - Done, off_t(Offset + Done));
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      Reason = std::strerror(errno);
      return false;
    }
    if (N == 0) break;
    Done += size_t(N);
  }
  // A file that shrank while it was read is taken as it ended.
  Bytes.resize(Done);
  return true;
}

// Whether the open file whose status is St holds at most MaxBytes; Why says so when not.
bool WithinLimit(const struct stat& St, size_t MaxBytes, FileSystem::Failure& Why) {
  if (St.st_size >= 0 && uint64_t(St.st_size) <= MaxBytes) return true;
  Why.Reason = "larger than " + std::to_string(MaxBytes) + " bytes";
  return false;
}

// The whole of the open regular file Fd, whose status is St, when it holds at most MaxBytes;
// closes Fd.
bool ReadOpened(int Fd, const struct stat& St, size_t MaxBytes, std::vector<uint8_t>& Bytes,
                FileSystem::Failure& Why) {
  bool Read = WithinLimit(St, MaxBytes, Why);
  if (Read) {
    Bytes.resize(size_t(St.st_size));
    Read = ReadInto(Fd, Bytes, Why.Reason);
  }
  close(Fd);
  return Read;
}

}  // namespace

bool FileSystem::LiesWithin(const std::string& Native, Folders Within) {
  if (Within.empty()) return true;
  std::string Reason;
  const std::string Real = RealPath(Native, Reason);
  return !Real.empty() && TConfinement(Within).Holds(Real);
}

std::string FileSystem::ResolveWithin(const std::string& Path, Folders Within, bool& Outside) {
  TConfinement Confine(Within);
  std::string Native = ResolveWhole(Path, &Confine).Native;
  Outside = Confine.Refused();
  return Native;
}

std::string FileSystem::CheckRegularFile(const std::string& Path, Failure& Why, Folders Within) {
  const std::string Native = Locate(Path, Why, Within);
  if (Native.empty()) return "";
  struct stat St {};
  const int Fd = OpenRegular(Native, !Within.empty(), Why.Reason, St);
  if (Fd < 0) return "";
  close(Fd);
  std::string Real = RealPath(Native, Why.Reason);
  return Real;
}

bool FileSystem::ReadWholeFile(const std::string& Path, size_t MaxBytes, std::vector<uint8_t>& Bytes,
                               Failure& Why, Folders Within) {
  struct stat St {};
  const int Fd = OpenForReading(Path, Why, Within, St);
  if (Fd < 0) return false;
  return ReadOpened(Fd, St, MaxBytes, Bytes, Why);
}

FileSystem::ReadOutcome FileSystem::ReadWholeFileIfPresent(const std::string& Path, size_t MaxBytes,
                                                           std::vector<uint8_t>& Bytes, Failure& Why,
                                                           Folders Within) {
  return ReadFilePartsIfPresent(
      Path, MaxBytes, [&](uint64_t Size, const ReadAt& Read) { return Read(0, size_t(Size), Bytes); }, Why,
      Within);
}

FileSystem::ReadOutcome FileSystem::ReadFilePartsIfPresent(const std::string& Path, size_t MaxBytes,
                                                           const ReadParts& Parts, Failure& Why,
                                                           Folders Within) {
  TConfinement Confine(Within);
  TResolved R = ResolveWhole(Path, &Confine);
  if (Confine.Refused()) {
    Why.Native = RefusedName(Path, Confine);
    Why.Reason = OutsideReason;
    return ReadOutcome::Refused;
  }
  if (R.Native.empty()) return ReadOutcome::Missing;
  Why.Native = R.Native;
  // The name is there (a listing found it) but what it leads to is not.
  if (!StatusOf(R)) {
    const int Error = errno;
    Why.Reason = Error == ENOENT || Error == ENOTDIR ? "a link to nothing" : ErrnoReason(Error);
    return ReadOutcome::Refused;
  }
  if (!S_ISREG(R.St.st_mode)) {
    Why.Reason = KindReason(R.St.st_mode);
    return ReadOutcome::Refused;
  }
  std::string Open = R.Native;
  if (Confine.Confines()) {
    Open = RealPath(R.Native, Why.Reason);
    if (Open.empty()) return ReadOutcome::Refused;
    if (!Confine.Holds(Open)) {
      Why.Reason = OutsideReason;
      return ReadOutcome::Refused;
    }
  }
  struct stat St {};
  const int Fd = OpenRegular(Open, Confine.Confines(), Why.Reason, St);
  if (Fd < 0) return ReadOutcome::Failed;
  bool Read = WithinLimit(St, MaxBytes, Why);
  if (Read) {
    const uint64_t Size = uint64_t(St.st_size);
    Read = Parts(Size, [&](uint64_t Offset, size_t Count, std::vector<uint8_t>& Bytes) {
      Bytes.resize(Offset < Size ? size_t(std::min<uint64_t>(Count, Size - Offset)) : 0);
      return ReadInto(Fd, Bytes, Why.Reason, Offset);
    });
  }
  close(Fd);
  return Read ? ReadOutcome::Read : ReadOutcome::Failed;
}

bool FileSystem::ReadFileStart(const std::string& Path, size_t Count, std::vector<uint8_t>& Bytes,
                               Failure& Why, Folders Within) {
  struct stat St {};
  const int Fd = OpenForReading(Path, Why, Within, St);
  if (Fd < 0) return false;
  Bytes.resize(Count);
  const bool Read = ReadInto(Fd, Bytes, Why.Reason);
  close(Fd);
  return Read;
}

namespace {

std::mutex WriteCallsLock;
FileSystem::WriteCalls TestWriteCalls;

// The calls an atomic write makes: the tests' stand-ins where there are any, else the system's.
FileSystem::WriteCalls CurrentWriteCalls() {
  FileSystem::WriteCalls Calls;
  {
    std::lock_guard<std::mutex> G(WriteCallsLock);
    Calls = TestWriteCalls;
  }
  if (!Calls.Write)
    Calls.Write = [](int Fd, const uint8_t* Data, size_t Count) { return long(write(Fd, Data, Count)); };
  if (!Calls.FlushFile) Calls.FlushFile = [](int Fd) { return fsync(Fd); };
  if (!Calls.Rename) Calls.Rename = [](const char* From, const char* To) { return std::rename(From, To); };
  if (!Calls.FlushFolder) Calls.FlushFolder = [](int Fd) { return fsync(Fd); };
  if (!Calls.Lock) Calls.Lock = [](int Fd, int Operation) { return flock(Fd, Operation); };
  return Calls;
}

}  // namespace

void FileSystem::SetWriteCallsForTests(WriteCalls Calls) {
  std::lock_guard<std::mutex> G(WriteCallsLock);
  TestWriteCalls = std::move(Calls);
}

namespace {

// Every write has a temporary file of its own beside its target, named after the target, the
// process and a random part ("Save01.lsd.4242-0123456789abcdef.tmp"), so that writers of one file
// at once never touch each other's bytes. A writer holds an exclusive lock on its temporary file
// from the moment it stands in the folder until it has been renamed over the target: a temporary
// file whose lock can be taken belongs to no live writer (a save that was killed left it) and any
// write of the same target removes it.
constexpr const char* TemporaryEnd = ".tmp";
constexpr size_t RandomDigits = 16;

std::string TemporaryName(const std::string& Base) {
  static std::mutex Lock;
  static std::mt19937_64 Random{[] {
    std::random_device Device;
    return (uint64_t(Device()) << 32) ^ Device() ^ uint64_t(getpid());
  }()};
  uint64_t Part = 0;
  {
    std::lock_guard<std::mutex> G(Lock);
    Part = Random();
  }
  char Suffix[64];
  std::snprintf(Suffix, sizeof Suffix, ".%ld-%016llx%s", long(getpid()),
                static_cast<unsigned long long>(Part), TemporaryEnd);
  return Base + Suffix;
}

// Whether Name is a temporary file of a write of Base: one this writer makes, or the one fixed
// name that writers of earlier versions used.
bool IsTemporaryOf(const std::string& Name, const std::string& Base) {
  const std::string End = TemporaryEnd;
  if (Name.size() < Base.size() + End.size() || Name.compare(0, Base.size(), Base) != 0 ||
      Name.compare(Name.size() - End.size(), End.size(), End) != 0)
    return false;
  // What lies between: "" (the earlier fixed name) or ".PID-RANDOM".
  const std::string Middle = Name.substr(Base.size(), Name.size() - Base.size() - End.size());
  if (Middle.empty()) return true;
  const size_t Dash = Middle.find('-');
  if (Middle[0] != '.' || Dash == std::string::npos || Dash < 2 || Middle.size() - Dash - 1 != RandomDigits)
    return false;
  const auto IsDigit = [](char C) { return C >= '0' && C <= '9'; };
  const auto IsHex = [&](char C) { return IsDigit(C) || (C >= 'a' && C <= 'f'); };
  return std::all_of(Middle.begin() + 1, Middle.begin() + long(Dash), IsDigit) &&
         std::all_of(Middle.begin() + long(Dash) + 1, Middle.end(), IsHex);
}

bool SameFile(const struct stat& A, const struct stat& B) {
  return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Removes the temporary files of writes of Base in the folder Folder that no live writer holds:
// one whose lock is taken is being written and stays. A link by such a name (no writer makes one)
// is removed itself, never followed; a folder or anything else by such a name stays.
void RemoveLeftovers(int Folder, const std::string& Base, const FileSystem::WriteCalls& Calls) {
  const int ListFd = openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (ListFd < 0) return;
  DIR* List = fdopendir(ListFd);
  if (List == nullptr) {
    close(ListFd);
    return;
  }
  std::vector<std::string> Names;
  while (const dirent* E = readdir(List))
    if (IsTemporaryOf(E->d_name, Base)) Names.emplace_back(E->d_name);
  closedir(List);
  for (const std::string& Name : Names) {
    struct stat Named {};
    if (fstatat(Folder, Name.c_str(), &Named, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(Named.st_mode)) {
      unlinkat(Folder, Name.c_str(), 0);
      continue;
    }
    if (!S_ISREG(Named.st_mode)) continue;
    const int Fd = openat(Folder, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) continue;
    struct stat Open {};
    // Locked, the file is no live writer's; the name must still be that file, as a writer that
    // finished has renamed it away and released its lock.
    if (Calls.Lock(Fd, LOCK_EX | LOCK_NB) == 0 && fstat(Fd, &Open) == 0 &&
        fstatat(Folder, Name.c_str(), &Named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(Open, Named))
      unlinkat(Folder, Name.c_str(), 0);
    close(Fd);
  }
}

// Makes this write's temporary file in Folder, new and locked, and names it in Name. A name taken
// already is never opened: another is tried. -1 with the error number otherwise.
int CreateTemporary(int Folder, const std::string& Base, const FileSystem::WriteCalls& Calls,
                    std::string& Name, int& Error) {
  for (int Try = 0; Try < 100; ++Try) {
    Name = TemporaryName(Base);
    const int Fd = openat(Folder, Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (Fd < 0) {
      Error = errno;
      if (Error == EEXIST) continue;
      return -1;
    }
    // Between its making and its lock another write may have taken the file for a leftover and
    // removed it: a file still named after the lock is this write's own to the end.
    struct stat Open {
    }, Named{};
    const int Locked = Calls.Lock(Fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (Locked == 0 && fstat(Fd, &Open) == 0 &&
        fstatat(Folder, Name.c_str(), &Named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(Open, Named)) {
      Error = 0;
      return Fd;
    }
    // A file system without locks: no other write can take the file for a leftover either.
    if (Locked != 0 && Locked != EWOULDBLOCK) {
      Error = 0;
      return Fd;
    }
    close(Fd);
    Error = EEXIST;
  }
  return -1;
}

// Flushes the folder Fd, so that a rename in it is on the disk: the name is the folder's data, not
// the file's. 0, or the error number. A file system that keeps nothing of a folder to flush (fsync
// on it is EINVAL) has nothing left to lose.
int FlushFolder(int Fd, const FileSystem::WriteCalls& Calls) {
  if (Calls.FlushFolder(Fd) != 0 && errno != EINVAL) return errno;
  return 0;
}

}  // namespace

bool FileSystem::WriteFileAtomic(const std::string& Path, std::span<const uint8_t> Bytes, Failure& Why) {
  Why.Native = ToNative(Path);
  const std::filesystem::path Target(Why.Native);
  const std::string Base = Target.filename().string();
  std::string FolderName = Target.parent_path().string();
  if (FolderName.empty()) FolderName = ".";
  // Every name below is taken in this folder, whatever happens to the path on the way to it.
  const int Folder = open(FolderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Folder < 0) {
    Why.Reason = "its folder: " + ErrnoReason(errno);
    return false;
  }
  const WriteCalls Calls = CurrentWriteCalls();
  RemoveLeftovers(Folder, Base, Calls);
  std::string Temp;
  int Error = 0;
  const int Fd = CreateTemporary(Folder, Base, Calls, Temp, Error);
  if (Fd < 0) {
    close(Folder);
    Why.Reason = "no temporary file made beside it: " + ErrnoReason(Error);
    return false;
  }
  const std::string TempPath = (Target.parent_path() / Temp).string();
  size_t Done = 0;
  try {
    while (Done < Bytes.size()) {
      const long N = Calls.Write(Fd, Bytes.data() + Done, Bytes.size() - Done);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) {
        Error = N < 0 ? errno : ENOSPC;
        break;
      }
      Done += size_t(N);
    }
    if (Error == 0 && Calls.FlushFile(Fd) != 0) Error = errno;
    // The temporary file stays open, and locked, until it is renamed: closed sooner, another
    // write could take it for a leftover. A rename replaces a link at Path itself, never the
    // file it points to.
    if (Error == 0 && Calls.Rename(TempPath.c_str(), Why.Native.c_str()) != 0) Error = errno;
  } catch (...) {
    // Only a test's stand-in throws: as a process killed mid-write, it leaves the temporary file.
    close(Fd);
    close(Folder);
    throw;
  }
  if (Error != 0) unlinkat(Folder, Temp.c_str(), 0);
  if (close(Fd) != 0 && Error == 0) Error = errno;
  if (Error != 0) {
    close(Folder);
    Why.Reason = ErrnoReason(Error);
    return false;
  }
  const int FolderError = FlushFolder(Folder, Calls);
  close(Folder);
  if (FolderError != 0) {
    Why.Reason = std::string("its folder not flushed to the disk: ") + std::strerror(FolderError);
    return false;
  }
  return true;
}

std::string FileSystem::SjisToUtf8(const std::string& Text) {
  if (IsAscii(Text)) return Text;
  static std::mutex ConvLock;
  std::lock_guard<std::mutex> G(ConvLock);
  static iconv_t Conv = [] {
    iconv_t C = iconv_open("UTF-8", "CP932");
    if (C == reinterpret_cast<iconv_t>(-1)) C = iconv_open("UTF-8", "SHIFT_JIS");
    return C;
  }();
  if (Conv == reinterpret_cast<iconv_t>(-1)) return "";
  iconv(Conv, nullptr, nullptr, nullptr, nullptr);
  std::string In = Text;
  std::string Out(Text.size() * 3 + 4, '\0');
  char* InP = In.data();
  size_t InLeft = In.size();
  char* OutP = Out.data();
  size_t OutLeft = Out.size();
  if (iconv(Conv, &InP, &InLeft, &OutP, &OutLeft) == static_cast<size_t>(-1)) return "";
  Out.resize(Out.size() - OutLeft);
  return Out;
}

void FileSystem::ForgetListings() {
  std::lock_guard<std::mutex> G(CacheLock);
  Listings.clear();
}

}  // namespace platform
