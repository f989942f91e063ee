// A shared library loaded by name at run time, standing in for Windows' module loading.
#pragma once
#include <string>

namespace platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary() { Free(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // False when the library cannot be found or loaded; the reason is not reported.
  bool Load(const std::string& Name);
  // The entry point's address, or null.
  void* Symbol(const std::string& Name) const;
  void Free();
  bool Loaded() const { return FHandle != nullptr; }

 private:
  void* FHandle = nullptr;
};

}  // namespace platform
