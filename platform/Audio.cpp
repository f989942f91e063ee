#include "platform/Audio.h"

#include "platform/Backend.h"

namespace platform {

namespace {
std::unique_ptr<Audio>& Slot() {
  static std::unique_ptr<Audio> A;
  return A;
}

uint32_t NowMs() { return HasBackend() ? Current().GetClock().Millis() : 0; }
}  // namespace

Audio& CurrentAudio() {
  if (!Slot()) Slot() = std::make_unique<headless::HeadlessAudio>();
  return *Slot();
}

void InstallAudio(std::unique_ptr<Audio> A) { Slot() = std::move(A); }

void RecordingMidiOut::ShortMsg(uint32_t Msg) {
  const uint8_t Status = uint8_t(Msg);
  // Program change and channel pressure carry one data byte, other channel messages two.
  const size_t Length = (Status & 0xF0) == 0xC0 || (Status & 0xF0) == 0xD0 ? 2 : 3;
  std::vector<uint8_t> Bytes = {Status, uint8_t(Msg >> 8), uint8_t(Msg >> 16)};
  Bytes.resize(Length);
  std::lock_guard<std::mutex> G(FLock);
  FRecords.push_back({NowMs(), std::move(Bytes)});
}

void RecordingMidiOut::LongMsg(const uint8_t* Data, size_t Length) {
  std::lock_guard<std::mutex> G(FLock);
  FRecords.push_back({NowMs(), std::vector<uint8_t>(Data, Data + Length)});
}

void RecordingMidiOut::Reset() {
  std::lock_guard<std::mutex> G(FLock);
  FRecords.push_back({NowMs(), {0xFF}});
}

std::vector<RecordingMidiOut::TRecord> RecordingMidiOut::Records() const {
  std::lock_guard<std::mutex> G(FLock);
  return FRecords;
}

void RecordingMidiOut::Clear() {
  std::lock_guard<std::mutex> G(FLock);
  FRecords.clear();
}

namespace headless {

HeadlessAudio::~HeadlessAudio() {
  if (FLink) FLink->Owner = nullptr;
}

void HeadlessAudio::FollowClock(size_t KeepFrames) {
  if (FLink) FLink->Owner = nullptr;
  FLink = std::make_shared<TLink>(TLink{this});
  FKeepFrames = KeepFrames;
  FBlock.assign(PcmOut::OutputRate / 100 * 2, 0);
  Current().GetTimers().Start(10, TimerThread::Main, [Link = FLink] {
    if (Link->Owner) Link->Owner->Pull();
  });
}

void HeadlessAudio::Pull() {
  FMixer.Render(FBlock.data(), FBlock.size() / 2);
  Captured.insert(Captured.end(), FBlock.begin(), FBlock.end());
  if (Captured.size() > 2 * FKeepFrames)
    Captured.erase(Captured.begin(), Captured.end() - long(2 * FKeepFrames));
}

std::unique_ptr<MidiOut> HeadlessAudio::OpenMidiOut() {
  if (Synthesise) return OpenSynthMidiOut(FMixer);
  auto R = std::make_unique<RecordingMidiOut>();
  LastRecorder = R.get();
  return R;
}

HeadlessAudio& InstallHeadlessAudio() {
  auto A = std::make_unique<HeadlessAudio>();
  HeadlessAudio& Ref = *A;
  InstallAudio(std::move(A));
  return Ref;
}

}  // namespace headless
}  // namespace platform
