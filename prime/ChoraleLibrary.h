// The older edition's outside audio library: found by name at start-up, its entry points looked
// up by name, and the audio procedure set bound to them.
#pragma once
#include <string>

#include "media/ChoraleProcs.h"

// The library's file name.
extern const char* const ChoraleLibraryName;

// Nothing when a library is loaded already. An empty Folder: the program's folder, then the
// system's library search; otherwise Folder + name (with a "\" between when Folder does not end
// in a delimiter). Then every entry point is looked up by name. A library that cannot be loaded,
// or lacks one of the entry points the runtime calls, is not kept: it counts as not found, and
// the reason goes to stderr. True when a library is loaded afterwards.
bool LoadChoraleLibrary(const std::string& Folder);
bool ChoraleLibraryLoaded();
// The library's entry points; only meaningful while it is loaded.
const TChoraleProcs& ChoraleLibraryProcs();
// The address found for an entry point (any of the 25 names), null when the library lacks it.
void* ChoraleLibraryEntry(const std::string& Name);
// Unbinds the procedure set if it is bound to the library, and frees the library.
void FreeChoraleLibrary();
