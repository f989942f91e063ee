// A save file's chunks by id, after its magic, for comparing what the whole program wrote.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace gametest {

using TChunks = std::map<uint32_t, std::vector<uint8_t>>;

inline uint32_t ReadVarint(const std::vector<uint8_t>& B, size_t& P) {
  uint32_t V = 0;
  while (P < B.size()) {
    const uint8_t C = B[P++];
    V = V << 7 | (C & 0x7F);
    if (!(C & 0x80)) break;
  }
  return V;
}

inline TChunks ChunksOf(const std::vector<uint8_t>& Bytes) {
  TChunks Chunks;
  size_t P = 0;
  const size_t MagicLength = ReadVarint(Bytes, P);
  P += MagicLength;
  while (P < Bytes.size()) {
    const uint32_t Id = ReadVarint(Bytes, P);
    const uint32_t Length = ReadVarint(Bytes, P);
    if (P + Length > Bytes.size()) break;
    Chunks[Id].assign(Bytes.begin() + long(P), Bytes.begin() + long(P + Length));
    P += Length;
  }
  return Chunks;
}

}  // namespace gametest
