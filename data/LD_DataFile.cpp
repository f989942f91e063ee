#include "data/LD_DataFile.h"

#include "data/LD_Resource.h"
#include "platform/FileSystem.h"

namespace {

std::string DetailOf(const std::string& Path, const platform::FileSystem::Failure& Why) {
  // A media name that no folder held: say where it was looked for.
  const std::string LookedFor = LookupOf(Path);
  return (LookedFor.empty() ? Why.Native : LookedFor) + ": " + Why.Reason;
}

}  // namespace

EFileOpenError::EFileOpenError(const std::string& Name, std::string Detail)
    : std::runtime_error("Cannot open file \"" + Name + "\""), FDetail(std::move(Detail)) {}

std::vector<uint8_t> ReadWholeFile(const std::string& Path, size_t MaxBytes) {
  std::vector<uint8_t> Bytes;
  platform::FileSystem::Failure Why;
  if (!platform::FileSystem::ReadWholeFile(Path, MaxBytes, Bytes, Why))
    throw EFileOpenError(Path, DetailOf(Path, Why));
  return Bytes;
}

void WriteDataFile(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  platform::FileSystem::Failure Why;
  if (!platform::FileSystem::WriteFileAtomic(Path, Bytes, Why))
    throw EFileOpenError(Path, Why.Native + ": " + Why.Reason);
}

void ReadDataHeader(TByteReader& Stream, const std::string& Expected) {
  std::string Header;
  ReadVarString(Stream, Header);
  if (Header != Expected) throw EReadError();
}
