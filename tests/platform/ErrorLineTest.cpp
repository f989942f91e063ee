// Lines on stderr carry names and messages from a game's data: control bytes in them are shown,
// never passed to the terminal, and each line stays one line.
#include <gtest/gtest.h>

#include <string>

#include "platform/App.h"
#include "platform/ErrorLine.h"

namespace {

struct TCase {
  std::string Text;
  std::string Shown;
};

}  // namespace

TEST(ErrorLine, ControlBytesAreShownAsHexAndEverythingElseStaysAsItIs) {
  // clang-format off
  const TCase Cases[] = {
      {"Music\\Town", "Music\\Town"},                                    // the game's delimiter
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},         // clears, retitles
      {"one\ntwo\rthree\tfour", "one\\x0atwo\\x0dthree\\x09four"},       // splits, returns, tabs
      {std::string("a\0b", 3), "a\\x00b"},                               // a NUL inside
      {"\x7f\x1f\x20~", "\\x7f\\x1f ~"},                                 // DEL and the edges
      {"\x83\x5c\x8b\x41", "\x83\x5c\x8b\x41"},                          // Shift-JIS, "\" as a trail byte
      {"\xe6\x9b\xb2", "\xe6\x9b\xb2"},                                  // UTF-8
      {"\x9b" "2J", "\x9b" "2J"},                                        // bytes from 0x80 up stay
      {"", ""},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Shown);
    EXPECT_EQ(platform::Printable(C.Text), C.Shown);
    ::testing::internal::CaptureStderr();
    platform::PrintErrorLine(C.Text);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), C.Shown + "\n");
  }
}

TEST(ErrorLine, AMessageBoxsLineShowsTheControlBytesOfEachOfItsParts) {
  ::testing::internal::CaptureStderr();
  platform::App::PrintMessage("Game\x1b[1m", "Cannot open file \"x\x07\"",
                              "/g/Picture/x\n.png: no such file");
  platform::App::PrintMessage("Game", "Map\r", "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Game\\x1b[1m: Cannot open file \"x\\x07\" (/g/Picture/x\\x0a.png: no such file)\n"
            "Game: Map\\x0d\n");
}
