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
#include <cstdint>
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
  // The whole file; false when it cannot be found or read.
  static bool ReadFile(const std::string& Path, std::vector<uint8_t>& Bytes);
  // Shift-JIS (code page 932) text as UTF-8; empty when Text is not valid Shift-JIS.
  static std::string SjisToUtf8(const std::string& Text);
  // The components of a game path, split at "/" and at "\" outside double-byte characters.
  static std::vector<std::string> SplitPath(const std::string& Path);
  // Drops every cached directory listing.
  static void ForgetListings();
};

}  // namespace platform
