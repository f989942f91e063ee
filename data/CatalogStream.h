// Byte streams for every data file: a bounded reader over bytes in memory, a growing writer, the
// read error, and the variable-length integers and strings of the tagged-chunk format.
//
// Every length that comes from a file is untrusted: the reader checks it against what remains
// before anything is allocated or copied, and a shortfall throws EReadError. A record's payload
// is read through Sub(), a reader of exactly the chunk's bytes, so nothing inside a chunk can read
// past it.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/FailedFile.h"

static_assert(std::endian::native == std::endian::little, "blocks are copied as little-endian bytes");

// A data file whose bytes run out or contradict themselves. Carries the edition's read-error
// text ("Daten ungültig." in the newer edition) unless given another.
class EReadError : public std::runtime_error, public TFailedFile {
 public:
  EReadError();
  explicit EReadError(const std::string& Message);
};

class TByteReader {
 public:
  TByteReader() = default;
  explicit TByteReader(std::span<const uint8_t> Bytes) : FBytes(Bytes) {}
  // The bytes must outlive the reader.
  explicit TByteReader(const std::vector<uint8_t>& Bytes) : FBytes(Bytes) {}
  explicit TByteReader(const std::string& Bytes)
      : FBytes(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()) {}

  size_t Size() const { return FBytes.size(); }
  size_t Pos() const { return FPos; }
  size_t Remaining() const { return FBytes.size() - FPos; }
  bool AtEnd() const { return FPos == FBytes.size(); }

  // Throws EReadError when fewer than N bytes remain.
  void Need(size_t N) const {
    if (N > Remaining()) throw EReadError();
  }
  void Skip(size_t N);
  void SkipToEnd() { FPos = FBytes.size(); }

  uint8_t ReadU8();
  uint16_t ReadU16LE();
  uint32_t ReadU32LE();
  int32_t ReadS32LE() { return static_cast<int32_t>(ReadU32LE()); }
  double ReadDoubleLE();
  void ReadBytes(void* Dest, size_t N);
  std::string ReadString(size_t N);
  // The next N bytes, without copying; valid as long as the underlying bytes.
  std::span<const uint8_t> ReadSpan(size_t N) {
    Need(N);
    auto S = FBytes.subspan(FPos, N);
    FPos += N;
    return S;
  }
  // A reader over the next N bytes; this reader moves past them whatever the child reads.
  TByteReader Sub(size_t N) { return TByteReader(ReadSpan(N)); }
  // The bytes not read yet, for a loop that walks them itself and then moves on by Skip.
  std::span<const uint8_t> Rest() const { return FBytes.subspan(FPos); }
  // A varint (see ReadVarInt), without a bounds check per byte when five bytes remain. Inline:
  // it is the innermost call of every load.
  uint32_t ReadVarInt() {
    // Every varint of our files ends within five bytes; a longer run goes on byte by byte.
    if (Remaining() >= 5) {
      const uint8_t* P = FBytes.data() + FPos;
      uint32_t Value = 0;
      for (size_t I = 0; I < 5; ++I) {
        const uint8_t B = P[I];
        Value = Value << 7 | (B & 0x7F);
        if (B < 0x80) {
          FPos += I + 1;
          return Value;
        }
      }
      FPos += 5;
      return ReadVarIntTail(Value);
    }
    return ReadVarIntTail(0);
  }

  // When set, a record read from this reader also ends where the reader ends, as at an id of 0.
  // Set for the payload of a nested record chunk, and by files of top-level chunks that carry no
  // closing 0. Otherwise running out where an id is due is the read error.
  void SetEndClosesRecord(bool Value) { FEndClosesRecord = Value; }
  bool EndClosesRecord() const { return FEndClosesRecord; }

 private:
  // Goes on reading groups onto Value byte by byte, with a bounds check per byte.
  uint32_t ReadVarIntTail(uint32_t Value);

  std::span<const uint8_t> FBytes;
  size_t FPos = 0;
  bool FEndClosesRecord = false;
};

class TByteWriter {
 public:
  void WriteU8(uint8_t V) { FBytes.push_back(V); }
  void WriteU16LE(uint16_t V);
  void WriteU32LE(uint32_t V);
  void WriteS32LE(int32_t V) { WriteU32LE(static_cast<uint32_t>(V)); }
  void WriteDoubleLE(double V);
  void WriteBytes(const void* Data, size_t N);
  void WriteBytes(std::span<const uint8_t> Data) { WriteBytes(Data.data(), Data.size()); }
  void WriteString(const std::string& S) { WriteBytes(S.data(), S.size()); }

  size_t Size() const { return FBytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return FBytes; }
  // Empties the writer but keeps its memory for the next use.
  void Clear() { FBytes.clear(); }
  std::vector<uint8_t> Take() { return std::move(FBytes); }

  // When set, a record written here, and every record and list nested in it, takes each chunk
  // through Lacks and DefineField, as a record class without a plan does: the general route,
  // which the in-place one must match byte for byte.
  void SetWritesByDefine(bool Value) { FWritesByDefine = Value; }
  bool WritesByDefine() const { return FWritesByDefine; }

 private:
  std::vector<uint8_t> FBytes;
  bool FWritesByDefine = false;
};

// A varint: an unsigned 32-bit value in 7-bit groups, most significant first, bit 7 set on every
// byte but the last. A run longer than five groups keeps its low 32 bits.
inline uint32_t ReadVarInt(TByteReader& Stream) { return Stream.ReadVarInt(); }
// Number of 7-bit groups WriteVarInt writes for Value (1 to 5).
int VarIntGroups(uint32_t Value);
// With WithCount, one raw byte holding the group count comes first: the payload of an integer
// chunk, whose count byte is at the same time the chunk's length.
void WriteVarIntGroups(TByteWriter& Stream, uint32_t Value, bool WithCount);
inline void WriteVarInt(TByteWriter& Stream, uint32_t Value, bool WithCount = false) {
  // Most ids, lengths and integers are one group.
  if (Value < 0x80) {
    if (WithCount) Stream.WriteU8(1);
    return Stream.WriteU8(static_cast<uint8_t>(Value));
  }
  WriteVarIntGroups(Stream, Value, WithCount);
}
// A varint byte count, then the raw bytes (Shift-JIS text, no terminator).
void ReadVarString(TByteReader& Stream, std::string& Text);
void WriteVarString(TByteWriter& Stream, const std::string& Text);
