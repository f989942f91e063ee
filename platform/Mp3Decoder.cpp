/*
 * Turns MP3 bytes held in memory into a PcmStream by way of mpg123. OpenMp3Stream reads the whole
 * file, capped at MaxMp3FileBytes, and passes the bytes to Mp3Stream::Open. Open installs MemRead
 * and MemSeek as mpg123's reader over a TMemory cursor, then fixes the output to signed 16-bit at
 * the first frame's rate and channel count. Read converts between the mixer's frames and mpg123's
 * bytes.
 */
#include "platform/Mp3Decoder.h"

#include <mpg123.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/FileSystem.h"

namespace platform {

namespace {

// The whole file plus the cursor that MemRead and MemSeek share; both keep Pos between 0 and
// Bytes.size().
struct TMemory {
  std::vector<uint8_t> Bytes;
  size_t Pos = 0;
};

mpg123_ssize_t MemRead(void* Handle, void* Out, size_t Count) {
  auto* M = static_cast<TMemory*>(Handle);
  // A read stops at what is left after Pos: 100 bytes at Pos 90, asked for 4096, gives 10.
  const size_t N = std::min(Count, M->Bytes.size() - M->Pos);
  if (N == 0) return 0;  // an empty file has no bytes to copy from at all
  std::memcpy(Out, M->Bytes.data() + M->Pos, N);
  M->Pos += N;
  return mpg123_ssize_t(N);
}

off_t MemSeek(void* Handle, off_t Offset, int Whence) {
  auto* M = static_cast<TMemory*>(Handle);
  // Any other Whence (SEEK_SET) counts from 0; SEEK_END with Offset -10 on 100 bytes lands at 90.
  const off_t Base = Whence == SEEK_CUR ? off_t(M->Pos) : Whence == SEEK_END ? off_t(M->Bytes.size()) : 0;
  const off_t P = Base + Offset;
  // A target before the start or past the end is refused with -1, and Pos stays where it was.
  if (P < 0 || P > off_t(M->Bytes.size())) return -1;
  M->Pos = size_t(P);
  return P;
}

class Mp3Stream final : public PcmStream {
 public:
  ~Mp3Stream() override {
    if (FHandle) {
      mpg123_close(FHandle);
      mpg123_delete(FHandle);
    }
  }
  // The handle keeps a pointer to FMemory, so the bytes must stay put while it reads; the stream
  // lives behind make_unique and does not move.
  bool Open(std::vector<uint8_t> Bytes, std::string& Error) {
    FMemory.Bytes = std::move(Bytes);
    int Err = MPG123_OK;
    FHandle = mpg123_new(nullptr, &Err);
    if (!FHandle) {
      Error = mpg123_plain_strerror(Err);
      return false;
    }
    // MPG123_QUIET stops mpg123 printing its own messages, since streams must not log.
    mpg123_param(FHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    long Rate = 0;
    int Channels = 0, Encoding = 0;
    if (mpg123_replace_reader_handle(FHandle, MemRead, MemSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(FHandle, &FMemory) != MPG123_OK ||
        mpg123_getformat(FHandle, &Rate, &Channels, &Encoding) != MPG123_OK || Rate <= 0) {
      Error = mpg123_strerror(FHandle);
      return false;
    }
    // One output format for the whole file, whatever later frames say.
    mpg123_format_none(FHandle);
    mpg123_format(FHandle, Rate, Channels, MPG123_ENC_SIGNED_16);
    // Any channel count other than MPG123_STEREO is mixed as mono.
    FChannels = Channels == MPG123_STEREO ? 2 : 1;
    FRate = uint32_t(Rate);
    return true;
  }
  int Channels() const override { return FChannels; }
  uint32_t Rate() const override { return FRate; }
  size_t Read(int16_t* Out, size_t Frames) noexcept override {
    // Counted in bytes: 1024 stereo frames ask for 1024 * 2 * 2 = 4096.
    const size_t Want = Frames * size_t(FChannels) * 2;
    size_t Total = 0;
    // A new-format notice or a damaged frame yields nothing once; a few tries get past them.
    for (int Tries = 0; Total < Want && Tries < 8; ++Tries) {
      size_t Done = 0;
      const int R = mpg123_read(FHandle, reinterpret_cast<unsigned char*>(Out) + Total, Want - Total, &Done);
      Total += Done;
      if (R == MPG123_DONE) break;
      // Progress resets the count, so only 8 empty reads in a row give up.
      if (Done > 0) Tries = 0;
    }
    // Bytes of a trailing partial frame are not counted: 4094 stereo bytes give 1023 frames.
    return Total / (size_t(FChannels) * 2);
  }
  bool Rewind() noexcept override { return mpg123_seek(FHandle, 0, SEEK_SET) >= 0; }

 private:
  TMemory FMemory;
  mpg123_handle* FHandle = nullptr;
  int FChannels = 1;
  uint32_t FRate = 0;
};

}  // namespace

std::unique_ptr<PcmStream> OpenMp3Stream(const std::string& Path, std::string& Error) {
  std::vector<uint8_t> Bytes;
  FileSystem::Failure Why;
  if (!FileSystem::ReadWholeFile(Path, MaxMp3FileBytes, Bytes, Why)) {
    Error = Why.Native + ": " + Why.Reason;
    return nullptr;
  }
  return OpenMp3Stream(std::move(Bytes), Error);
}

std::unique_ptr<PcmStream> OpenMp3Stream(std::vector<uint8_t> Bytes, std::string& Error) {
#if MPG123_API_VERSION < 46
  // Older mpg123 needs mpg123_init once before any handle; a function-local static runs it on the
  // first call only.
  static const int Init = mpg123_init();
  (void)Init;
#endif
  auto S = std::make_unique<Mp3Stream>();
  if (!S->Open(std::move(Bytes), Error)) return nullptr;
  return S;
}

}  // namespace platform
