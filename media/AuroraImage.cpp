/*
 * Loads a picture from a file, a media path or memory by its first four bytes, handing it to the
 * PNG, XYZ or bitmap reader, and rejects a result with no pixels.
 */
#include "media/AuroraImage.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "data/LD_DataFile.h"
#include "media/AuroraBmp.h"
#include "media/AuroraPng.h"
#include "media/AuroraXyz.h"

namespace {
// No game picture comes near this; a bigger file is treated as unreadable rather than loaded.
constexpr size_t MaxImageFileBytes = size_t(1) << 28;
}  // namespace

void LoadImageBytes(TAuroraBitmap& Bitmap, std::span<const uint8_t> Bytes) {
  if (Bytes.size() < 4) throw EStreamReadError();
  static constexpr uint8_t PngMagic[4] = {137, 'P', 'N', 'G'};
  if (std::memcmp(Bytes.data(), PngMagic, 4) == 0)
    ReadPng(Bitmap, Bytes);
  else if (std::memcmp(Bytes.data(), "XYZ1", 4) == 0)
    ReadXyz(Bitmap, Bytes);
  else
    ReadBmp(Bitmap, Bytes);
  // Checked after every reader, so an empty picture fails the same way whatever its format.
  if (Bitmap.Empty()) throw EInvalidGraphic(MsgBitmapEmpty);
}

void LoadImageFile(TAuroraBitmap& Bitmap, const std::string& FileName) {
  LoadImageBytes(Bitmap, ReadWholeFile(FileName, MaxImageFileBytes));
}

void LoadMediaImage(TAuroraBitmap& Bitmap, const std::string& FileName) {
  const std::vector<uint8_t> Bytes = ReadMediaFile(FileName, MaxImageFileBytes);
  try {
    LoadImageBytes(Bitmap, Bytes);
  } catch (EAuroraException& E) {
    // Reader errors get the file's name attached before going on.
    E.NameFile(FileName + ": not a picture this program reads");
    throw;
  }
}
