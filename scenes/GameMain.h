// The program's entry and the one main form that owns every global object and runs the frame
// loop, one pass a frame, entered from the display component's idle handler.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/AuroraDraw.h"
#include "media/MultiInput.h"
#include "scenes/GameField.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/GameScenes.h"

// Start-up values, set once by the main form and read by the scenes.
extern bool BattleTestMode;
extern bool TestPlayMode;
extern bool LogoPending;
extern bool TitleShown;

// What the headless runner and the tests hook into.
struct TProgramHooks {
  // Seed of the random generator; none: seeded from the clock.
  std::optional<uint32_t> Seed;
  // Called once the form has made its display component (before it is initialised).
  std::function<void(TAuroraDraw&)> OnDrawCreated;
  // Called once every global object exists, before the first frame.
  std::function<void(class TFormLcfGameMain&)> OnShown;
};

class TFormLcfGameMain {
 public:
  // Args[0] is the first command-line argument after the program.
  TFormLcfGameMain(std::string ProgramPath, std::vector<std::string> Args,
                   const TProgramHooks* Hooks = nullptr);
  ~TFormLcfGameMain();
  TFormLcfGameMain(const TFormLcfGameMain&) = delete;
  TFormLcfGameMain& operator=(const TFormLcfGameMain&) = delete;

  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void FormDestroy();

  void ResetGame();
  void AuroraDrawMain(bool& Done);
  void SetUpBattleTest();
  // The newer edition's arguments 4 to 7 and backdrop, into its battle scene.
  void SetUpNovaBattleTest();
  // The battle test's party: the database's test members at their levels and equipment, fully
  // recovered, and 99 of every item usable in battle.
  void SetUpTestParty();

  TAuroraDraw& AuroraDraw() { return *FAuroraDraw; }
  bool HasAuroraDraw() const { return FAuroraDraw != nullptr; }
  const std::string& Caption() const { return FCaption; }
  TLcfScene* Scene(TSceneId Id) { return size_t(Id) < FScenes.size() ? FScenes[size_t(Id)].get() : nullptr; }
  // Puts another object in a scene's place (tests drive the frame loop with their own scenes).
  void ReplaceScene(TSceneId Id, std::unique_ptr<TLcfScene> Scene);
  TLcfFieldScene* FieldScene() { return dynamic_cast<TLcfFieldScene*>(FScenes[0].get()); }

  // Battle-test values read from the command line.
  int BattleTroopId = 0, BattleLayout = 0, BattleCondition = 0, BattleTerrainId = 0;
  std::string BattleBackdrop;  // the older edition's: the database's test-battle backdrop
  bool BattleEscapeAllowed = false;

 private:
  // Points the map and battle scene globals at the scenes in place, and the save data and the
  // map world at them.
  void PublishScenes();
  // The argument at 1-based position N, empty when missing.
  std::string Argument(size_t N) const;

  std::string FProgramPath;
  std::vector<std::string> FArgs;
  const TProgramHooks* FHooks;
  std::string FCaption = "Untitled";
  std::unique_ptr<TAuroraDraw> FAuroraDraw;
  std::unique_ptr<TMultiInput> FInput;
  std::unique_ptr<TLcfMapTree> FMapTree;
  std::unique_ptr<TLcfMap> FMap;
  std::unique_ptr<TLcfDataBase> FDataBase;
  std::unique_ptr<TLcfgSaveData> FSaveData;
  std::unique_ptr<TLcfMessagePool> FMessagePool;
  std::unique_ptr<TLcfMessageWindow> FMessageWindow;
  std::array<std::unique_ptr<TLcfScene>, SceneCount> FScenes;
  // Scenes a test put another object in place of.
  std::vector<std::unique_ptr<TLcfScene>> FReplaced;
  std::unique_ptr<class TScenesHost> FScenesHost;
};

// The program block: checks for the runtime package, creates the main form and runs the
// application until it ends. Returns the process's exit status. A platform backend must be
// installed.
int RunProgram(const std::string& ProgramPath, const std::vector<std::string>& Args,
               const TProgramHooks* Hooks = nullptr);
// Its two steps. The first sets the game folder to the program's and, unless the game carries
// every file or a runtime package folder is known, shows the runtime-package message and
// gives false. The second creates the main form and runs the application until it ends.
bool CheckRuntimePackage(const std::string& ProgramPath);
int RunMainForm(const std::string& ProgramPath, const std::vector<std::string>& Args,
                const TProgramHooks* Hooks = nullptr);
