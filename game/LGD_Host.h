// What the game state asks of the program around it: the message window and its pool, the
// scenes (map, battle, shop, name entry, save), the screen effects, input and the test-play keys.
// The scenes install the one host that answers; without one the game sees an idle program (no
// window up, no key held, no scene to hand over to, events allowed to run).
//
// A few answers come from the game's own objects (the hero, the map, the teleport list, the
// screen): TLcfgGameHost (game/LGD_GameHost.h) gives them, and every real host builds on it. They
// stay answers of the host so that a test can stand in for them, and so that this interface
// knows none of the objects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/Direction.h"
#include "data/LD_Battle.h"

class TLcfgBranchResult;
struct TLcfgBattleRequest;
enum class TTransitionType : uint8_t;

// Who the forced escape makes flee: the party, every enemy, or one enemy of the troop.
enum class TEscapers : int32_t { Party, Troop, Enemy };

// What a shop offers: its commands to buy or sell, or straight to the goods or the party's items.
enum class TShopMode : int32_t { BuyAndSell, BuyOnly, SellOnly };

// The shop mode of an event command's code; a code outside them counts as BuyAndSell.
constexpr TShopMode ShopModeOf(int32_t Code) {
  return Code >= int32_t(TShopMode::BuyAndSell) && Code <= int32_t(TShopMode::SellOnly)
             ? TShopMode(Code)
             : TShopMode::BuyAndSell;
}

// A battle the hero's encounter hands to the battle scene.
struct TLcfgEncounterBattle {
  int32_t TroopId = 0;
  int32_t Layout = 0;
  TBattleCondition Condition = TBattleCondition::Normal;
  std::string Backdrop;
  int32_t TerrainId = 0;
  bool EscapeAllowed = true;
  bool DefeatEndsGame = true;
  bool StartedByEvent = false;
  bool FirstStrike = false;
};

class TLcfgHost {
 public:
  virtual ~TLcfgHost() = default;

  // ---- the message window (idle: hidden, no lines)
  virtual bool MessageVisible() { return false; }
  // 0 not closing, 1 to 7 the closing animation's steps.
  virtual int MessageClosingStep() { return 0; }
  // Set when a page was started, cleared when the window hides.
  virtual bool MessageInSequence() { return false; }
  virtual int MessageLineCount() { return 0; }
  // A new page: the window set up, its lines and choices cleared.
  virtual void StartMessagePage() {}
  virtual void AddMessageLine(const std::string& /*Line*/) {}
  virtual void AddChoiceLine(const std::string& /*Line*/) {}
  // The choices' cancel behaviour (0 no cancel, else the case cancel - 1) and where the chosen
  // case goes.
  virtual void SetChoice(uint8_t /*CancelValue*/, const TLcfgBranchResult& /*Result*/) {}
  virtual void SetNumberInput(int32_t /*Digits*/, int32_t /*Variable*/) {}
  // The choices are the inn's: the first (stay) only buzzes while the gold is below the price.
  virtual void SetInnQuestion(int32_t /*Price*/) {}
  // Closes the window with its animation; hides it at once.
  virtual void CloseMessage() {}
  virtual void HideMessage() {}

  // ---- the message pool (idle: empty, lines dropped)
  // One line for the pool; an empty line ends a group (level-up lines).
  virtual void PoolLine(const std::string& /*Line*/) {}
  virtual bool PoolHasLines() { return false; }
  // Moves a page of pool lines into the window when it is hidden or at its first closing step;
  // a page without lines closes the window. False when the window was busy.
  virtual bool TakeMessagePage() { return false; }
  // A one-line battle page from the pool: lines taken while it holds none (empty ones dropped);
  // the window closes when it stays empty.
  virtual void TakeBattleMessagePage() {}

  // ---- scenes (idle: nothing to hand over to)
  // The hero's encounter hands its battle to the battle scene; without one nothing is fought.
  virtual void StartEncounter(const TLcfgEncounterBattle& /*Battle*/) {}
  // The battle command hands over to the battle scene; without one nothing is fought.
  virtual void StartBattle(const TLcfgBattleRequest& /*Request*/) {}
  // The party rests at an inn: the screen fades, the inn music plays, every member recovers.
  virtual void InnRest() {}
  // The save scene is set to saving and to go back to the map.
  virtual void PrepareSaveFromMap() {}
  // The current scene (battle or map) fades out, 3 brightness points a frame.
  virtual void FadeOutScene() {}
  // Plays the movie file in the rectangle until it ends, blocking; false, with the reason in
  // Error, when it could not be played.
  virtual bool PlayMovie(const std::string& /*Path*/, int32_t /*X*/, int32_t /*Y*/, int32_t /*Width*/,
                         int32_t /*Height*/, std::string& Error) {
    Error = "no display";
    return false;
  }
  // Unwinds to the frame loop, which starts the title again.
  virtual void ReturnToTitle() {}
  // The map scene erases the screen with the transition type when it is shown; shows it.
  virtual void EraseScreen(TTransitionType /*Type*/) {}
  virtual void ShowScreen(TTransitionType /*Type*/) {}
  // The map scene records a teleport; performs it at once.
  virtual void RequestTeleport(int32_t /*MapId*/, int32_t /*X*/, int32_t /*Y*/, TTeleportFacing /*Facing*/) {}
  virtual void ExecuteTeleport() {}
  // Both at once: where a new game starts.
  virtual void Teleport(int32_t MapId, int32_t X, int32_t Y, TTeleportFacing Facing) {
    RequestTeleport(MapId, X, Y, Facing);
    ExecuteTeleport();
  }
  // On the map: the game-over check after the party changed.
  virtual void CheckGameOver() {}
  // The shop and the name entry given what the event asked for, the message window hidden; the
  // interpreter then requests the scene.
  virtual void OpenShop(TShopMode /*Mode*/, int32_t /*MessageSet*/, std::vector<int32_t> /*Goods*/,
                        const TLcfgBranchResult& /*Result*/) {}
  virtual void OpenNameInput(int32_t /*ActorId*/, int32_t /*Page*/, bool /*ShowCurrentName*/) {}

