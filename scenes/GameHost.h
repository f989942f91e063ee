// The game state's view of the scenes: the one message window and pool, the map, battle, shop,
// name-entry and save scenes, the test play and its key that drops event frames. The main form
// installs it; the program's input and the game's own objects keep the defaults.
#pragma once
#include <cstdint>
#include <string>

#include "game/LGD_GameHost.h"

class TScenesHost : public TLcfgGameHost {
 public:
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
};
