/*
 * Reads and writes whole data and media files through the platform file layer, turning each
 * failure into EFileOpenError with a detail naming the file as found and the reason. Media reads
 * pass MediaFolders as the folders a file must lie in, and Unconfined turns relative paths away
 * before the file layer sees them. ParseDataFile wraps a parse so an escaping error is named with
 * the file and a diagnosis from DataFileFault: too short, damaged contents, another edition's
 * header, or a wrong header.
 */
#include "data/LD_DataFile.h"

#include <filesystem>

#include "data/LD_Resource.h"
#include "platform/FileSystem.h"

namespace {

std::string DetailOf(const std::string& Path, const platform::FileSystem::Failure& Why) {
  // A media name that no folder held: say where it was looked for.
  const std::string LookedFor = LookupOf(Path);
  // A lookup's account of where it searched wins; when there is none, the system's path and reason
  // are used.
  return LookedFor.empty() ? Why.Native + ": " + Why.Reason : LookedFor;
}

// A media path is read only by the absolute path a lookup found: a relative one is a bare name
// that no folder held, and is not looked for in the current folder.
bool Unconfined(const std::string& Path, const std::vector<std::string>& Within,
                platform::FileSystem::Failure& Why) {
  // With no media folders, or an absolute path, the platform read decides; otherwise a relative
  // path fails here with "no such file".
  if (Within.empty() || std::filesystem::path(Path).is_absolute()) return true;
  Why.Native = Path;
  Why.Reason = "no such file";
  return false;
}

}  // namespace

EFileOpenError::EFileOpenError(const std::string& Name, std::string Detail)
    : std::runtime_error("Cannot open file \"" + Name + "\""), TFailedFile(std::move(Detail)) {}

std::vector<uint8_t> ReadWholeFile(const std::string& Path, size_t MaxBytes) {
  std::vector<uint8_t> Bytes;
  platform::FileSystem::Failure Why;
  if (!platform::FileSystem::ReadWholeFile(Path, MaxBytes, Bytes, Why))
    throw EFileOpenError(Path, DetailOf(Path, Why));
  return Bytes;
}

TFileFound ReadFileIn(const std::string& Path, const std::string& Folder, std::vector<uint8_t>& Bytes,
                      std::string& Detail, size_t MaxBytes) {
  // The callback reads the whole file from offset 0, at the size it is given.
  return ReadFilePartsIn(
      Path, Folder,
      [&](uint64_t Size, const platform::FileSystem::ReadAt& Read) { return Read(0, size_t(Size), Bytes); },
      Detail, MaxBytes);
}

TFileFound ReadFilePartsIn(const std::string& Path, const std::string& Folder,
                           const platform::FileSystem::ReadParts& Parts, std::string& Detail,
                           size_t MaxBytes) {
  platform::FileSystem::Failure Why;
  using TOutcome = platform::FileSystem::ReadOutcome;
  const std::string Within[] = {Folder};
  // Missing and Refused return without raising; only a failed read raises.
  switch (platform::FileSystem::ReadFilePartsIfPresent(Path, MaxBytes, Parts, Why, Within)) {
    case TOutcome::Read:
      return TFileFound::Read;
    case TOutcome::Missing:
      return TFileFound::Missing;
    case TOutcome::Refused:
      Detail = Why.Native + ": " + Why.Reason;
      return TFileFound::Refused;
    case TOutcome::Failed:
      break;
  }
  throw EFileOpenError(Path, DetailOf(Path, Why));
}

std::vector<uint8_t> ReadMediaFile(const std::string& Path, size_t MaxBytes) {
  std::vector<uint8_t> Bytes;
  platform::FileSystem::Failure Why;
  const std::vector<std::string> Within = MediaFolders();
  // Unconfined runs first, so a bare relative name never reaches the file layer.
  if (!Unconfined(Path, Within, Why) ||
      !platform::FileSystem::ReadWholeFile(Path, MaxBytes, Bytes, Why, Within))
    throw EFileOpenError(Path, DetailOf(Path, Why));
  return Bytes;
}

bool ReadMediaStart(const std::string& Path, size_t Count, std::vector<uint8_t>& Bytes) {
  platform::FileSystem::Failure Why;
  const std::vector<std::string> Within = MediaFolders();
  // Short-circuits the same way; any failure gives false, and no detail is kept.
  return Unconfined(Path, Within, Why) &&
         platform::FileSystem::ReadFileStart(Path, Count, Bytes, Why, Within);
}

std::string CheckMediaFile(const std::string& Path, std::string& Detail) {
  platform::FileSystem::Failure Why;
  const std::vector<std::string> Within = MediaFolders();
  std::string Native;
  // Native stays empty when Unconfined refuses, so Detail is set from Why on both failure paths.
  if (Unconfined(Path, Within, Why)) Native = platform::FileSystem::CheckRegularFile(Path, Why, Within);
  if (Native.empty()) Detail = DetailOf(Path, Why);
  return Native;
}

void WriteDataFile(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  platform::FileSystem::Failure Why;
  // Here the detail is always the system's path and reason, never a lookup.
  if (!platform::FileSystem::WriteFileAtomic(Path, Bytes, Why))
    throw EFileOpenError(Path, Why.Native + ": " + Why.Reason);
}

namespace {

// What is wrong with a data file that did not read: its header, or else its contents.
std::string DataFileFault(std::span<const uint8_t> Bytes, const std::string& Expected,
                          const char* TEditionInfo::*Header) {
  std::string Found;
  try {
    TByteReader Stream(Bytes);
    ReadVarString(Stream, Found);
  } catch (const EReadError&) {
    // The header string itself runs past the bytes.
    return "too short for its header";
  }
  // The header was right, so the contents caused the failure.
  if (Found == Expected) return "damaged contents";
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    const TEditionInfo& Other = EditionInfo(E);
    // Only the other edition's header is tried, and with Header null (saves) nothing matches.
    if (Header != nullptr && &Other != &EditionInfo() && Found == Other.*Header)
      return std::string("a game of the ") + (E == TEdition::Nova ? "newer" : "older") +
             " edition: play it with " + Other.ProgramName;
  }
  return "its header is not \"" + Expected + "\"";
}

}  // namespace

void NameDataFile(std::exception& E, const std::string& Path, const std::string& Reason) {
  auto* F = dynamic_cast<TFailedFile*>(&E);
  // Only an error that can carry a file and names none yet is named; a naming already made is
  // kept.
  if (F == nullptr || !F->Detail().empty()) return;
  std::string Native = platform::FileSystem::ResolveFile(Path);
  // The resolved path on this machine is preferred, with Path's native form when nothing resolves.
  if (Native.empty()) Native = platform::FileSystem::ToNative(Path);
  F->NameFile(Native + ": " + Reason);
}

void ParseDataFile(const std::string& Path, std::span<const uint8_t> Bytes, const std::string& Expected,
                   const char* TEditionInfo::*Header, const std::function<void()>& Parse) {
  try {
    Parse();
  } catch (std::exception& E) {
    // The read error, or a table's error for an entry the file names but does not hold.
    NameDataFile(E, Path, DataFileFault(Bytes, Expected, Header));
    // The same object is rethrown, so callers still catch it by its own type.
    throw;
  }
}

void ReadDataHeader(TByteReader& Stream, const std::string& Expected) {
  std::string Header;
  ReadVarString(Stream, Header);
  if (Header != Expected) throw EReadError();
}
