// Finding a media file by folder and base name in the game folder, then in the runtime
// package folder.
#pragma once
#include <string>
#include <vector>

extern const std::vector<std::string> ImageExtensions;  // "bmp", "png", "xyz"
extern const std::vector<std::string> MusicExtensions;  // "mid", "wav", "mp3"
extern const std::vector<std::string> SoundExtensions;  // "wav"
extern const std::vector<std::string> MovieExtensions;  // "avi", "mpg"

// Path of the first file Folder\Name.Ext that exists, over Extensions in order, first under the
// game folder, then under the runtime package folder; otherwise the bare name; empty for an
// empty name. The result is a path on this machine's file system.
void FindResourceFile(const std::string& Name, const std::string& Folder,
                      const std::vector<std::string>& Extensions, std::string& Path);

// Where the last lookup of Name that found nothing looked, for a message that says which file was
// missing; empty when the last such lookup was of another name.
std::string LookupOf(const std::string& Name);

// True when the file starts with the four bytes "RIFF"; false for a missing or short file.
bool IsRiffFile(const std::string& Path);
