/*
 * Holds the one installed backend in a function-local static. Current throws when none is
 * installed, and UninstallAll takes everything down in a fixed order. Also converts the machine
 * clock to a local day number and formats message-box lines for stderr.
 */
#include "platform/Backend.h"

#include "platform/Audio.h"
#include "platform/ErrorLine.h"

#include <cstdio>
#include <ctime>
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

void UninstallAll() {
  if (HasBackend()) Current().GetVideo().Close();
  // The audio goes before the backend, whose timers may still call back into it.
  InstallAudio(nullptr);
  Install(nullptr);
}

double Clock::LocalDateTime() const { return MachineLocalDateTime(); }

double MachineLocalDateTime() {
  constexpr double UnixEpochDay = 25569.0;  // 1 January 1970
  const std::time_t T = std::time(nullptr);
  std::tm Local{};
  localtime_r(&T, &Local);
  // Local seconds since 1970 as days from the epoch serial: a time of 86400 at offset 0 gives
  // 25570.0, and the fraction is the time of day.
  return UnixEpochDay + (double(T) + double(Local.tm_gmtoff)) / 86400.0;
}

void App::PrintMessage(const std::string& Caption, const std::string& Text, const std::string& Detail) {
  PrintErrorLine(Detail.empty() ? Caption + ": " + Text : Caption + ": " + Text + " (" + Detail + ")");
}

}  // namespace platform
