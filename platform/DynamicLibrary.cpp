#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace platform {

bool DynamicLibrary::Load(const std::string& Name) {
  Free();
  FHandle = dlopen(Name.c_str(), RTLD_NOW | RTLD_LOCAL);
  // Copied at once: the next loader call replaces the text.
  const char* Reason = FHandle == nullptr ? dlerror() : nullptr;
  FError = Reason != nullptr ? Reason : "";
  return FHandle != nullptr;
}

void* DynamicLibrary::Symbol(const std::string& Name) const {
  return FHandle != nullptr ? dlsym(FHandle, Name.c_str()) : nullptr;
}

void DynamicLibrary::Free() {
  if (FHandle != nullptr) dlclose(FHandle);
  FHandle = nullptr;
}

}  // namespace platform
