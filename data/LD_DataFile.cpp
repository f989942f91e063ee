#include "data/LD_DataFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FileSystem.h"

EFileOpenError::EFileOpenError(const std::string& Path)
    : std::runtime_error("Cannot open file \"" + Path + "\"") {}

// Game paths name files as the data does ("\" delimiters, any letter case, Shift-JIS).
std::vector<uint8_t> ReadDataFile(const std::string& Path) {
  std::vector<uint8_t> Bytes;
  if (!platform::FileSystem::ReadFile(Path, Bytes)) throw EFileOpenError(Path);
  return Bytes;
}

// The file is written beside its final name, flushed to the disk and renamed over it once
// complete, so a crash or a full disk mid-write leaves the old file whole.
void WriteDataFile(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  const std::string Native = platform::FileSystem::ToNative(Path);
  const std::string Temp = Native + ".tmp";
  const int Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Fd < 0) throw EFileOpenError(Path);
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += size_t(N);
  }
  const bool Written = Done == Bytes.size() && fsync(Fd) == 0;
  if (close(Fd) != 0 || !Written || std::rename(Temp.c_str(), Native.c_str()) != 0) {
    std::remove(Temp.c_str());
    throw EFileOpenError(Path);
  }
}

void ReadDataHeader(TByteReader& Stream, const std::string& Expected) {
  std::string Header;
  ReadVarString(Stream, Header);
  if (Header != Expected) throw EReadError();
}
