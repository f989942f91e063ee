// The run-time map events: each map event of the current map unit as a map character that picks
// its page by the page conditions, moves by the page's movement type and is started by its
// trigger. The command lists run in the event interpreter, which picks up the start requests.
#pragma once
#include <cstdint>

#include "data/LD_Table.h"
#include "game/LGD_Character.h"
#include "game/LGD_Scripter.h"

class TLcfEventItem;
class TLcfEventPageItem;

class TLcfgEventItem : public TCatalogRecord<TLcfgEventItem, TLcfgCharacter> {
 public:
  // Triggers: 0 decision key, 1 hero touch, 2 event touch, 3 auto start, 4 parallel, 5 none.
  enum : uint8_t {
    ByDecision = 0,
    ByHeroTouch = 1,
    ByEventTouch = 2,
    AutoStart = 3,
    Parallel = 4,
    NoTrigger = 5
  };

  uint8_t StartRequested;
  int32_t CustomRoutePosition;
  uint8_t StartedByDecision;
  bool Started = false;  // not saved
  // Runs the page's list while the trigger is parallel; cleared on every page change.
  TLcfgRegularScripter Scripter;

  explicit TLcfgEventItem(int32_t Id = 0) : TCatalogRecord(Id) {}
  static const TFieldTable<TLcfgEventItem>& Fields();
  // The character defaults, then the map unit's event of this id: map, position, page.
  void Clear() override;
  // The fields over the character defaults, on the page that holds; see Clear.
  void LoadFromStream(TByteReader& Stream) override;

  void UpdatePage();
  int32_t PageId() const;
  uint8_t Trigger() const;
  const TLcfEventPageItem* Page() const { return FPage; }
  void Start();
  void CheckTouchHere();
  void CheckTouchAhead();

  void DecideMove() override;
  void StepInDirection(TDirection D) override;
  void UpdateSpriteDirection() override;
  void Update() override;
  void Draw(TAuroraBoard& Board) override;

 private:
  bool ConditionsHold(const TLcfEventPageItem& Page) const;
  // The highest page whose conditions hold; none when no page does.
  const TLcfEventPageItem* ChoosePage() const;
  // Clear without a page: the character defaults, the map unit's event, its map and position.
  void Unpaged();
  void AutoStep();
  void DrawMoveInterval();
  const TLcfEventItem* FSource = nullptr;
  const TLcfEventPageItem* FPage = nullptr;
  TEventMoveType FMoveType = TEventMoveType::Stand;
  int32_t FMoveInterval = 0;
};

using TLcfgEvent = TLcfTable<TLcfgEventItem, &TTableMessages::Event>;
