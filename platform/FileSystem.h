// Finding files of games made on Windows: names in the data differ in case from the names on
// disk ("chipset\Grass" against "ChipSet/grass.PNG"), use "\" as the delimiter, and are Shift-JIS
// bytes while names on disk may be UTF-8. A game path here may mix "\" and "/"; a "\" that is the
// second byte of a Shift-JIS double-byte character is part of the name, not a delimiter.
//
// Each component is tried as written first; otherwise it matches a directory entry whose name
// equals it in ASCII letters of any case, either byte for byte or after mapping Shift-JIS to
// UTF-8. Directory listings are cached and read again when the directory changes. Safe to call
// from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class FileSystem {
 public:
  // The native path of the existing file or folder Path names, or empty when there is none.
  static std::string Resolve(const std::string& Path);
  // As Resolve, but only for a file (not a folder).
  static std::string ResolveFile(const std::string& Path);
  static bool FileExists(const std::string& Path);
  static bool DirectoryExists(const std::string& Path);
  // A native path for a file that may not exist yet: the existing folders resolved as Resolve
  // does, the rest with "/" delimiters and names mapped to UTF-8.
  static std::string ToNative(const std::string& Path);
  // Why a whole-file read or an atomic write failed: the file on this machine (or the path looked
  // for) and the reason.
  struct Failure {
    std::string Native;
    std::string Reason;
  };
  // Folders a file must lie in once every link on its way is followed; none confines nothing.
  using Folders = std::span<const std::string>;
  // The whole file Path names (found as Resolve finds it, as ResolveWithin when confined) when it
  // is a regular file of at most MaxBytes lying in one of Within; false otherwise, with Why filled: a folder,
  // a FIFO, a device or a link loop in place of the file says so. Nothing here can block: a FIFO is never
  // read.
  static bool ReadWholeFile(const std::string& Path, size_t MaxBytes, std::vector<uint8_t>& Bytes,
                            Failure& Why, Folders Within = {});
  // What ReadWholeFileIfPresent came to.
  enum class ReadOutcome { Read, Missing, Refused, Failed };
  // ReadWholeFile with one look-up of the path, telling apart what stands in a file's place:
  // Missing where nothing is found; Refused where something is found that is not a regular file
  // lying in one of Within once every link is followed (a folder, a FIFO, a device, a link to
  // nothing or a link loop, or a file outside), with nothing of it opened; otherwise Read or
  // Failed as ReadWholeFile. Why is filled when it is not Read or Missing.
  static ReadOutcome ReadWholeFileIfPresent(const std::string& Path, size_t MaxBytes,
                                            std::vector<uint8_t>& Bytes, Failure& Why, Folders Within = {});
  // Reads Count bytes of an open file from Offset on into Bytes, fewer where the file ends (as it
  // stood when opened); false when the read fails, with the reason in the Failure of the call
  // that opened it.
  using ReadAt = std::function<bool(uint64_t Offset, size_t Count, std::vector<uint8_t>& Bytes)>;
  // What a reader of parts of a file does with it: given its size, reads what it needs by Read;
  // false when a read failed.
  using ReadParts = std::function<bool(uint64_t Size, const ReadAt& Read)>;
  // As ReadWholeFileIfPresent, for a reader that needs only parts of the file (a save's header,
  // past chunks it steps over): the file, found and opened as ReadWholeFileIfPresent opens it, is
  // handed to Parts. A file larger than MaxBytes is refused as a whole read refuses it, with
  // nothing of it read. Failed when Parts says a read failed.
  static ReadOutcome ReadFilePartsIfPresent(const std::string& Path, size_t MaxBytes, const ReadParts& Parts,
                                            Failure& Why, Folders Within = {});
  // As ReadWholeFile, but only the first bytes, at most Count of them, of a file of any size.
  static bool ReadFileStart(const std::string& Path, size_t Count, std::vector<uint8_t>& Bytes, Failure& Why,
                            Folders Within = {});
  // For a reader that must open the file itself: the native path of the file Path names, with
  // every link followed, when ReadWholeFile would read it; empty otherwise, with Why filled.
  static std::string CheckRegularFile(const std::string& Path, Failure& Why, Folders Within = {});
  // Whether the existing file or folder Native lies in one of Within once every link is
  // followed (true when Within is empty).
  static bool LiesWithin(const std::string& Native, Folders Within);
  // As Resolve, for a path confined to Within (none confines nothing): a path whose letters climb
  // out of them by ".." is refused before anything is looked up, and a folder is listed to match
  // a name's letter case only when it lies in one of them once every link is followed, so that a
  // path leading out through a link is refused before any folder outside is opened.
  // Empty when nothing is found or the path is refused; Outside tells the two apart. Where a path
  // found leads once its links are followed is for CheckRegularFile and the reads to check.
  static std::string ResolveWithin(const std::string& Path, Folders Within, bool& Outside);
  // As ToNative, with folders listed only as ResolveWithin lists them: the rest of a path that
  // leads out of Within (none confines nothing) is taken as written.
  static std::string ToNativeWithin(const std::string& Path, Folders Within);
  // Writes Bytes to a temporary file beside Path, flushes it to the disk, renames it over Path
  // only once complete and flushes the folder that holds them, so a crash or a full disk
  // mid-write leaves the old file whole, and a write that reports success survives a power loss.
  // A failed write removes the temporary file; a failed flush of the folder after the rename is a
  // failed write, though the new file may stand. Each write makes a temporary file of its own,
  // new (never a link, never a file already there) and locked while it is written, so writes of
  // one file at once each rename their own whole file, and Path ends as the last one renamed. A
  // temporary file of Path that no live write holds (a killed write left it) is removed by the
  // next write of Path. A link at Path itself is replaced, not followed. False on failure, with
  // Why filled.
  static bool WriteFileAtomic(const std::string& Path, std::span<const uint8_t> Bytes, Failure& Why);
  // Tests: stand-ins for the system calls of an atomic write (to fail or die at any of them, or
  // to see their order); an empty one is the system's own call.
  struct WriteCalls {
    std::function<long(int Fd, const uint8_t* Data, size_t Count)> Write = {};
    std::function<int(int Fd)> FlushFile = {};
    std::function<int(const char* From, const char* To)> Rename = {};
    std::function<int(int FolderFd)> FlushFolder = {};
    // The lock a write takes on its temporary file, and the one a sweep for leftovers takes on a
    // file it found (flock's operations).
    std::function<int(int Fd, int Operation)> Lock = {};
  };
  static void SetWriteCallsForTests(WriteCalls Calls);
  // Shift-JIS (code page 932) text as UTF-8; empty when Text is not valid Shift-JIS.
  static std::string SjisToUtf8(const std::string& Text);
  // The components of a game path, split at "/" and at "\" outside double-byte characters.
  static std::vector<std::string> SplitPath(const std::string& Path);
  // The native path a game path is looked for as first, each component as written: those of
  // SplitPath, "." left out, joined by "/" after the root ("/") of an absolute path.
  static std::string PathAsWritten(const std::string& Path);
  // Drops every cached directory listing.
  static void ForgetListings();
};

}  // namespace platform
