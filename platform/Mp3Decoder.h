// MP3 files as a 16-bit PCM stream the mixer decodes while it plays.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/PcmOut.h"

namespace platform {

// Reads the whole file into memory (so the audio thread never touches the disk) and checks
// that it starts with MP3 audio. Returns none with a reason in Error otherwise.
std::unique_ptr<PcmStream> OpenMp3Stream(const std::string& Path, std::string& Error);
// The same over a file already read whole.
std::unique_ptr<PcmStream> OpenMp3Stream(std::vector<uint8_t> Bytes, std::string& Error);
// The largest MP3 file taken.
constexpr size_t MaxMp3FileBytes = size_t(256) << 20;

}  // namespace platform
