// Writes short movies with FFmpeg's own encoders, for the demo game, the tests and the movie
// benchmark: MPEG-1 pictures with MPEG audio layer II sound in an MPG, or MPEG-4 pictures with
// the same sound in an AVI.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace demo {

struct TMovieSpec {
  bool Avi = false;  // otherwise MPG
  int Width = 64, Height = 48;
  int Fps = 30;  // MPEG-1 takes 24, 25, 30, 50 and 60
  int Frames = 12;
  // Sound: a sine tone at ToneHz over the whole movie; 0 makes a movie without sound.
  int ToneHz = 440;
  // Colour (0xRRGGBB) of pixel (X, Y) of picture Frame; a solid colour per picture by default.
  std::function<uint32_t(int Frame, int X, int Y)> Pixel;
};

// The colour the default spec gives picture Frame.
uint32_t MovieFrameColour(int Frame);

// Writes the movie to Path (a native path); throws std::runtime_error with FFmpeg's reason.
void WriteMovie(const std::string& Path, const TMovieSpec& Spec);

}  // namespace demo
