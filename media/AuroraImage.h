// Loading any game picture, whichever of the three formats it is in.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "media/AuroraBitmap.h"

// Reads the file and loads it by its first bytes: 137 "PNG" as PNG, "XYZ1" as XYZ, anything
// else as a Windows bitmap. Errors: those of the readers; EStreamReadError for a file shorter
// than 4 bytes; EAuroraException for a file that cannot be opened; EInvalidGraphic("ビットマッ
// プが空です") when the picture has no pixels.
void LoadImageFile(TAuroraBitmap& Bitmap, const std::string& FileName);
// The same for a game picture, by the path the media lookup gave: read only from the game's
// media folders (ReadMediaFile).
void LoadMediaImage(TAuroraBitmap& Bitmap, const std::string& FileName);
// The same for bytes already in memory.
void LoadImageBytes(TAuroraBitmap& Bitmap, std::span<const uint8_t> Bytes);
