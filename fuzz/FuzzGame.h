// The game a save is loaded into by the save fuzzer and written from by its seed writer: the
// game-state objects need a database, a map tree and the map units their hero stands on.
#pragma once
#include <string>

// Once per process: headless output and audio, then the game folder Folder with its database and
// map tree, read in the edition its database is written for. An empty Folder gives an empty
// game folder of its own, with no database and no map tree.
void OpenFuzzGame(const std::string& Folder);
