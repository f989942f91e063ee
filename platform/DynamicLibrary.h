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

  // False when the library cannot be found or loaded; Error() then tells why. A name without
  // "/" goes through the system's library search.
  bool Load(const std::string& Name);
  // The entry point's address, or null.
  void* Symbol(const std::string& Name) const;
  void Free();
  bool Loaded() const { return FHandle != nullptr; }
  // The loader's reason for the last failed Load.
  const std::string& Error() const { return FError; }

 private:
  void* FHandle = nullptr;
  std::string FError;
};

}  // namespace platform
