#include "platform/Backend.h"

#include <stdexcept>

namespace platform {

namespace {
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> B;
  return B;
}
}  // namespace

Backend& Current() {
  if (!Slot()) throw std::logic_error("no platform backend installed");
  return *Slot();
}

bool HasBackend() { return Slot() != nullptr; }

void Install(std::unique_ptr<Backend> B) { Slot() = std::move(B); }

}  // namespace platform
