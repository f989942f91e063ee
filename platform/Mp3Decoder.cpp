#include "platform/Mp3Decoder.h"

#include <mpg123.h>

#include <memory>

namespace platform {

namespace {
// About an hour of 48 kHz stereo; a file claiming more is treated as broken.
constexpr size_t MaxSamples = size_t(48000) * 2 * 3600;

struct TCloser {
  void operator()(mpg123_handle* H) const {
    mpg123_close(H);
    mpg123_delete(H);
  }
};
}  // namespace

bool DecodeMp3File(const std::string& Path, PcmData& Out, std::string& Error) {
#if MPG123_API_VERSION < 46
  static const int Init = mpg123_init();
  (void)Init;
#endif
  int Err = MPG123_OK;
  std::unique_ptr<mpg123_handle, TCloser> H(mpg123_new(nullptr, &Err));
  if (!H) {
    Error = mpg123_plain_strerror(Err);
    return false;
  }
  mpg123_param(H.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  if (mpg123_open(H.get(), Path.c_str()) != MPG123_OK) {
    Error = mpg123_strerror(H.get());
    return false;
  }
  long Rate = 0;
  int Channels = 0, Encoding = 0;
  if (mpg123_getformat(H.get(), &Rate, &Channels, &Encoding) != MPG123_OK || Rate <= 0) {
    Error = "no MP3 audio";
    return false;
  }
  // One output format for the whole file, whatever later frames say.
  mpg123_format_none(H.get());
  mpg123_format(H.get(), Rate, Channels, MPG123_ENC_SIGNED_16);
  Out.Channels = Channels == MPG123_STEREO ? 2 : 1;
  Out.Rate = uint32_t(Rate);
  Out.Samples.clear();
  int16_t Buffer[8192];
  for (;;) {
    size_t Done = 0;
    const int R = mpg123_read(H.get(), reinterpret_cast<unsigned char*>(Buffer), sizeof(Buffer), &Done);
    Out.Samples.insert(Out.Samples.end(), Buffer, Buffer + Done / 2);
    if (Out.Samples.size() > MaxSamples) {
      Error = "MP3 too long";
      return false;
    }
    if (R == MPG123_DONE) break;
    if (R == MPG123_NEW_FORMAT) continue;
    if (R != MPG123_OK) {
      if (!Out.Samples.empty()) break;  // keep what decoded before a damaged tail
      Error = mpg123_strerror(H.get());
      return false;
    }
  }
  Out.Samples.resize(Out.Samples.size() / size_t(Out.Channels) * size_t(Out.Channels));
  if (Out.Samples.empty()) {
    Error = "no MP3 audio";
    return false;
  }
  return true;
}

}  // namespace platform
