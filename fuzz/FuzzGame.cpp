#include "fuzz/FuzzGame.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "data/CatalogStream.h"
#include "data/Edition.h"
#include "data/LD_ChipSet.h"
#include "data/LD_DataBase.h"
#include "data/LD_DataFile.h"
#include "data/LD_Folder.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "media/Chorale.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"

namespace {

// The edition whose database header the file starts with; the newer one for any other file.
TEdition EditionOfDataBase(const std::string& Path) {
  const std::vector<uint8_t> Bytes = ReadWholeFile(Path);
  TByteReader R(Bytes);
  std::string Header;
  ReadVarString(R, Header);
  for (const TEdition E : {TEdition::Nova, TEdition::Prime})
    if (Header == EditionInfo(E).DatabaseHeader) return E;
  return TEdition::Nova;
}

}  // namespace

void OpenFuzzGame(const std::string& Folder) {
  platform::headless::InstallHeadless();
  platform::headless::InstallHeadlessAudio();
  std::filesystem::path Game = Folder;
  if (Folder.empty()) {
    Game = std::filesystem::temp_directory_path() / "kavren-fuzz-save";
    std::filesystem::create_directories(Game);
  }
  SetGameFolder(std::filesystem::absolute(Game).string() + "/");
  ChoraleCreate();
  if (Folder.empty()) return;
  SetEdition(EditionOfDataBase(GameFolder + "KAVREN.ldb"));
  // Made as the main form makes them, and kept to the end of the process.
  static std::unique_ptr<TLcfMapTree> Tree;
  static std::unique_ptr<TLcfMap> Map;
  static std::unique_ptr<TLcfDataBase> DataBase;
  Tree = std::make_unique<TLcfMapTree>();
  LcfMapTree = Tree.get();
  Map = std::make_unique<TLcfMap>(0);
  LcfMap = Map.get();
  Tree->Load();
  DataBase = std::make_unique<TLcfDataBase>();
  DataBase->Load();
}
