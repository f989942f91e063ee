// What a save names that the game no longer has (an actor deleted since, a picture renamed, a map
// taken out of the tree): the object that meets it while it reads falls back to what the game
// has and notes it here. The load says every note once, after the save's file name, when it
// succeeds; a load that fails says none of them, since its own error says why.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "data/CatalogStream.h"

// Notes What ("battle background \"X\" is not in the game, the map's is used") for the load that
// is reading now. Outside a load it is kept for the next one only if that one does not start by
// clearing the notes, which every load does.
void NoteLoadFallback(std::string What);

// The notes since the last ClearLoadNotes, in the order they were made.
const std::vector<std::string>& LoadNotes();
void ClearLoadNotes();

// True when Name is set and neither the game folder nor the runtime package holds an image of
// that name in Folder ("CharSet", "Picture", ...): what a save names there is gone from the game.
bool GameLacksImage(const std::string& Name, const std::string& Folder);
// What a save names that nothing can stand in for (the hero's map taken out of the tree): the
// load is refused with the read error, and the line that says so names the save and Why.
class ELoadRefused : public EReadError {
 public:
  explicit ELoadRefused(std::string Why) : FWhy(std::move(Why)) {}
  const std::string& Why() const { return FWhy; }

 private:
  std::string FWhy;
};

// A name from the game's files as a line on stderr shows it: Shift-JIS read as UTF-8 where it
// can be, else the bytes as they are (the line itself shows control bytes escaped).
std::string NameForLine(const std::string& Name);
