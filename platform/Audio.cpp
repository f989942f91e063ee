/*
 * Holds the installed audio in a function-local static that is created as headless audio on first
 * use. OpenSynthMidiOut finds a SoundFont and opens the synthesiser through a module entry point.
 * RecordingMidiOut keeps MIDI messages in a mutex-guarded ring that holds the newest messages, and
 * counts every message and note-on. HeadlessAudio can render its mixer on a 10 ms timer into a
 * bounded capture.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/Backend.h"
#include "platform/FileSystem.h"
#include "platform/Modules.h"

namespace platform {

namespace {
std::unique_ptr<Audio>& Slot() {
  static std::unique_ptr<Audio> A;
  return A;
}

// Time stamps are 0 when no backend is installed.
uint32_t NowMs() { return HasBackend() ? Current().GetClock().Millis() : 0; }

// The SoundFonts Debian installs; the small General MIDI set first, any other one after.
std::string FindSoundFont() {
  const std::filesystem::path Folder = "/usr/share/sounds/sf2";
  // The synthesizer opens the file itself: only a regular file is handed to it.
  FileSystem::Failure Why;
  for (const char* Name : {"TimGM6mb.sf2", "default-GM.sf2", "FluidR3_GM.sf2"})
    if (std::string Real = FileSystem::CheckRegularFile((Folder / Name).string(), Why); !Real.empty())
      return Real;
  // The error code makes a missing folder an empty loop instead of an exception.
  std::error_code E;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder, E))
    if (Entry.path().extension() == ".sf2")
      if (std::string Real = FileSystem::CheckRegularFile(Entry.path().string(), Why); !Real.empty())
        return Real;
  return {};
}
}  // namespace

Audio& CurrentAudio() {
  if (!Slot()) Slot() = std::make_unique<headless::HeadlessAudio>();
  return *Slot();
}

void InstallAudio(std::unique_ptr<Audio> A) { Slot() = std::move(A); }

std::unique_ptr<MidiOut> OpenSynthMidiOut(PcmOut& Mixer) {
  const std::string Font = FindSoundFont();
  if (Font.empty()) throw std::runtime_error("no SoundFont in /usr/share/sounds/sf2");
  std::string Error;
  auto* Open = reinterpret_cast<TOpenSynthEntry>(ModuleEntry(SynthModuleName, OpenSynthEntryName, Error));
  // A missing entry point and a failed open both end in the throw below, with Error as the reason.
  MidiOut* Synth = Open ? Open(&Mixer, Font.c_str(), &Error) : nullptr;
  if (!Synth) throw std::runtime_error(Error);
  return std::unique_ptr<MidiOut>(Synth);
}

// A capacity of zero becomes one, so the ring always holds at least the latest message.
RecordingMidiOut::RecordingMidiOut(size_t Capacity) : FCapacity(Capacity == 0 ? 1 : Capacity) {}

void RecordingMidiOut::Add(uint32_t TimeMs, const uint8_t* Bytes, size_t Length) {
  std::lock_guard<std::mutex> G(FLock);
  ++FTotal;
  // Only a three-byte note-on with nonzero velocity counts, since velocity zero is the MIDI form
  // of note-off.
  if (Length == 3 && (Bytes[0] & 0xF0) == 0x90 && Bytes[2] > 0) ++FNoteOns;
  if (FRing.size() < FCapacity) {
    TRecord R{TimeMs, {}};
    R.Bytes.reserve(std::max<size_t>(3, Length));
    R.Bytes.assign(Bytes, Bytes + Length);
    FRing.push_back(std::move(R));
    return;
  }
  // Once the ring is full, each message overwrites the oldest one, at FNext.
  TRecord& Slot = FRing[FNext];
  Slot.TimeMs = TimeMs;
  Slot.Bytes.assign(Bytes, Bytes + Length);  // reuses the slot's memory when it is big enough
  FNext = (FNext + 1) % FCapacity;
}

void RecordingMidiOut::ShortMsg(uint32_t Msg) {
  // Takes the status byte from the low byte and the data bytes from the next two.
  const uint8_t Status = uint8_t(Msg);
  // Program change and channel pressure carry one data byte, other channel messages two.
  const size_t Length = (Status & 0xF0) == 0xC0 || (Status & 0xF0) == 0xD0 ? 2 : 3;
  const uint8_t Bytes[3] = {Status, uint8_t(Msg >> 8), uint8_t(Msg >> 16)};
  Add(NowMs(), Bytes, Length);
}

void RecordingMidiOut::LongMsg(const uint8_t* Data, size_t Length) { Add(NowMs(), Data, Length); }

void RecordingMidiOut::Reset() {
  // Recorded as a single 0xFF byte, so resets show in the record list.
  const uint8_t Mark = 0xFF;
  Add(NowMs(), &Mark, 1);
}

std::vector<RecordingMidiOut::TRecord> RecordingMidiOut::Records() const {
  std::lock_guard<std::mutex> G(FLock);
  // Rotates the ring so the oldest message comes first. Until the ring fills, FNext is 0 and the
  // order is already right.
  std::vector<TRecord> R(FRing.begin() + long(FNext), FRing.end());
  R.insert(R.end(), FRing.begin(), FRing.begin() + long(FNext));
  return R;
}

uint64_t RecordingMidiOut::Total() const {
  std::lock_guard<std::mutex> G(FLock);
  return FTotal;
}

uint64_t RecordingMidiOut::NoteOns() const {
  std::lock_guard<std::mutex> G(FLock);
  return FNoteOns;
}

void RecordingMidiOut::Clear() {
  std::lock_guard<std::mutex> G(FLock);
  FRing.clear();
  FNext = 0;
  FTotal = FNoteOns = 0;
}

namespace headless {

HeadlessAudio::~HeadlessAudio() {
  // Cuts the timer's link so a later tick finds no owner and does nothing.
  if (FLink) FLink->Owner = nullptr;
}

void HeadlessAudio::FollowClock(size_t KeepFrames) {
  // Detaches any earlier timer, which stays running but inert; only the newest one renders.
  if (FLink) FLink->Owner = nullptr;
  FLink = std::make_shared<TLink>(TLink{this});
  FKeepFrames = KeepFrames;
  // One block is 10 ms: OutputRate/100 frames, times two for left and right.
  FBlock.assign(PcmOut::OutputRate / 100 * 2, 0);
  Current().GetTimers().Start(10, TimerThread::Main, [Link = FLink] {
    if (Link->Owner) Link->Owner->Pull();
  });
}

void HeadlessAudio::Pull() {
  FMixer.Render(FBlock.data(), FBlock.size() / 2);
  if (OnRendered) OnRendered(FBlock.data(), FBlock.size() / 2);
  FSound.insert(FSound.end(), FBlock.begin(), FBlock.end());
  const size_t Keep = 2 * FKeepFrames;
  // Moves the start of the kept sound forward so at most Keep samples follow it. For example, with
  // Keep 200 and 260 samples stored, FKept becomes 60.
  if (FSound.size() - FKept > Keep) FKept = FSound.size() - Keep;
  // The dropped part is erased only once it reaches the larger of Keep and one block, so erasing
  // stays rare.
  if (FKept >= std::max(Keep, FBlock.size())) {
    FSound.erase(FSound.begin(), FSound.begin() + long(FKept));
    FKept = 0;
  }
}

std::vector<int16_t> HeadlessAudio::Captured() const {
  return std::vector<int16_t>(FSound.begin() + long(FKept), FSound.end());
}

std::unique_ptr<MidiOut> HeadlessAudio::OpenMidiOut() {
  if (Synthesise) return OpenSynthMidiOut(FMixer);
  auto R = std::make_unique<RecordingMidiOut>();
  LastRecorder = R.get();
  return R;
}

// The reference stays valid until another audio is installed.
HeadlessAudio& InstallHeadlessAudio() {
  auto A = std::make_unique<HeadlessAudio>();
  HeadlessAudio& Ref = *A;
  InstallAudio(std::move(A));
  return Ref;
}

}  // namespace headless
}  // namespace platform
