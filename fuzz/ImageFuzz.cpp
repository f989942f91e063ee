// libFuzzer target: any bytes through the image readers and into a sheet. Our own errors are
// expected; anything else (a crash, a sanitizer report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzEntry.h"
#include "media/AuroraImage.h"
#include "media/AuroraSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    TAuroraBitmap Bitmap;
    LoadImageBytes(Bitmap, std::span(Data, Size));
    TAuroraSheet Sheet;
    Sheet.SetAutoSize(true);
    Sheet.CopyFromBitmap(Bitmap);
  } catch (const EAuroraException&) {
  }
  return 0;
}
