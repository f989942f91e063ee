// libsndfile reads the compressed formats from a small RIFF file we build in memory from the
// chunks the caller has already found, so the caller's own chunk walk decides what is valid.
#include "platform/CompressedWav.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

struct TMemFile {
  std::vector<uint8_t> Bytes;
  sf_count_t Pos = 0;
};

sf_count_t MemLength(void* U) { return sf_count_t(static_cast<TMemFile*>(U)->Bytes.size()); }

sf_count_t MemSeek(sf_count_t Offset, int Whence, void* U) {
  auto* F = static_cast<TMemFile*>(U);
  const sf_count_t Size = sf_count_t(F->Bytes.size());
  sf_count_t Base = Whence == SEEK_CUR ? F->Pos : Whence == SEEK_END ? Size : 0;
  sf_count_t P = Base + Offset;
  if (P < 0) P = 0;
  if (P > Size) P = Size;
  F->Pos = P;
  return P;
}

sf_count_t MemRead(void* Ptr, sf_count_t Count, void* U) {
  auto* F = static_cast<TMemFile*>(U);
  const sf_count_t Left = sf_count_t(F->Bytes.size()) - F->Pos;
  const sf_count_t N = Count < Left ? Count : Left;
  if (N <= 0) return 0;
  std::memcpy(Ptr, F->Bytes.data() + F->Pos, size_t(N));
  F->Pos += N;
  return N;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* U) { return static_cast<TMemFile*>(U)->Pos; }

void Put32(std::vector<uint8_t>& B, uint32_t V) {
  for (int I = 0; I < 4; ++I) B.push_back(uint8_t(V >> (8 * I)));
}

void PutChunk(std::vector<uint8_t>& B, const char* Id, const uint8_t* Data, size_t Size) {
  B.insert(B.end(), Id, Id + 4);
  Put32(B, uint32_t(Size));
  B.insert(B.end(), Data, Data + Size);
  if (Size & 1) B.push_back(0);
}

}  // namespace

bool DecodeCompressedWav(const uint8_t* Fmt, size_t FmtSize, const uint8_t* Fact, size_t FactSize,
                         const uint8_t* Data, size_t DataSize, PcmData& Out, std::string& Error) {
  if (DataSize > 0x7FFF0000u || FmtSize > 0x10000u || FactSize > 0x10000u) {
    Error = "chunk too large";
    return false;
  }
  TMemFile F;
  F.Bytes.reserve(12 + 8 + FmtSize + 8 + FactSize + 8 + DataSize + 3);
  const char* Riff = "RIFF";
  F.Bytes.insert(F.Bytes.end(), Riff, Riff + 4);
  Put32(F.Bytes, 0);
  const char* Wave = "WAVE";
  F.Bytes.insert(F.Bytes.end(), Wave, Wave + 4);
  PutChunk(F.Bytes, "fmt ", Fmt, FmtSize);
  if (Fact && FactSize) PutChunk(F.Bytes, "fact", Fact, FactSize);
  PutChunk(F.Bytes, "data", Data, DataSize);
  const uint32_t RiffSize = uint32_t(F.Bytes.size() - 8);
  std::memcpy(F.Bytes.data() + 4, &RiffSize, 4);  // little-endian hosts only, as the rest of the tree

  SF_VIRTUAL_IO Io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  SF_INFO Info{};
  SNDFILE* S = sf_open_virtual(&Io, SFM_READ, &Info, &F);
  if (!S) {
    Error = sf_strerror(nullptr);
    return false;
  }
  if (Info.channels < 1 || Info.channels > 2 || Info.samplerate <= 0 || Info.frames < 0) {
    sf_close(S);
    Error = "unsupported format";
    return false;
  }
  // No compressed format here packs more than two samples into a byte, whatever a "fact" chunk
  // claims; this bounds what is allocated.
  const sf_count_t Frames =
      std::min<sf_count_t>(Info.frames, sf_count_t(DataSize) * 2 / Info.channels + 4096);
  Out.Channels = Info.channels;
  Out.Rate = uint32_t(Info.samplerate);
  Out.Samples.assign(size_t(Frames) * size_t(Info.channels), 0);
  const sf_count_t Got = sf_readf_short(S, Out.Samples.data(), Frames);
  Out.Samples.resize(size_t(Got) * size_t(Info.channels));
  sf_close(S);
  return true;
}

}  // namespace platform
