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
// empty name. A found path is an absolute path on this machine's file system. A name that climbs
// out with ".." or a link that points away counts only while the file it reaches lies in the
// game folder or the runtime package folder; a folder or a FIFO by that name is no file.
void FindResourceFile(const std::string& Name, const std::string& Folder,
                      const std::vector<std::string>& Extensions, std::string& Path);

// FindResourceFile for a music or sound file the game is about to play. A name that no folder
// holds plays nothing, as it should, so that its maker learns why the first miss of each name
// (per game folder) says on stderr which name it was and where it was looked for. Main thread
// only.
void FindAudioFile(const std::string& Name, const std::string& Folder,
                   const std::vector<std::string>& Extensions, std::string& Path);

// FindResourceFile for a face picture (folder "FaceSet"), which the game shows without stopping
// when it is missing: the first miss of each name is said on stderr as FindAudioFile says it.
// Main thread only.
void FindFaceFile(const std::string& Name, std::string& Path);

// The folders media files may be read from: the game folder and the runtime package folder
// (whichever there are). Empty while no game folder is set: readers used on their own, as tests
// use them, are not confined.
std::vector<std::string> MediaFolders();

// Where the last lookup of Name that found nothing looked, and why nothing there was taken
// ("where: reason"), for a message that says which file was missing; empty when the last such
// lookup was of another name.
std::string LookupOf(const std::string& Name);

// True when the media file starts with the four bytes "RIFF"; false for a missing or short file,
// or one outside the media folders.
bool IsRiffFile(const std::string& Path);
