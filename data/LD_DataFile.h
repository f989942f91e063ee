// Whole files read into memory and written atomically: every data and media file goes through
// these two, and a file that cannot be read or written is one error, EFileOpenError.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CatalogStream.h"

// The largest file read whole; a larger one cannot be opened. Movies are streamed, not read.
constexpr size_t MaxWholeFileBytes = size_t(256) << 20;

// A file that cannot be opened, read or written. The message is the system's own text, naming
// the file as the game named it; Detail names it as found on this machine, with the reason.
class EFileOpenError : public std::runtime_error {
 public:
  explicit EFileOpenError(const std::string& Name, std::string Detail = std::string());
  const std::string& Detail() const { return FDetail; }

 private:
  std::string FDetail;
};

// The whole file a game path names (any letter case, "\" or "/"), at most MaxBytes.
std::vector<uint8_t> ReadWholeFile(const std::string& Path, size_t MaxBytes = MaxWholeFileBytes);
// Written beside its final name, flushed to the disk and renamed over it once complete, so a
// crash or a full disk mid-write leaves the old file whole.
void WriteDataFile(const std::string& Path, const std::vector<uint8_t>& Bytes);

// Reads the length-prefixed header string; a different one is the read error.
void ReadDataHeader(TByteReader& Stream, const std::string& Expected);
