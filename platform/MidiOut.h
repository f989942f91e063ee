// A MIDI output in place of the system's MIDI mapper. Calls may come from the sequencer's
// timer thread; every implementation is safe to call from one thread at a time while the
// mixer renders on another.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class MidiOut {
 public:
  virtual ~MidiOut() = default;
  // A channel message: status in the low byte, then the first and second data bytes.
  virtual void ShortMsg(uint32_t Msg) = 0;
  // A system-exclusive message, F0 ... F7 (status byte included).
  virtual void LongMsg(const uint8_t* Data, size_t Length) = 0;
  // Silences everything and returns every channel to its defaults.
  virtual void Reset() = 0;
};

// The headless output: keeps the last Capacity messages with the clock's time when each was
// sent, and counts every message, so a run of any length keeps a bounded record. Once the ring
// has filled, its slots are reused and recording allocates nothing more for short messages.
class RecordingMidiOut final : public MidiOut {
 public:
  struct TRecord {
    uint32_t TimeMs;
    std::vector<uint8_t> Bytes;  // a short message as 2 or 3 bytes; a long one whole; {0xFF} for Reset
    bool operator==(const TRecord&) const = default;
  };
  static constexpr size_t DefaultCapacity = 4096;
  explicit RecordingMidiOut(size_t Capacity = DefaultCapacity);
  void ShortMsg(uint32_t Msg) override;
  void LongMsg(const uint8_t* Data, size_t Length) override;
  void Reset() override;
  // The messages still kept, oldest first.
  std::vector<TRecord> Records() const;
  // Every message since the start or the last Clear, kept or not.
  uint64_t Total() const;
  // Note-on messages with a velocity above 0 since the start or the last Clear.
  uint64_t NoteOns() const;
  void Clear();

 private:
  void Add(uint32_t TimeMs, const uint8_t* Bytes, size_t Length);
  mutable std::mutex FLock;
  size_t FCapacity;
  std::vector<TRecord> FRing;
  size_t FNext = 0;  // the slot the next message goes to, once the ring is full
  uint64_t FTotal = 0, FNoteOns = 0;
};

}  // namespace platform
