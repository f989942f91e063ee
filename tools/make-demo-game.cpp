// make-demo-game [--edition nova|prime] DIR: writes the demo game for that edition (nova when
// not given) into DIR.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/ErrorLine.h"
#include "tools/DemoGame.h"

int main(int Argc, char** Argv) {
  TEdition For = TEdition::Nova;
  const char* Folder = nullptr;
  const std::string Option = Argc == 4 ? Argv[1] : "", Name = Argc == 4 ? Argv[2] : "";
  // A lone word starting with '-' is a mistyped option, never a folder to fill.
  if (Argc == 2 && Argv[1][0] != '-') {
    Folder = Argv[1];
  } else if (Option == "--edition" && (Name == "nova" || Name == "prime")) {
    For = Name == "prime" ? TEdition::Prime : TEdition::Nova;
    Folder = Argv[3];
  }
  if (Folder == nullptr) {
    std::fprintf(stderr, "usage: make-demo-game [--edition nova|prime] DIR\n");
    return 2;
  }
  try {
    demo::MakeDemoGame(Folder, For);
  } catch (const std::exception& E) {
    platform::PrintErrorLine(std::string("make-demo-game: ") + E.what());
    return 1;
  }
  return 0;
}
