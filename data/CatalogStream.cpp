/*
 * Implements the byte streams' bounds-checked reads and appending writes, plus the varint and
 * length-prefixed string codings built on them. Every read calls Need first, so a short input
 * throws EReadError before the position moves or anything is copied. Writes only append to the
 * vector. Integers are split and assembled little-endian byte by byte, while doubles are copied
 * raw, which the header's little-endian assertion permits.
 */
#include "data/CatalogStream.h"

#include <cstring>

#include "data/Edition.h"

// The default message is looked up when the error is thrown, so its text follows whichever edition
// SetEdition last chose.
EReadError::EReadError() : std::runtime_error(EditionInfo().ReadError) {}
EReadError::EReadError(const std::string& Message) : std::runtime_error(Message) {}

void TByteReader::Skip(size_t N) {
  Need(N);
  FPos += N;
}

uint8_t TByteReader::ReadU8() {
  Need(1);
  return FBytes[FPos++];
}

uint16_t TByteReader::ReadU16LE() {
  Need(2);
  const uint16_t V = static_cast<uint16_t>(FBytes[FPos] | FBytes[FPos + 1] << 8);
  FPos += 2;
  return V;
}

uint32_t TByteReader::ReadU32LE() {
  Need(4);
  uint32_t V = 0;
  // Folds the bytes from the highest address down, so the first byte ends lowest: bytes 01 02 03
  // 04 give 0x04030201.
  for (int I = 3; I >= 0; --I) V = V << 8 | FBytes[FPos + I];
  FPos += 4;
  return V;
}

double TByteReader::ReadDoubleLE() {
  double V;
  ReadBytes(&V, sizeof V);
  return V;
}

void TByteReader::ReadBytes(void* Dest, size_t N) {
  Need(N);
  // The guard keeps memcpy from being handed a possibly null pointer for a zero-length read.
  if (N > 0) std::memcpy(Dest, FBytes.data() + FPos, N);
  FPos += N;
}

std::string TByteReader::ReadString(size_t N) {
  Need(N);
  std::string S(reinterpret_cast<const char*>(FBytes.data() + FPos), N);
  FPos += N;
  return S;
}

void TByteWriter::WriteU16LE(uint16_t V) {
  WriteU8(static_cast<uint8_t>(V));
  WriteU8(static_cast<uint8_t>(V >> 8));
}

void TByteWriter::WriteU32LE(uint32_t V) {
  for (int I = 0; I < 4; ++I) WriteU8(static_cast<uint8_t>(V >> (8 * I)));
}

void TByteWriter::WriteDoubleLE(double V) { WriteBytes(&V, sizeof V); }

void TByteWriter::WriteBytes(const void* Data, size_t N) {
  const auto* P = static_cast<const uint8_t*>(Data);
  FBytes.insert(FBytes.end(), P, P + N);
}

uint32_t TByteReader::ReadVarIntTail(uint32_t Value) {
  for (;;) {
    const uint8_t B = ReadU8();
    // Each byte's seven low bits go in below the earlier groups, and bits shifted past 32 drop
    // off, so an overlong run keeps its low 32 bits.
    Value = Value << 7 | (B & 0x7F);
    if (B < 0x80) return Value;
  }
}

int VarIntGroups(uint32_t Value) {
  int Groups = 1;
  // Counts up to the highest nonzero 7-bit group: 300 has bits above 7 but none above 14, so it
  // takes 2 groups.
  for (int I = 1; I <= 4; ++I)
    if (Value >> (7 * I) != 0) Groups = I + 1;
  return Groups;
}

void WriteVarIntGroups(TByteWriter& Stream, uint32_t Value, bool WithCount) {
  const int Groups = VarIntGroups(Value);
  if (WithCount) Stream.WriteU8(static_cast<uint8_t>(Groups));
  // Every group but the last carries bit 7 as the continuation flag, most significant first: 300
  // is written as 0x82 0x2C.
  for (int I = Groups - 1; I > 0; --I)
    Stream.WriteU8(static_cast<uint8_t>(0x80 | ((Value >> (7 * I)) & 0x7F)));
  Stream.WriteU8(static_cast<uint8_t>(Value & 0x7F));
}

void ReadVarString(TByteReader& Stream, std::string& Text) {
  const uint32_t Length = ReadVarInt(Stream);
  Text = Stream.ReadString(Length);
}

void WriteVarString(TByteWriter& Stream, const std::string& Text) {
  WriteVarInt(Stream, static_cast<uint32_t>(Text.size()));
  Stream.WriteString(Text);
}
