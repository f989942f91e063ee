// Compressed WAV sample data (Microsoft ADPCM, IMA ADPCM) to 16-bit PCM, in place of the
// system's audio compression manager.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/PcmOut.h"

namespace platform {

// Fmt is the whole "fmt " chunk, Fact the "fact" chunk (or none), Data the "data" chunk.
// Fills Out and returns true; on failure returns false with the decoder's reason in Error.
bool DecodeCompressedWav(const uint8_t* Fmt, size_t FmtSize, const uint8_t* Fact, size_t FactSize,
                         const uint8_t* Data, size_t DataSize, PcmData& Out, std::string& Error);

}  // namespace platform
