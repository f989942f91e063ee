// MP3 files as a 16-bit PCM stream the mixer decodes while it plays.
#pragma once
#include <memory>
#include <string>

#include "platform/PcmOut.h"

namespace platform {

// Reads the whole file into memory (so the audio thread never touches the disk) and checks
// that it starts with MP3 audio. Returns none with a reason in Error otherwise.
std::unique_ptr<PcmStream> OpenMp3Stream(const std::string& Path, std::string& Error);

}  // namespace platform
