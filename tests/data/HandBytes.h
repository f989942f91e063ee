// Writing records by hand, chunk by chunk, independently of the catalog's writer, so that tests
// check our tables against bytes spelt out from the record layouts.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/Catalog.h"

namespace hand {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes A, const Bytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// 7-bit groups, most significant first, bit 7 on all but the last.
inline Bytes V(uint32_t Value) {
  Bytes Groups;
  do {
    Groups.insert(Groups.begin(), static_cast<uint8_t>(Value & 0x7F));
    Value >>= 7;
  } while (Value != 0);
  for (size_t I = 0; I + 1 < Groups.size(); ++I) Groups[I] |= 0x80;
  return Groups;
}

// An integer chunk: the id, a byte with the group count (the chunk's length), the groups.
inline Bytes Int(uint32_t Id, int32_t Value) {
  const Bytes G = V(static_cast<uint32_t>(Value));
  return V(Id) + Bytes{static_cast<uint8_t>(G.size())} + G;
}
inline Bytes Blk(uint32_t Id, const Bytes& Payload) {
  return V(Id) + V(static_cast<uint32_t>(Payload.size())) + Payload;
}
inline Bytes Str(uint32_t Id, const std::string& S) { return Blk(Id, Bytes(S.begin(), S.end())); }
inline Bytes Bool(uint32_t Id, bool B) { return Blk(Id, {static_cast<uint8_t>(B ? 1 : 0)}); }
inline Bytes Byte(uint32_t Id, uint8_t B) { return Blk(Id, {B}); }
inline const Bytes End = {0};

// Little-endian 16-bit and 32-bit entries of a block.
inline Bytes U16(std::initializer_list<uint16_t> Values) {
  Bytes Out;
  for (uint16_t V16 : Values)
    Out.insert(Out.end(), {static_cast<uint8_t>(V16), static_cast<uint8_t>(V16 >> 8)});
  return Out;
}
inline Bytes S32(std::initializer_list<int32_t> Values) {
  Bytes Out;
  for (int32_t V32 : Values)
    for (int K = 0; K < 4; ++K) Out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(V32) >> (8 * K)));
  return Out;
}

// A list: the count, then each id followed by its record.
inline Bytes List(const std::vector<std::pair<uint32_t, Bytes>>& Items) {
  Bytes Out = V(static_cast<uint32_t>(Items.size()));
  for (const auto& [Id, Record] : Items) Out = Out + V(Id) + Record;
  return Out;
}

inline std::string Text(const Bytes& B) { return std::string(B.begin(), B.end()); }

template <class T>
Bytes Save(T& Object) {
  TByteWriter W;
  Object.SaveToStream(W);
  return W.Take();
}

template <class T>
void Load(T& Object, const Bytes& B) {
  TByteReader R(B);
  Object.LoadFromStream(R);
}

// A record of class T (numbered T(1) or unnumbered), cleared, then loaded from B.
template <class T>
std::unique_ptr<T> Loaded(const Bytes& B, int32_t Id = 1) {
  std::unique_ptr<T> R;
  if constexpr (std::is_constructible_v<T, int32_t>)
    R = std::make_unique<T>(Id);
  else
    R = std::make_unique<T>();
  R->Clear();
  Load(*R, B);
  return R;
}

template <class T>
Bytes ClearedBytes(int32_t Id = 1) {
  auto R = Loaded<T>(End, Id);
  R->Clear();
  return Save(*R);
}

}  // namespace hand
