// Windows bitmap files: 1, 4 and 8 bits per pixel (uncompressed, and run-length coded at 4 and
// 8 bits) and 16, 24 and 32 bits per pixel (uncompressed or with bit-field masks), bottom-up
// or top-down.
#pragma once
#include <cstdint>
#include <span>

#include "media/AuroraBitmap.h"

// Reads a bitmap file (starting "BM"). WithFileHeader false reads the form that a program's
// bitmap resources take: the information header first. Errors: EInvalidGraphic("画像フォーマ
// ットが不正です") for headers, depths and compressions not read, EStreamReadError for a file
// cut short.
void ReadBmp(TAuroraBitmap& Bitmap, std::span<const uint8_t> Bytes, bool WithFileHeader = true);
