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

// The headless output: keeps every message with the clock's time when it was sent.
class RecordingMidiOut final : public MidiOut {
 public:
  struct TRecord {
    uint32_t TimeMs;
    std::vector<uint8_t> Bytes;  // a short message as 2 or 3 bytes; a long one whole; {0xFF} for Reset
    bool operator==(const TRecord&) const = default;
  };
  void ShortMsg(uint32_t Msg) override;
  void LongMsg(const uint8_t* Data, size_t Length) override;
  void Reset() override;
  std::vector<TRecord> Records() const;
  void Clear();

 private:
  mutable std::mutex FLock;
  std::vector<TRecord> FRecords;
};

}  // namespace platform
