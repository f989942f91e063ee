// Hand-written tagged-chunk bytes for the map tests.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace mapbytes {

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> Parts) {
  Bytes Out;
  for (const auto& P : Parts) Out.insert(Out.end(), P.begin(), P.end());
  return Out;
}

// A varint, written out group by group.
inline Bytes Var(uint32_t V) {
  Bytes Out;
  int Groups = 1;
  while (Groups < 5 && (V >> (7 * Groups)) != 0) ++Groups;
  for (int G = Groups - 1; G >= 0; --G)
    Out.push_back(static_cast<uint8_t>(((V >> (7 * G)) & 0x7F) | (G > 0 ? 0x80 : 0)));
  return Out;
}

inline Bytes Text(const std::string& S) { return Bytes(S.begin(), S.end()); }
// Length-prefixed, as a file's header string.
inline Bytes Str(const std::string& S) { return Cat({Var(static_cast<uint32_t>(S.size())), Text(S)}); }

inline Bytes Chunk(uint32_t Id, const Bytes& Payload) {
  return Cat({Var(Id), Var(static_cast<uint32_t>(Payload.size())), Payload});
}

inline Bytes Int(uint32_t Id, int32_t V) { return Chunk(Id, Var(static_cast<uint32_t>(V))); }

// Count 16-bit little-endian cells of one value.
inline Bytes Cells(size_t Count, int16_t V) {
  Bytes Out;
  for (size_t I = 0; I < Count; ++I) {
    Out.push_back(static_cast<uint8_t>(V));
    Out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(V) >> 8));
  }
  return Out;
}

}  // namespace mapbytes
