// The game state's view of the scenes: the one message window and pool, the map, battle, shop,
// name-entry and save scenes, the test play and its key that drops event frames. The main form
// installs it; the program's input and the game's own objects keep the defaults.
//
// What is always there and what comes and goes. The main form makes the display, the input, the
// save data, the message window and pool and every scene once, before the first frame, and keeps
// them to the end of the run; it hands them to this host as it makes it, and publishes them for
// the scenes (AuroraDraw, MultiInput, LcfgSaveData, LcfMessageWindow, LcfMessagePool,
// LcfFieldScene, LcfSaveFileScene, LcfNameScene, LcfShopScene, LcfDebugScene). Scene code uses
// them without asking; a test that runs a scene provides the ones it reaches, as the main form
// does (tests/scenes/ProgramScenes.h). Only these come and go, and are asked about where used:
// - the battle scene of slot 2 by edition: LcfBattleScene is the newer edition's scene,
//   LcfBattleHandOver the older edition's; the other is null;
// - the battle context, published only while a battle runs (LcfgBattleRunning());
// - the hooks the main form fills for the frame loop (InputUpdate, HeroScreenPosition) are empty
//   while a scene runs without the main form, and then do nothing.
#pragma once
#include <cstdint>
#include <string>

#include "game/LGD_GameHost.h"

class TAuroraDraw;
class TLcfMessageWindow;
class TLcfMessagePool;
class TLcfFieldScene;
class TLcfSaveFileScene;
class TLcfNameScene;
class TLcfShopScene;

// What the main form makes once for the whole run and the host reaches.
struct TProgramScenes {
  TAuroraDraw& Display;
  TLcfMessageWindow& Window;
  TLcfMessagePool& Pool;
  TLcfFieldScene& Field;
  TLcfSaveFileScene& SaveFile;
  TLcfNameScene& Name;
  TLcfShopScene& Shop;
};

class TScenesHost : public TLcfgGameHost {
 public:
  explicit TScenesHost(const TProgramScenes& Scenes) : FScenes(Scenes) {}

  bool MessageVisible() override;
  int MessageClosingStep() override;
  bool MessageInSequence() override;
  int MessageLineCount() override;
  void StartMessagePage() override;
  void AddMessageLine(const std::string& Line) override;
  void AddChoiceLine(const std::string& Line) override;
  void SetChoice(uint8_t CancelValue, const TLcfgBranchResult& Result) override;
  void SetNumberInput(int32_t Digits, int32_t Variable) override;
  void SetInnQuestion(int32_t Price) override;
  void CloseMessage() override;
  void HideMessage() override;
  void PoolLine(const std::string& Line) override;
  bool PoolHasLines() override;
  bool TakeMessagePage() override;
  void TakeBattleMessagePage() override;
  void EraseScreen(TTransitionType Type) override;
  void ShowScreen(TTransitionType Type) override;
  void RequestTeleport(int32_t MapId, int32_t X, int32_t Y, TTeleportFacing Facing) override;
  void ExecuteTeleport() override;
  // The map scene starts the battle the battle scene was given.
  void StartEncounter(const TLcfgEncounterBattle& Battle) override;
  void StartBattle(const TLcfgBattleRequest& Request) override;
  void InnRest() override;
  void PrepareSaveFromMap() override;
  void FadeOutScene() override;
  void ReturnToTitle() override;
  bool PlayMovie(const std::string& Path, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                 std::string& Error) override;
  // The map scene's check.
  void CheckGameOver() override;
  // The battle scene's flags.
  bool EventsMayRun() override;
  void StopBattleEvents() override;
  void SetBattleBackdrop(const std::string& Name) override;
  void AbortBattle() override;
  void ForceEscape(TEscapers Who, int32_t Enemy, bool RespectCondition) override;
  bool LastTargetIsEnemy(int32_t TroopIndex) override;
  int32_t CurrentBattleActorId() override;
  int32_t LastBattleCommand(int32_t ActorId) override;
  bool IsTestPlay() override;
  // F10 in test play.
  bool SkipKeyHeld() override;
  void OpenShop(TShopMode Mode, int32_t MessageSet, std::vector<int32_t> Goods,
                const TLcfgBranchResult& Result) override;
  void OpenNameInput(int32_t ActorId, int32_t Page, bool ShowCurrentName) override;

 private:
  TProgramScenes FScenes;
};
