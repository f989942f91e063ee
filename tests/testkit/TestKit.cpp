/*
 * Gives tests a throwaway folder, whole-file reading, fixture paths, a listing of leftover
 * temporary files and an exception's message.
 */
#include "tests/testkit/TestKit.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace testkit {

TempDir::TempDir() {
  std::random_device Rd;
  const auto Base = std::filesystem::temp_directory_path();
  // create_directory returns false when the name already exists, so a clash only draws a fresh
  // random number; after 100 clashes the constructor gives up and throws.
  for (int Try = 0; Try < 100; ++Try) {
    auto P = Base / ("kavren-test-" + std::to_string(Rd()));
    if (std::filesystem::create_directory(P)) {
      FPath = P;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // The error_code form keeps the destructor from throwing; whatever cannot be removed is left
  // behind.
  std::error_code Ec;
  std::filesystem::remove_all(FPath, Ec);
}

std::filesystem::path TempDir::Write(const std::string& Relative, const std::vector<uint8_t>& Bytes) const {
  const auto P = FPath / Relative;
  std::filesystem::create_directories(P.parent_path());
  std::ofstream F(P, std::ios::binary);
  F.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  // One check after the write also catches a file that failed to open, since writing to an
  // unopened stream sets its failure state.
  if (!F) throw std::runtime_error("cannot write " + P.string());
  return P;
}

std::filesystem::path TempDir::Write(const std::string& Relative, const std::string& Text) const {
  return Write(Relative, std::vector<uint8_t>(Text.begin(), Text.end()));
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& P) {
  std::ifstream F(P, std::ios::binary);
  if (!F) throw std::runtime_error("cannot read " + P.string());
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(F), {});
}

std::filesystem::path Fixture(const std::string& Relative) {
  return std::filesystem::path(KAVREN_FIXTURES_DIR) / Relative;
}

std::vector<std::string> TemporaryFilesOf(const std::filesystem::path& Target) {
  std::vector<std::string> Names;
  const std::string Start = Target.filename().string() + ".", End = ".tmp";
  std::error_code Ec;
  // The error_code form gives an empty list for a missing folder instead of throwing.
  for (const auto& E : std::filesystem::directory_iterator(Target.parent_path(), Ec)) {
    const std::string N = E.path().filename().string();
    // The minimum length lets the two parts share a dot: for "Save01.lsd", Start is "Save01.lsd."
    // (11) and End ".tmp" (4), so the minimum is 14 and "Save01.lsd.tmp" itself matches.
    if (N.size() >= Start.size() + End.size() - 1 && N.starts_with(Start) && N.ends_with(End))
      Names.push_back(N);
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

std::string MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return "";
}

}  // namespace testkit
