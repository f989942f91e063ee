// The game folder, the runtime package folder and the small helpers every subsystem shares.
//
// Folders inside the game are written as the data writes them, with "\" between names; a path
// from this machine (the program's folder, the temporary and documents folders) ends in "/".
// platform::FileSystem turns either into a native path when a file is opened.
#pragma once
#include <cstdint>
#include <string>

// The folder of the game's data files and media, with a trailing delimiter; set once at start.
extern std::string GameFolder;
// The game folder's own name, byte for byte: its last component ("C:\Games\Quest\" gives
// "Quest"). A folder written as "." or ".." gives the name of the folder it stands for, and the
// root, which has none, "KAVREN": it names the save folder inside the documents folder, which
// must be a folder of the game's own. Empty while there is no game folder.
extern std::string GameFolderName;
// The program file is read-only: saves then go to the documents folder. Set once at start.
extern bool ProgramFileReadOnly;
// Sets GameFolder (adding a trailing "\" when there is no delimiter at the end; empty stays
// empty) and GameFolderName.
void SetGameFolder(const std::string& Folder);

// The program file's folder, as invoked (see platform::SetProgramPath), ending in "/".
std::string GetExeFolder();
// Path unchanged when its last character is a delimiter ("\" or "/", not the second byte of a
// Shift-JIS double-byte character), else Path + "\".
std::string IncludeTrailingBackslash(const std::string& Path);
// The temporary folder, ending in "/".
std::string GetTempFolder();

// Folder identifiers of GetSpecialFolder.
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;
// The user folder with that identifier, ending in "/"; throws std::runtime_error for an unknown
// identifier or when the user has no home folder.
std::string GetSpecialFolder(int FolderId);
std::string GetDesktopFolder();
// The documents folder, else the desktop; never throws (the temporary folder when both fail).
std::string GetDocumentsFolder();

// Low when Value < Low, else High when Value > High, else Value: the low bound is tested first.
int32_t ClampInt(int32_t Value, int32_t Low, int32_t High);
// "A" to "Z" and "a" to "z".
bool IsLatinLetter(unsigned char B);

// The runtime package folder with a trailing delimiter, or empty. Read afresh from the per-user
// store on every call; when the store has none and the program's folder holds a folder "RTP",
// that folder, which is then stored (the newer edition only: the older one only reads).
std::string GetRuntimePackageFolder();
void SetRuntimePackageFolder(const std::string& Path);
// "FullPackageFlag" in section "KAVREN" of the game folder's "KAVREN.ini"; false when absent.
bool ReadFullPackageFlag();

// The archive library "UNLHA32.DLL": loaded by the program's start-up when present (a missing
// one is silently ignored) and freed when the program ends. Nothing calls its entry point.
void LoadArchiveLibrary();
void FreeArchiveLibrary();
// The entry point "Unlha" of the loaded archive library; null otherwise.
void* ArchiveEntryPoint();