  // ---- the battle scene (idle: no battle running)
  // The battle scene's flag that lets events run; the main interpreter waits while it is clear.
  virtual bool EventsMayRun() { return true; }
  // The battle scene's flag that lets battle events run is cleared.
  virtual void StopBattleEvents() {}
  // The running battle's backdrop from a file (no terrain), loaded at once.
  virtual void SetBattleBackdrop(const std::string& /*Name*/) {}
  // The battle ends at once, aborted.
  virtual void AbortBattle() {}
  // Enemy is the troop index of the one enemy; RespectCondition keeps a surrounded or pincered
  // side from fleeing.
  virtual void ForceEscape(TEscapers /*Who*/, int32_t /*Enemy*/, bool /*RespectCondition*/) {}
  // The last confirmed command aimed at one or all enemies, at this troop index.
  virtual bool LastTargetIsEnemy(int32_t /*TroopIndex*/) { return false; }
  // The actor whose command is being entered; 0 for none.
  virtual int32_t CurrentBattleActorId() { return 0; }
  // The battle command the actor used last in this battle; 0 for none.
  virtual int32_t LastBattleCommand(int32_t /*ActorId*/) { return 0; }
  // The condition of a battle that runs without a battle context.
  virtual TBattleCondition CurrentBattleCondition() { return TBattleCondition::Normal; }

  // ---- the program (idle: no test play)
  // The program runs a test play (the hero walks through walls with Ctrl).
  virtual bool IsTestPlay() { return false; }
  // Test play with the key that drops event frames (F10) held.
  virtual bool SkipKeyHeld() { return false; }
  // Random numbers 0 .. N - 1 for the map world; the game's one generator.
  virtual int Rand(int N);

  // ---- input: the snapshot of the frame (defaults read the program's input object; none held
  // without one)
  virtual uint32_t PressedButtons();
  virtual uint32_t HeldButtons();
  // The input's direction.
  virtual TKeypad HeldDirection();
  virtual void UpdateInput();
  virtual void UpdateInputTwice();

  // ---- the game's own objects (idle here; TLcfgGameHost asks the objects)
  // The hero is in the air, aboard the airship (false).
  virtual bool Airborne() { return false; }
  // The hero takes the walking graphic of the party's new leader (nothing).
  virtual void RefreshHero() {}
  // The hero gets off any vehicle; is placed at (X, Y) of the map; faces the direction, sprite
  // included (each nothing).
  virtual void HeroLeavesVehicle() {}
  virtual void PlaceHeroAt(int32_t /*MapId*/, int32_t /*X*/, int32_t /*Y*/) {}
  // Whether the hero can stand at (X, Y) of the map: the map is in the tree, its file reads and
  // the place lies on it (true).
  virtual bool CanPlaceHeroAt(int32_t /*MapId*/, int32_t /*X*/, int32_t /*Y*/) { return true; }
  virtual void TurnHero(TDirection /*Direction*/) {}
  // Every map event chooses its page again (nothing).
  virtual void RefreshEvents() {}
  // Entries of the teleport list, the escape target included (1).
  virtual int32_t TeleportCount() { return 1; }
  // Map id of the escape target, entry 0 of the teleport list (0).
  virtual int32_t EscapeMap() { return 0; }
  // A flash of the whole screen, colour channels 0..31 (nothing).
  virtual void Flash(int32_t /*Red*/, int32_t /*Green*/, int32_t /*Blue*/, int32_t /*Strength*/,
                     int32_t /*Frames*/) {}
};

// The installed host, or the idle one.
TLcfgHost& LcfgHost();
// Null puts back the idle host. The host must outlive its installation. Gives the host installed
// before (null for the idle one), so a caller can put it back.
TLcfgHost* SetLcfgHost(TLcfgHost* Host);
