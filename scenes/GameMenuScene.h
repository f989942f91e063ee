// The main menu (scene 1): the database's command list, the gold and the party, and the item,
// skill, equipment, status, row, order, save, wait-mode and end-game commands, each a sub-state
// with its own windows. It leaves to the map, to the save scene, or to the title through the
// drawing reset.
#pragma once
#include <cstdint>
#include <string>

#include "game/LGD_System.h"
#include "scenes/GameMenuWindows.h"
#include "scenes/GameScenes.h"

class TLcfItemItem;
class TLcfSkillItem;
class TLcfgPlayerItem;

// The commands of the main menu, as the database's menu command list names them; the older
// edition's menu lists Item to Save in this order. Any other code in the list shows no row.
enum class TMenuCommand : int32_t {
  None = 0,
  Item = 1,
  Skill = 2,
  Equip = 3,
  Save = 4,
  Status = 5,
  Row = 6,
  Order = 7,
  Wait = 8,  // turns the battle's wait mode on and off
};

class TLcfMenuScene : public TLcfScene {
 public:
  enum TSubState : uint8_t {
    Commands = 0,
    ItemList = 1,
    ItemTarget = 2,
    SkillList = 3,
    SkillTarget = 4,
    TeleportList = 5,
    Equipment = 6,
    EndGame = 7,
    StatusView = 8,
    Order = 9
  };
  static constexpr int FadeStep = 20;
  // The older menu's fixed commands before its end-game row.
  static constexpr int PrimeCommandCount = 4;
  // The slower fade of the exits that move the hero or end the game (25 frames).
  static constexpr int SlowFadeStep = 4;

  TLcfMenuScene();
  void Reset() override;
  void Update() override;
  void Draw() override;

  // The scene the menu returns to after a teleport or escape: its events refreshed (the map's
  // own refresh when it is the map scene) and a slow fade-in. None: the move alone.
  TLcfScene* FieldScene = nullptr;

  // ---- the effects, public so that they can be checked one by one
  // Medicine on one member; true when something took effect.
  static bool ApplyMedicine(const TLcfItemItem& Item, TLcfgPlayerItem& Member);
  // Medicine, a skill book or a seed on one member; true when something took effect.
  static bool ItemOnMember(const TLcfItemItem& Item, TLcfgPlayerItem& Member);
  // A skill of User on Target outside battle; true when something took effect.
  static bool SkillOnTarget(int32_t SkillId, TLcfgPlayerItem& User, TLcfgPlayerItem& Target);
  // The member who performs an item's skill: who may use the item, can act and has the highest
  // level, the first in party order on ties; -1 for none.
  static int ItemSkillUser(const TLcfItemItem& Item);
  // Whether the member may use the item (by class or by actor, as the database says).
  static bool MayUse(const TLcfItemItem& Item, const TLcfgPlayerItem& Member);
  // The header's cost text of a skill for an actor, and its x on the header.
  static std::string CostText(int32_t SkillId, const TLcfgPlayerItem& Actor, int& X);

  // ---- state, for the scene's tests
  bool Started() const { return FStarted; }
  uint8_t SubState() const { return FSubState; }
  int32_t ChosenItem() const { return FChosenItem; }
  int32_t ChosenSkill() const { return FChosenSkill; }
  TLcfWindow& CommandWindow() { return FCommandWindow; }
  TLcfGoldWindow& GoldWindow() { return FGoldWindow; }
  TLcfMenuStatusWindow1& StatusWindow() { return FStatusWindow; }
  TLcfMenuStatusWindow2& TargetWindow() { return FTargetWindow; }
  TLcfItemWindow& ItemWindow() { return FItemWindow; }
  TLcfSkillWindow& SkillWindow() { return FSkillWindow; }
  TLcfTeleportWindow& TeleportWindow() { return FTeleportWindow; }
  TLcfEquipWindow& EquipWindow() { return FEquipWindow; }
  TLcfEndWindow& EndWindow() { return FEndWindow; }
  TLcfStatusViewWindow& StatusViewWindow() { return FStatusViewWindow; }
  TLcfSortWindow& SortWindow() { return FSortWindow; }

 protected:
  virtual void PlaySystemSound(TSystemSound Slot);

 private:
  void Start();
  void ClearScreen();
  void ClearToBlack();
  void BuildCommandList();
  int CommandCount() const;
  TMenuCommand CommandAt(int Row) const;
  bool CommandEnabled(TMenuCommand Command) const;
  TLcfgPlayerItem* CursorActor() const;
  TLcfgPlayerItem* SkillActor() const;

  void UpdateCommands();
  void DecideCommand();
  void DecideActor();
  void UpdateItemList();
  void UpdateItemTarget();
  void UpdateSkillList();
  void UpdateSkillTarget();
  void UpdateTeleport();
  void UpdateEquip();
  void UpdateEndGame();
  void UpdateStatusView();
  void UpdateOrder();

  void Open(uint8_t SubState, bool Clear);
  void OpenItemList();
  void OpenItemTarget();
  void ReturnToItemList();
  void OpenSkillList();
  void OpenSkillTarget();
  void ReturnToSkillList();
  void OpenTeleportList();
  void OpenEquip();
  void OpenEndGame();
  void OpenStatusView();
  void OpenOrder();
  void BackToCommands();
  void Leave(int Step);
  // A teleport or escape: the slow exit, the hero moved, and the map shown again.
  void LeaveByTeleport(int32_t Entry);

  void DrawItemTargetHeader();
  void DrawSkillTargetHeader();
  void SetTargetCursor(int32_t SkillId);
  void UseItem();
  void UseSkill();
  void UseSkillByType();
  void PayCost();
  void PlaySkillSound(int32_t SkillId);
  void PlayPrimeSkillSound(const TLcfSkillItem& Skill);

  TLcfWindow FCommandWindow;
  TLcfGoldWindow FGoldWindow;
  TLcfMenuStatusWindow1 FStatusWindow;
  TLcfMenuStatusWindow2 FTargetWindow;
  TLcfItemWindow FItemWindow;
  TLcfSkillWindow FSkillWindow;
  TLcfTeleportWindow FTeleportWindow;
  TLcfEquipWindow FEquipWindow;
  TLcfEndWindow FEndWindow;
  bool FStarted = false;
  uint8_t FSubState = Commands;
  int FItemTop = 0, FItemCursor = 0;
  int FSkillTop = 0, FSkillCursor = 0;
  int32_t FChosenItem = 0;
  int32_t FChosenSkill = 0;
  TLcfStatusViewWindow FStatusViewWindow;
  TLcfSortWindow FSortWindow;
  // The command whose actor is being chosen.
  TMenuCommand FCommand = TMenuCommand::None;
  // The member whose skill list is open (the party status cursor when it opened).
  int FSkillMember = 0;
};
