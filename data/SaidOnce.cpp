/*
 * Remembers every line already printed in a mutex-guarded set and prints only lines not seen
 * before.
 */
#include "data/SaidOnce.h"

#include <mutex>
#include <set>

#include "platform/ErrorLine.h"

bool SayOnce(const std::string& Line) {
  static std::mutex Lock;
  static std::set<std::string> Said;
  {
    std::lock_guard<std::mutex> G(Lock);
    // Insert fails on a repeat, so a duplicate returns false without printing.
    if (!Said.insert(Line).second) return false;
  }
  // Printed after the lock is released, so a slow write never holds up other callers.
  platform::PrintErrorLine(Line);
  return true;
}
