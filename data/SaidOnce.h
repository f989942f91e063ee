// Lines on stderr for a game's maker about what the game meets again and again (a music it plays
// at every step, a save slot shown at every opening of a screen): each line is said the first time
// only, so that one fault is one line however often the game comes back to it.
#pragma once
#include <string>

// Writes Line to stderr as platform::PrintErrorLine does, unless this very line was written before
// in this run; whether it was written now. Safe from any thread.
bool SayOnce(const std::string& Line);
