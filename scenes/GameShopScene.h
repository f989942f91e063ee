// The shop: buying from a list of goods and selling from the inventory with quantity entry,
// the party drawn walking when they may use the item under the cursor (with a mark for better
// or worse equipment), and the shop's texts from the database vocabulary.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/LGD_ScriptData.h"
#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"

class TLcfgPlayerItem;

class TLcfShopBuyItemWindow : public TLcfWindow {
 public:
  explicit TLcfShopBuyItemWindow(const std::vector<int32_t>& Goods) : FGoods(Goods) {}
  void Refresh() override;
  void DrawItem(int X, int Y, int Index) override;
  // The goods entry under the cursor; 0 past the end.
  int32_t CurrentItem() const;

 private:
  const std::vector<int32_t>& FGoods;
};

class TLcfShopSellItemWindow : public TLcfWindow {
 public:
  TLcfShopSellItemWindow() { Columns = 2; }
  void Refresh() override;
  void DrawItem(int X, int Y, int Index) override;
  // The inventory item under the cursor; 0 on an empty inventory.
  int32_t CurrentItem() const;
};

class TLcfShopItemNumberWindow : public TLcfWindow {
 public:
  void Refresh() override;
  void Update() override;
  // The price of the whole quantity: half price (rounded down) a piece when selling.
  int64_t Total() const;

  int32_t ItemId = 0;
  int32_t Quantity = 0;
  int32_t Maximum = 0;
  bool Selling = false;
};

class TLcfShopScene : public TLcfScene {
 public:
  enum TState : int { Commands, BuyList, BuyNumber, Bought, SellList, SellNumber, Sold };
  // The frames the thanks stay before the list comes back.
  static constexpr int ThanksFrames = 30;
  // Marks of DrawParty: the row of the small icon.
  enum TMark : int { NoMark = -1, Better = 0, Same = 1, Worse = 2, Equipped = 3 };

  TLcfShopScene();
  void Reset() override;
  void Update() override;
  void Draw() override;

  // What the interpreter sets before switching to the scene. A message set outside 0..2 counts
  // as 0.
  void Prepare(std::vector<int32_t> Goods, int32_t MessageSet, TShopMode Mode, TLcfgBranchResult Result);

  void Start();
  void Leave();
  void ShowCommands(bool First);
  void ShowBuyList();
  void ShowBuyNumber();
  void Buy();
  void ShowSellList();
  void ShowSellNumber();
  void Sell();
  void ShowItemInfo(int32_t Item);
  void DrawParty(int32_t Item);

  // Whether the member may use or equip the item: a shield never for a member with two weapons.
  static bool MemberMayUse(const TLcfgPlayerItem& Member, int32_t Item);
  // The mark of an equipment item for a member who may use it; the member's equipment is left
  // exactly as it was.
  static TMark EquipMark(TLcfgPlayerItem& Member, int32_t Item);
  // Text cut to Limit bytes, never inside a double-byte character.
  static std::string Cut(const std::string& Text, size_t Limit);

  bool Started() const { return FStarted; }
  TState State() const { return FState; }
  int Timer() const { return FTimer; }
  TLcfWindow& MessageWindow() { return FMessage; }
  TLcfShopBuyItemWindow& GoodsList() { return FBuyList; }
  TLcfShopSellItemWindow& InventoryList() { return FSellList; }
  TLcfShopItemNumberWindow& NumberWindow() { return FNumber; }
  // The counts held and equipped of the item under the cursor.
  TLcfWindow& CountWindow() { return FHeld; }
  TLcfHelpWindow& Help() { return FHelp; }

 private:
  const std::string& Text(int Number) const;
  void SetMessage(int Number);

  // Before the windows: the goods list refers to it.
  std::vector<int32_t> FGoods;
  TLcfWindow FGoodsArea;
  TLcfWindow FMessage;
  TLcfHelpWindow FHelp;
  TLcfShopBuyItemWindow FBuyList;
  TLcfShopSellItemWindow FSellList;
  TLcfShopItemNumberWindow FNumber;
  TLcfWindow FParty;
  TLcfWindow FHeld;
  TLcfGoldWindow FGold;
  TState FState = Commands;
  bool FStarted = false;
  int32_t FMessageSet = 0;
  TShopMode FMode = TShopMode::BuyAndSell;
  TLcfgBranchResult FResult;
  int FTimer = 0;
  int32_t FSoldItem = 0;
  int FTextX = 8;
  size_t FTextLimit = 50;
  // The item whose information shows, to notice a move of the list's cursor.
  int32_t FInfoItem = -1;
};

// The shop scene of the main form, kept for the whole run (see scenes/GameHost.h).
extern TLcfShopScene* LcfShopScene;
