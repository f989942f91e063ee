#include "data/SaidOnce.h"

#include <cstdio>
#include <mutex>
#include <set>

bool SayOnce(const std::string& Line) {
  static std::mutex Lock;
  static std::set<std::string> Said;
  {
    std::lock_guard<std::mutex> G(Lock);
    if (!Said.insert(Line).second) return false;
  }
  std::fprintf(stderr, "%s\n", Line.c_str());
  return true;
}
