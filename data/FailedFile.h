// What a failure about one file says on stderr besides the system's own message: the file on this
// machine and what was wrong with it. The reader of that file adds it as the error passes, so the
// message box keeps the system's words byte for byte.
#pragma once
#include <exception>
#include <string>
#include <utility>

class TFailedFile {
 public:
  const std::string& Detail() const { return FDetail; }
  // Kept when one is there already: the innermost reader knows the file best.
  void NameFile(std::string Detail) {
    if (FDetail.empty()) FDetail = std::move(Detail);
  }

 protected:
  TFailedFile() = default;
  explicit TFailedFile(std::string Detail) : FDetail(std::move(Detail)) {}

 private:
  std::string FDetail;
};

// The file and reason an error carries; empty for an error about no file.
inline std::string FailedFileOf(const std::exception& E) {
  const auto* F = dynamic_cast<const TFailedFile*>(&E);
  return F ? F->Detail() : std::string();
}
