// Whole files read into memory and written atomically: every data and media file goes through
// these two, and a file that cannot be read or written is one error, EFileOpenError.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CatalogStream.h"
#include "data/Edition.h"
#include "platform/FileSystem.h"

// The largest file read whole; a larger one cannot be opened. Movies are streamed, not read.
constexpr size_t MaxWholeFileBytes = size_t(256) << 20;

// A file that cannot be opened, read or written. The message is the system's own text, naming
// the file as the game named it; Detail names it as found on this machine, with the reason.
class EFileOpenError : public std::runtime_error, public TFailedFile {
 public:
  explicit EFileOpenError(const std::string& Name, std::string Detail = std::string());
};

// The whole file a game path names (any letter case, "\" or "/"), at most MaxBytes.
std::vector<uint8_t> ReadWholeFile(const std::string& Path, size_t MaxBytes = MaxWholeFileBytes);
// What ReadFileIn found.
enum class TFileFound { Read, Missing, Refused };
// The whole file Path names into Bytes (at most MaxBytes) when it is a regular file lying in
// Folder once its links are followed: Read. Missing where nothing is there; Refused where
// something else stands in its place (a folder, a FIFO, a device, a link to nothing or a link
// loop, or a file outside Folder), with nothing of it opened and Detail naming it and why. A
// file there that cannot be read raises EFileOpenError.
TFileFound ReadFileIn(const std::string& Path, const std::string& Folder, std::vector<uint8_t>& Bytes,
                      std::string& Detail, size_t MaxBytes = MaxWholeFileBytes);
// As ReadFileIn, for a reader that needs only parts of the file (a save's header): Parts is given
// the file's size and reads what it needs (platform::FileSystem::ReadFilePartsIfPresent). A read
// that fails, or a file larger than MaxBytes, raises as ReadFileIn raises.
TFileFound ReadFilePartsIn(const std::string& Path, const std::string& Folder,
                           const platform::FileSystem::ReadParts& Parts, std::string& Detail,
                           size_t MaxBytes = MaxWholeFileBytes);
// A media file, by the path FindResourceFile gave, read whole (at most MaxBytes). Only a file
// that lies in one of MediaFolders once its links are followed is read: a bare name that no folder
// held is never looked for in the current folder, and a path that leads out of the game's
// folders is not found. The error names where the lookup looked when it found nothing.
std::vector<uint8_t> ReadMediaFile(const std::string& Path, size_t MaxBytes = MaxWholeFileBytes);
// The first Count bytes of a media file, fewer when it is shorter; false when it cannot be read.
bool ReadMediaStart(const std::string& Path, size_t Count, std::vector<uint8_t>& Bytes);
// For a reader that must open a media file by its path: the native path to open, with its links
// followed, when ReadMediaFile would read the file; empty otherwise, with Detail saying why.
std::string CheckMediaFile(const std::string& Path, std::string& Detail);

// Written beside its final name, flushed to the disk and renamed over it once complete, so a
// crash or a full disk mid-write leaves the old file whole.
void WriteDataFile(const std::string& Path, const std::vector<uint8_t>& Bytes);

// Runs Parse over the bytes of the data file Path; a read error it raises leaves naming the file
// and what was wrong with it: a header that is another edition's says which program plays the
// game. Expected is the header string this edition's file of the kind has; Header the field of
// TEditionInfo that holds it, or null for files both editions head alike (saves).
void ParseDataFile(const std::string& Path, std::span<const uint8_t> Bytes, const std::string& Expected,
                   const char* TEditionInfo::*Header, const std::function<void()>& Parse);

// Names the data file Path (as found on this machine) and Reason on an error that can carry a
// file and names none yet, for an error raised by what the file holds after it was read: a map
// that names a tile set the database lacks, a tile no tile set holds.
void NameDataFile(std::exception& E, const std::string& Path, const std::string& Reason);

// Reads the length-prefixed header string; a different one is the read error.
void ReadDataHeader(TByteReader& Stream, const std::string& Expected);
