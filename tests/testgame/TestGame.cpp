/*
 * Writes a minimal game folder: an ini with FullPackageFlag set, a default database and a cleared
 * map tree, each saved by its own class.
 */
#include "tests/testgame/TestGame.h"

#include <fstream>

#include "data/LD_DataBase.h"
#include "data/LD_MapTree.h"

namespace testkit {

void WriteMinimalGame(const std::filesystem::path& Folder) {
  std::filesystem::create_directories(Folder);
  std::ofstream(Folder / "KAVREN.ini") << "[KAVREN]\nFullPackageFlag=1\n";
  TLcfDataBase Db;
  Db.SaveToFile((Folder / "KAVREN.ldb").string());
  TLcfMapTree Tree;
  Tree.Clear();
  Tree.SaveToFile((Folder / "KAVREN.lmt").string());
}

}  // namespace testkit
