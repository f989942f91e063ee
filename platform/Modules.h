// The parts of the platform layer that pull in large libraries are shared modules of their own,
// installed beside the programs and loaded the first time they are needed: movies (FFmpeg) and
// MIDI synthesis (FluidSynth). A program that shows no movie and plays no MIDI music through the
// synthesiser never loads those libraries, and every program starts without relocating them.
//
// A module takes what it needs of the platform layer (the mixer) from the program that loads it;
// its entry point never throws and reports a failure in its Error argument.
#pragma once
#include <string>

namespace platform {

class MidiOut;
class MoviePlayer;
class PcmOut;

// Opens the movie file NativePath (a path on this machine) with its sound played through Mixer.
using TOpenMovieEntry = MoviePlayer* (*)(const char* NativePath, PcmOut* Mixer, std::string* Error);
inline constexpr const char* MovieModuleName = "libkavren-movie.so";
inline constexpr const char* OpenMovieEntryName = "KavrenOpenMovie";

// General MIDI synthesis with the SoundFont file SoundFont (a path on this machine), rendered
// into Mixer.
using TOpenSynthEntry = MidiOut* (*)(PcmOut* Mixer, const char* SoundFont, std::string* Error);
inline constexpr const char* SynthModuleName = "libkavren-synth.so";
inline constexpr const char* OpenSynthEntryName = "KavrenOpenSynth";

// The address of the entry point Entry of the module Library (a file name), which is loaded on
// first use from the folder of the program file, else through the system's library search, and
// stays loaded for the rest of the run. Null, with a one-line reason naming the module in Error,
// when the module or its entry point cannot be found.
void* ModuleEntry(const char* Library, const char* Entry, std::string& Error);

}  // namespace platform

// The modules' entry points (OpenMovieEntryName, OpenSynthEntryName), defined each in its module
// alone: the program finds them by name and never calls them directly.
extern "C" platform::MoviePlayer* KavrenOpenMovie(const char* NativePath, platform::PcmOut* Mixer,
                                                  std::string* Error);
extern "C" platform::MidiOut* KavrenOpenSynth(platform::PcmOut* Mixer, const char* SoundFont,
                                              std::string* Error);
