// Lines on stderr. What a game's data names (music, pictures, maps, save slots) and the messages
// its files lead to are the game's bytes: a control byte among them would move or clear the
// user's terminal, set its title, or split one line into several that read as lines of their own.
// Every line the programs write to stderr goes through PrintErrorLine, so no caller has to know
// which of its parts came from a game.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Text safe to print on one line: every byte below 0x20 and 0x7F as "\x" and two lower-case hex
// digits (ESC as "\x1b"). Every other byte stays as it is: bytes from 0x80 up are Shift-JIS or
// UTF-8 text, and a backslash is the delimiter of every path a game names (and may be the second
// byte of a Shift-JIS character), so "Music\Town" reads as the game wrote it.
std::string Printable(std::string_view Text);

// Writes Printable(Line) and a line end to stderr in one write.
void PrintErrorLine(std::string_view Line);

}  // namespace platform
