// Helpers shared by the test suites.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testkit {

// A fresh empty folder under the system temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  // Writes Bytes to Path()/Relative, creating folders on the way; returns the full path.
  std::filesystem::path Write(const std::string& Relative, const std::vector<uint8_t>& Bytes) const;
  std::filesystem::path Write(const std::string& Relative, const std::string& Text) const;

 private:
  std::filesystem::path FPath;
};

std::vector<uint8_t> ReadFile(const std::filesystem::path& P);
std::filesystem::path Fixture(const std::string& Relative);

// The names in Target's folder that an atomic write of Target would take for its temporary files
// ("Save01.lsd.*.tmp"), sorted.
std::vector<std::string> TemporaryFilesOf(const std::filesystem::path& Target);

// The message of the exception F raises; empty when it raises none.
std::string MessageOf(const std::function<void()>& F);

}  // namespace testkit
