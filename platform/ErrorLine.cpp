/*
 * Printable copies each byte from 0x20 up, except 0x7F, and writes every other byte as "\x" with
 * two hex digits; PrintErrorLine adds a newline and sends the result to stderr in one write.
 */
#include "platform/ErrorLine.h"

#include <cstdint>
#include <cstdio>

namespace platform {

std::string Printable(std::string_view Text) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string Out;
  Out.reserve(Text.size());
  for (const char C : Text) {
    const auto B = static_cast<uint8_t>(C);
    if (B >= 0x20 && B != 0x7F) {
      Out.push_back(C);
      continue;
    }
    Out += "\\x";
    // High nibble first, then low, so a line feed (0x0A) becomes "\x0a".
    Out.push_back(Hex[B >> 4]);
    Out.push_back(Hex[B & 0xF]);
  }
  return Out;
}

void PrintErrorLine(std::string_view Line) {
  std::string Out = Printable(Line);
  Out.push_back('\n');
  std::fwrite(Out.data(), 1, Out.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
