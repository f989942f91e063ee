// The village's stage: a sign by the garden that, read, puts on a show of the screen and media
// commands one at a time (a red tone, a picture, the burst on the hero, rain, a short movie) and
// then puts everything back.
#pragma once
#include "tools/DemoCanvas.h"
#include "tools/MovieMaker.h"

class TLcfMap;

namespace demo {

inline constexpr const char* ShowPictureName = "Show";  // folder "Picture"
inline constexpr const char* ShowMovieName = "Show";    // folder "Movie", an MPG
// The sign, read from the west; the picture's centre; the movie's rectangle.
inline constexpr int ShowSignX = 13, ShowSignY = 13;
inline constexpr int ShowPictureX = 272, ShowPictureY = 200;
inline constexpr int ShowMovieX = 80, ShowMovieY = 40, ShowMovieWidth = 160, ShowMovieHeight = 120;
// The tone the show turns the screen to (red, green, blue, saturation in percent).
inline constexpr int ShowRed = 150, ShowGreen = 70, ShowBlue = 70;

// A 64 x 48 card: a gold frame round a purple field with "SHOW" in white.
TCanvas PaintShowPicture();
// Ninety 160 x 120 pictures at 30 a second, a colour band sweeping across, with a tone.
TMovieSpec ShowMovie();
// Adds the sign as the map's last event.
void AddShowEvent(TLcfMap& Map);

}  // namespace demo
