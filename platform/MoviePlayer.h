// Movies (AVI and MPG files) decoded picture by picture: each picture scaled into RGB 5-6-5 at
// the size it is shown, the sound mixed through our mixer as it is decoded. The caller keeps the
// time and asks for the movie as it stands at a moment from its start, so playback follows the
// installed clock: the machine's on the real backend, the virtual one on the headless backend,
// where every run presents the same pictures at the same frames.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/PcmOut.h"

namespace platform {

class MoviePlayer {
 public:
  virtual ~MoviePlayer() = default;
  // The size the movie's pictures were made at.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Decodes the movie up to Ms milliseconds from its start: the last picture due by then becomes
  // the current one, and the sound is decoded a little ahead of it into the mixer. False when
  // the rest of the file cannot be read or decoded (Error says why); the movie has then ended.
  virtual bool AdvanceTo(double Ms) = 0;
  // Whether the current picture changed since it was last drawn.
  virtual bool PictureChanged() const = 0;
  // When (ms from the start) the next picture is due; the end time when none is left.
  virtual double NextDue() const = 0;
  // True once every picture has been current and Ms is past the last picture and the last sound.
  virtual bool Ended(double Ms) const = 0;
  // Holds or resumes the sound; the caller holds its movie clock meanwhile.
  virtual void SetPaused(bool Paused) = 0;
  // The current picture scaled to Width x Height (each at most MaxScaledSize) into Out, rows of
  // PitchPixels pixels, top row first.
  virtual void DrawPicture(uint16_t* Out, int Width, int Height, int PitchPixels) = 0;
  virtual const std::string& Error() const = 0;

  static constexpr int MaxScaledSize = 4096;
};

// Opens the movie file Path (a game path, found as FileSystem finds files) and decodes its first
// picture; its sound, when it has one, plays through Mixer from then on until the player goes.
// None, with the reason in Error, when the file cannot be opened, holds no picture or its first
// picture cannot be decoded.
std::unique_ptr<MoviePlayer> OpenMovie(const std::string& Path, PcmOut& Mixer, std::string& Error);

}  // namespace platform
