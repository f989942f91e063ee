// Pictures built into the program: the extra-glyph image "EXFONT" (a bitmap resource) and the
// title logos "LOGO1" to "LOGO3" (resources of type "XYZ"; the newer edition shows the first).
#pragma once
#include <cstdint>
#include <span>
#include <string>

// The bytes of the resource of that type ("BITMAP" or "XYZ") and name; empty when the program
// holds none. Bitmap resources are stored as whole bitmap files.
std::span<const uint8_t> FindProgramResource(const std::string& Type, const std::string& Name);
