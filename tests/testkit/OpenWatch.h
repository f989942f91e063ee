// What the kernel saw opened or read in some folders: for tests that must show a path was refused
// without anything behind it being opened, whichever call would have opened it (a listing's
// openat(..., O_DIRECTORY) as much as a file's open).
#pragma once
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace testkit {

class OpenWatch {
 public:
  // Watches each of Folders itself and what lies directly in it.
  explicit OpenWatch(const std::vector<std::filesystem::path>& Folders) {
    FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FFd < 0) throw std::system_error(errno, std::generic_category(), "inotify_init1");
    for (const auto& F : Folders) {
      const int W = inotify_add_watch(FFd, F.c_str(), IN_OPEN | IN_ACCESS);
      if (W < 0) throw std::system_error(errno, std::generic_category(), "inotify_add_watch " + F.string());
      FFolders[W] = F;
    }
  }
  ~OpenWatch() { close(FFd); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // The paths opened or read since the last call (a watched folder itself when it was listed),
  // in the order seen, each once in a row.
  std::vector<std::string> Opened() {
    std::vector<std::string> Paths;
    alignas(inotify_event) char Buffer[8192];
    for (;;) {
      const ssize_t N = read(FFd, Buffer, sizeof Buffer);
      if (N <= 0) break;
      for (ssize_t At = 0; At < N;) {
        const auto* E = reinterpret_cast<const inotify_event*>(Buffer + At);
        std::string Path = FFolders[E->wd].string();
        if (E->len > 0) Path = (FFolders[E->wd] / E->name).string();
        if (Paths.empty() || Paths.back() != Path) Paths.push_back(Path);
        At += ssize_t(sizeof(inotify_event) + E->len);
      }
    }
    return Paths;
  }

 private:
  int FFd = -1;
  std::unordered_map<int, std::filesystem::path> FFolders;
};

// What no inotify watch sees: a path looked up through a link (a stat, an open, a realpath) or the
// link read. The kernel marks the link's access time then, and a file system mounted with relatime
// marks it whenever it is older than the link's last change, so a watch sets it far back.
class LinkWatch {
 public:
  explicit LinkWatch(std::filesystem::path Link) : FLink(std::move(Link)) { Reset(); }
  // Whether anything looked at the link since the last Reset.
  bool LookedAt() const {
    struct stat St {};
    if (lstat(FLink.c_str(), &St) != 0)
      throw std::system_error(errno, std::generic_category(), FLink.string());
    return St.st_atim.tv_sec != Far;
  }
  void Reset() const {
    const struct timespec Times[2] = {{Far, 0}, {0, UTIME_OMIT}};
    if (utimensat(AT_FDCWD, FLink.c_str(), Times, AT_SYMLINK_NOFOLLOW) != 0)
      throw std::system_error(errno, std::generic_category(), FLink.string());
  }
  // Whether this file system shows a look-up at all: a stat through the link must be seen.
  bool Works() const {
    struct stat St {};
    ::stat(FLink.c_str(), &St);
    const bool Seen = LookedAt();
    Reset();
    return Seen;
  }

 private:
  static constexpr time_t Far = 1;
  std::filesystem::path FLink;
};

}  // namespace testkit
