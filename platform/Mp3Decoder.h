// MP3 files to 16-bit PCM.
#pragma once
#include <string>

#include "platform/PcmOut.h"

namespace platform {

// Decodes the whole file at its own rate and channel count. Returns false with a reason in
// Error when the file cannot be opened or holds no MP3 audio.
bool DecodeMp3File(const std::string& Path, PcmData& Out, std::string& Error);

}  // namespace platform
