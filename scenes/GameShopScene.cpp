/*
 * Runs the shop as a state machine. Update builds the scene on its first frame and then feeds
 * decision and cancel presses to the window of the current state (commands, buy list, buy
 * quantity, sell list or sell quantity); after a deal it counts down ThanksFrames before the list
 * returns. Prepare stores the goods, message set, mode and branch result that Start and Update
 * read later. The buy list refers to the scene's goods vector, and the quantity window prices its
 * total from the item records. Buy and Sell move gold and items through the party info, and Draw
 * picks the windows for the state and greys or marks the party sprites for the item under the
 * cursor.
 */
#include "scenes/GameShopScene.h"

#include <algorithm>
#include <cstdio>

#include "data/Direction.h"
#include "data/LD_Item.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Map.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "media/GR_CharSet.h"
#include "media/GR_System.h"
#include "media/MultiInput.h"
#include "platform/Font.h"

TLcfShopScene* LcfShopScene = nullptr;

namespace {

constexpr int NormalColour = 0, LabelColour = 1, DisabledColour = 3;
// The numbers of the shop texts in a message set.
enum : int {
  // Numbering starts at 1 because Text subtracts 1 to index the set's Texts, so Greeting is
  // element 0.
  Greeting = 1,
  GreetingAgain,
  BuyWord,
  SellWord,
  LeaveWord,
  BuyPrompt,
  BuyQuantityPrompt,
  BuyThanks,
  SellPrompt,
  SellQuantityPrompt,
  SellThanks
};

const std::string& Term(int32_t Id) { return LcfVocabulary->Term(Id); }

// Ids of 0 or below are not looked up and give null; PriceOf then gives 0.
const TLcfItemItem* ItemOf(int32_t Id) { return Id > 0 ? LcfItem->Find(Id) : nullptr; }
int32_t PriceOf(int32_t Id) {
  const TLcfItemItem* I = ItemOf(Id);
  return I ? I->Price : 0;
}
int32_t Held(int32_t Id) { return LcfgPartyInfo->ItemCount(Id); }
int32_t Gold() { return LcfgPartyInfo->Gold; }

std::string Format(const char* Pattern, int64_t Value) {
  char Text[32];
  // Every pattern takes a single long long, and snprintf cuts the text at 31 characters.
  std::snprintf(Text, sizeof Text, Pattern, static_cast<long long>(Value));
  return Text;
}

bool Pressed(int Button) { return MultiInput->IsPressed(Button); }

void Play(TSystemSound Slot) { LcfgSystem->PlaySystemSound(Slot); }

bool FaceShown() { return LcfgSystem->IsFaceVisible(); }

int32_t ParameterSum(const TLcfgPlayerItem& M) {
  // The sum EquipMark compares before and after trying an item on.
  return M.GetAttack() + M.GetDefence() + M.GetSpirit() + M.GetAgility();
}

}  // namespace

// ---- goods list

void TLcfShopBuyItemWindow::Refresh() {
  // At least one row, so an empty goods list still has a row for the cursor.
  ItemCount = std::max(1, int(FGoods.size()));
  TLcfWindow::Refresh();
  SetActive(true);
}

void TLcfShopBuyItemWindow::DrawItem(int X, int Y, int Index) {
  if (Index < 0 || size_t(Index) >= FGoods.size()) return;
  const int32_t Id = FGoods[size_t(Index)];
  const TLcfItemItem* Item = ItemOf(Id);
  if (!Item) return;
  const int Colour =
      Gold() < Item->Price || Held(Id) >= TLcfgPartyInfo::MaxItemCount ? DisabledColour : NormalColour;
  DrawText(X, Y, false, Colour, Item->Name);
  DrawText(X + 132, Y, false, Colour, Format("%6lld", Item->Price));
}

int32_t TLcfShopBuyItemWindow::CurrentItem() const {
  // An out-of-range cursor gives 0, which ItemOf turns into null.
  return CursorIndex >= 0 && size_t(CursorIndex) < FGoods.size() ? FGoods[size_t(CursorIndex)] : 0;
}

// ---- sell list

void TLcfShopSellItemWindow::Refresh() {
  const int Length = LcfgPartyInfo->ItemEntryCount();
  // An empty inventory still has one (empty) row for the cursor.
  ItemCount = std::max(1, Length);
  // Selling the last of an entry shortens the list, and the cursor moves back onto the new last
  // row. With five entries and the cursor on row 4, losing one entry gives four rows and the
  // cursor moves to row 3.
  if (CursorIndex >= ItemCount) SetCursor(ItemCount - 1);
  TLcfWindow::Refresh();
  SetActive(true);
}

void TLcfShopSellItemWindow::DrawItem(int X, int Y, int Index) {
  if (Index >= LcfgPartyInfo->ItemEntryCount()) return;
  const TLcfItemItem* Item = ItemOf(LcfgPartyInfo->GetItemId(Index));
  if (!Item) return;
  // Items without a price are greyed, since they cannot be sold.
  const int Colour = Item->Price <= 0 ? DisabledColour : NormalColour;
  DrawText(X, Y, false, Colour, Item->Name);
  DrawText(X + 120, Y, false, Colour, Format(" x%2lld", LcfgPartyInfo->GetItemCount(Index)));
}

int32_t TLcfShopSellItemWindow::CurrentItem() const { return LcfgPartyInfo->GetItemId(CursorIndex); }

// ---- quantity

int64_t TLcfShopItemNumberWindow::Total() const {
  // A negative price counts as 0. Selling halves each piece before multiplying, so a price of 15
  // at quantity 3 gives 7 x 3 = 21 rather than 22.
  const int64_t Price = std::max(PriceOf(ItemId), 0);
  return (Selling ? Price / 2 : Price) * Quantity;
}

void TLcfShopItemNumberWindow::Refresh() {
  // Emptied after a deal, the window goes on showing it through the thanks.
  const TLcfItemItem* Item = ItemOf(ItemId);
  if (!Item) return;
  TLcfWindow::Refresh();
  // The window is refreshed even while hidden, but its text is drawn only while it is visible.
  if (!IsVisible()) return;
  const std::string& Currency = Term(CurrencyWord);
  const int Length = int(Currency.size());
  DrawText(8, 40, true, NormalColour, Item->Name);
  // The older shop writes "x " and totals of six digits.
  const bool Prime = PrimeRules();
  DrawText(140, 40, true, NormalColour, Prime ? "x " : " x");
  DrawText(158, 40, true, NormalColour, Format("%2lld", Quantity));
  // The total and the currency word move 6 pixels left for each byte of the word. A four-byte word
  // puts the total at x 104 and the word at x 152.
  DrawText(128 - 6 * Length, 72, true, NormalColour, Format(Prime ? "%6lld" : "%8lld", Total()));
  DrawText(176 - 6 * Length, 72, true, LabelColour, Currency);
  DrawCell(0, true);
}

void TLcfShopItemNumberWindow::Update() {
  TLcfWindow::Update();
  // The quantity changes only while the window is open and idle and holds an item. ItemId 0 after
  // a deal stops input.
  if (!IsOpenIdle() || ItemId == 0) return;
  const uint32_t Bits = RepeatBits();
  auto Bit = [Bits](int Input) { return Bits & 1u << Input ? 1 : 0; };
  // Right and left step by 1, up and down by 10, read from the repeat bits so that held keys
  // repeat. With quantity 5 and Maximum 12, up gives 15, clamped to 12; down gives -5, clamped to
  // 1.
  const int32_t Wanted =
      Quantity + Bit(InputRight) - Bit(InputLeft) + 10 * Bit(InputUp) - 10 * Bit(InputDown);
  const int32_t Next = std::max(1, std::min(Maximum, Wanted));
  // A press that clamps back to the same value plays no sound and redraws nothing.
  if (Next == Quantity) return;
  Quantity = Next;
  PlaySystemSound(TSystemSound::Cursor);
  Refresh();
}

// ---- scene

TLcfShopScene::TLcfShopScene() : FBuyList(FGoods) {}

void TLcfShopScene::Prepare(std::vector<int32_t> Goods, int32_t MessageSet, TShopMode Mode,
                            TLcfgBranchResult Result) {
  FGoods = std::move(Goods);
  // Message sets outside 0 to 2 fall back to 0.
  FMessageSet = MessageSet >= 0 && MessageSet <= 2 ? MessageSet : 0;
  FMode = Mode;
  FResult = Result;
}

void TLcfShopScene::Reset() {
  TLcfScene::Reset();
  for (TLcfWindow* W :
       {&FGoodsArea, &FMessage, static_cast<TLcfWindow*>(&FHelp), static_cast<TLcfWindow*>(&FBuyList),
        static_cast<TLcfWindow*>(&FSellList), static_cast<TLcfWindow*>(&FNumber), &FParty, &FHeld,
        static_cast<TLcfWindow*>(&FGold)})
    W->Hide();
  FStarted = false;
  FState = Commands;
  // With ItemId 0 the quantity window ignores input. FInfoItem at -1 matches no cursor item, since
  // those are ids or 0, so the first list update always shows the item information.
  FNumber.ItemId = 0;
  FInfoItem = -1;
}

const std::string& TLcfShopScene::Text(int Number) const {
  // Shop text numbers 1 to 11 map to indices 0 to 10 of the set.
  return LcfVocabulary->ShopTexts(FMessageSet).Texts[size_t(Number - 1)];
}

std::string TLcfShopScene::Cut(const std::string& Text, size_t Limit) {
  size_t End = 0;
  while (End < Text.size()) {
    // A lead byte counts as two bytes when another byte follows it; a lead byte at the very end
    // counts as one.
    const size_t Length = platform::IsLeadByte(uint8_t(Text[End])) && End + 1 < Text.size() ? 2 : 1;
    // Stops before the character that would pass Limit. With Limit 5, two single bytes and then
    // two double-byte characters keep 4 bytes.
    if (End + Length > Limit) break;
    End += Length;
  }
  return Text.substr(0, End);
}

void TLcfShopScene::SetMessage(int Number) {
  FMessage.Refresh();
  FMessage.DrawText(FTextX, 8, true, NormalColour, Cut(Text(Number), FTextLimit));
}

void TLcfShopScene::Start() {
  Screen().Clear();
  FGoodsArea.SetUp(0, 32, 320, 128, false);
  FMessage.SetUp(0, 160, 320, 80, false);
  FHelp.SetUp(0, 0, 320, 32, false);
  FBuyList.SetUp(0, 32, 184, 128, false);
  FSellList.Columns = 2;
  FSellList.SetUp(0, 32, 320, 128, false);
  FNumber.SetUp(0, 32, 184, 128, false);
  FNumber.LeftMargin = 158, FNumber.TopMargin = 40, FNumber.CursorWidth = 12, FNumber.ItemCount = 1;
  FNumber.SetActive(true);
  FParty.SetUp(184, 32, 136, 48, false);
  FHeld.SetUp(184, 80, 136, 48, false);
  FGold.SetUpAndRefresh(184, 128, 136, 32, false);
  const bool Face = FaceShown();
  // With a face on the left the text starts at x 80, clear of the face, and each line is limited
  // to 38 bytes instead of 50.
  FTextX = Face && LcfgSystem->FaceOnRight == 0 ? 80 : 8;
  FTextLimit = Face ? 38 : 50;
  FStarted = true;
  switch (FMode) {
    case TShopMode::BuyOnly:
      ShowBuyList();
      break;
    case TShopMode::SellOnly:
      ShowSellList();
      break;
    default:
      ShowCommands(true);
      break;
  }
  // The result is 1 on opening, and Buy and Sell write 0. It stays 1 when the shop is left without
  // a deal.
  FResult.Write(1);
  // Each member's charset sheet is acquired here so that DrawParty's IndexOf finds it.
  TLcfCharSetGraphic& Sprites = LcfgMap->CharSetGraphic();
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I); M && !M->GetCharsetFile().empty())
      Sprites.Acquire(M->GetCharsetFile());
  FadeIn(20);
}

void TLcfShopScene::Leave() {
  // Fades out, then presents a cleared screen. Reset clears the started flag, so the next visit
  // builds the scene again through Start before the map is requested.
  FadeOut(20);
  Screen().Clear();
  Display().Present();
  Reset();
  LcfgSystem->SetScene(TSceneId::Map);
}

void TLcfShopScene::ShowCommands(bool First) {
  FState = Commands;
  FHelp.SetText("");
  FMessage.Refresh();
  // The first greeting shows on opening; the other shows on coming back from a list.
  FMessage.DrawText(FTextX, 8, true, NormalColour, Cut(Text(First ? Greeting : GreetingAgain), FTextLimit));
  int Y = 24;
  for (int Word : {BuyWord, SellWord, LeaveWord}) {
    FMessage.DrawText(FTextX, Y, true, NormalColour, Cut("  " + Text(Word), FTextLimit));
    Y += 16;
  }
  // The cursor covers the three command lines from y 24 on, beside the text.
  FMessage.LeftMargin = FTextX + 6;
  FMessage.CursorWidth = FaceShown() ? 220 : 292;
  FMessage.TopMargin = 24;
  FMessage.ItemCount = 3;
  FMessage.SetActive(true);
}

void TLcfShopScene::ShowItemInfo(int32_t Item) {
  FInfoItem = Item;
  const TLcfItemItem* Record = ItemOf(Item);
  FHelp.SetText(Record ? Record->Description : std::string());
  FHeld.Refresh();
  FHeld.DrawText(8, 8, true, LabelColour, Term(PossessionWord));
  FHeld.DrawText(8, 24, true, LabelColour, Term(EquippedWord));
  // Item 0, the empty row, shows 0 held and 0 equipped.
  const int32_t Equipped = Item != 0 ? LcfgPartyInfo->EquippedCount(Item) : 0;
  FHeld.DrawText(116, 8, true, NormalColour, Format("%2lld", Item != 0 ? Held(Item) : 0));
  FHeld.DrawText(116, 24, true, NormalColour, Format("%2lld", Equipped));
}

void TLcfShopScene::ShowBuyList() {
  FState = BuyList;
  SetMessage(BuyPrompt);
  FBuyList.Refresh();
  ShowItemInfo(FBuyList.CurrentItem());
}

void TLcfShopScene::ShowBuyNumber() {
  FState = BuyNumber;
  SetMessage(BuyQuantityPrompt);
  const int32_t Item = FBuyList.CurrentItem();
  const int32_t Price = PriceOf(Item);
  FNumber.Selling = false;
  FNumber.ItemId = Item;
  FNumber.Quantity = 1;
  // What the gold buys, capped by the room left. With 100 gold and a price of 30 the limit is 3,
  // unless fewer than 3 more fit. A price below 1 is never divided by, and only the room limits
  // then.
  FNumber.Maximum = std::min(Price < 1 ? TLcfgPartyInfo::MaxItemCount : Gold() / Price,
                             TLcfgPartyInfo::MaxItemCount - Held(Item));
  FNumber.Refresh();
}

void TLcfShopScene::Buy() {
  // The total is capped at INT32_MAX before it narrows to 32 bits.
  LcfgPartyInfo->LoseGold(int32_t(std::min<int64_t>(FNumber.Total(), INT32_MAX)));
  LcfgPartyInfo->AddItem(FNumber.ItemId, FNumber.Quantity);
  FState = Bought;
  SetMessage(BuyThanks);
  FGold.Refresh();
  ShowItemInfo(FNumber.ItemId);
  FBuyList.Refresh();
  FResult.Write(0);
  // Cleared only after ShowItemInfo has used the id. The quantity window then takes no input, and
  // its Refresh returns early, leaving the deal on view through the thanks.
  FNumber.ItemId = 0;
  FNumber.Refresh();
  FTimer = ThanksFrames;
}

void TLcfShopScene::ShowSellList() {
  FState = SellList;
  SetMessage(SellPrompt);
  FSellList.Refresh();
  ShowItemInfo(FSellList.CurrentItem());
}

void TLcfShopScene::ShowSellNumber() {
  FState = SellNumber;
  SetMessage(SellQuantityPrompt);
  const int32_t Item = FSellList.CurrentItem();
  FNumber.Selling = true;
  FNumber.ItemId = Item;
  FNumber.Quantity = 1;
  FNumber.Maximum = Held(Item);
  FNumber.Refresh();
  // Kept for Draw, which shows the party for this item during the sell quantity and the thanks.
  FSoldItem = Item;
}

void TLcfShopScene::Sell() {
  // The takings are capped at MaxGold before they narrow to 32 bits.
  LcfgPartyInfo->GainGold(int32_t(std::min<int64_t>(FNumber.Total(), TLcfgPartyInfo::MaxGold)));
  LcfgPartyInfo->RemoveItem(FNumber.ItemId, FNumber.Quantity);
  FState = Sold;
  SetMessage(SellThanks);
  FGold.Refresh();
  FResult.Write(0);
  ShowItemInfo(FNumber.ItemId);
  FSellList.Refresh();
  FNumber.ItemId = 0;
  FNumber.Refresh();
  FTimer = ThanksFrames;
}

void TLcfShopScene::Update() {
  if (!FStarted) Start();
  // Both presses are read once, before the state's window updates.
  const bool Decision = Pressed(InputDecision), Cancel = Pressed(InputCancel);
  switch (FState) {
    case Commands:
      FMessage.Update();
      if (Decision) {
        Play(TSystemSound::Decision);
        if (FMessage.CursorIndex == 0)
          ShowBuyList();
        else if (FMessage.CursorIndex == 1)
          ShowSellList();
        else
          Leave();
      } else if (Cancel) {
        Play(TSystemSound::Cancel);
        Leave();
      }
      break;
    case BuyList: {
      FBuyList.Update();
      const int32_t Item = FBuyList.CurrentItem();
      // The item information is redrawn only when the cursor lands on a different item.
      if (Item != FInfoItem) ShowItemInfo(Item);
      if (Decision) {
        // The buzzer sounds for an empty row, an item the party cannot afford one of, or an item
        // already at the most it may count.
        if (ItemOf(Item) && Gold() >= PriceOf(Item) && Held(Item) < TLcfgPartyInfo::MaxItemCount) {
          Play(TSystemSound::Decision);
          ShowBuyNumber();
        } else {
          Play(TSystemSound::Buzzer);
        }
      } else if (Cancel) {
        Play(TSystemSound::Cancel);
        if (FMode == TShopMode::BuyOnly)
          Leave();
        else
          ShowCommands(false);
      }
      break;
    }
    case BuyNumber:
      FNumber.Update();
      if (Decision) {
        Play(TSystemSound::Decision);
        Buy();
      } else if (Cancel) {
        Play(TSystemSound::Cancel);
        ShowBuyList();
      }
      break;
    case SellList: {
      FSellList.Update();
      const int32_t Item = FSellList.CurrentItem();
      if (Item != FInfoItem) ShowItemInfo(Item);
      if (Decision) {
        // Only what fetches money can be sold.
        if (ItemOf(Item) && PriceOf(Item) > 0) {
          Play(TSystemSound::Decision);
          ShowSellNumber();
        } else {
          Play(TSystemSound::Buzzer);
        }
      } else if (Cancel) {
        Play(TSystemSound::Cancel);
        if (FMode == TShopMode::SellOnly)
          Leave();
        else
          ShowCommands(false);
      }
      break;
    }
    case SellNumber:
      FNumber.Update();
      if (Decision) {
        Play(TSystemSound::Decision);
        Sell();
      } else if (Cancel) {
        Play(TSystemSound::Cancel);
        ShowSellList();
      }
      break;
    case Bought:
      // After ThanksFrames frames the list returns.
      if (--FTimer <= 0) ShowBuyList();
      break;
    case Sold:
      if (--FTimer <= 0) ShowSellList();
      break;
  }
}

// ---- drawing

void TLcfShopScene::Draw() {
  // Nothing is drawn before Start has set up the windows.
  if (!FStarted) return;
  FHelp.Draw();
  if (FState == Commands) {
    FGoodsArea.Draw();
    FMessage.Draw();
  } else {
    FMessage.Draw();
    if (FState == BuyList)
      FBuyList.Draw();
    else if (FState == SellList)
      FSellList.Draw();
    else
      FNumber.Draw();
    // The sell list is 320 pixels wide and covers the party, count and gold windows, so these are
    // drawn only outside it.
    if (FState != SellList) {
      FParty.Draw();
      FHeld.Draw();
      FGold.Draw();
      // The sell quantity and its thanks use the item being sold; every other state uses the buy
      // list's cursor item.
      DrawParty(FState == SellNumber || FState == Sold ? FSoldItem : FBuyList.CurrentItem());
    }
  }
  if (FaceShown())
    Screen().DrawSheet(LcfgSystem->FaceOnRight != 0 ? 256 : 16, 176, {0, 0, 48, 48}, LcfgSystem->FaceSheet());
}

bool TLcfShopScene::MemberMayUse(const TLcfgPlayerItem& Member, int32_t Item) {
  const TLcfItemItem* Record = ItemOf(Item);
  if (!Record) return false;
  // The older shop asks the actor alone, whatever the database says of classes.
  if (!(PrimeRules() ? Record->ActorMayUse(Member.Id()) : Member.MayUse(*Record))) return false;
  // Even an item the member may use is refused when it is a shield and the member has two weapons.
  return !(Record->Type() == TItemType::Shield && Member.IsTwoWeapon());
}

TLcfShopScene::TMark TLcfShopScene::EquipMark(TLcfgPlayerItem& Member, int32_t Item) {
  const TLcfItemItem* Record = ItemOf(Item);
  // Only the item types from Weapon through Accessory get a mark; this relies on the order of
  // TItemType.
  if (!Record || Record->Type() < TItemType::Weapon || Record->Type() > TItemType::Accessory) return NoMark;
  if (Member.IsEquipped(Item)) return Equipped;
  // Tried on in place and taken off again verbatim: the two-handed rule of the equipment
  // setter could drop the other hand's item.
  const auto Saved = Member.Equipment;
  const int32_t Before = ParameterSum(Member);
  auto TryIn = [&](size_t Slot) {
    Member.Equipment[Slot] = uint16_t(Item);
    const int32_t After = ParameterSum(Member);
    Member.Equipment = Saved;
    return After;
  };
  const int32_t After = TryIn(size_t(Record->EquipSlot()));
  // With a sum of 40 before and 45 with the item on, the mark is Better.
  TMark Mark = After > Before ? Better : After < Before ? Worse : Same;
  // A member with two weapons also tries a weapon in slot 1; a gain there makes the mark Better
  // even if the first slot came out worse.
  if (Record->Type() == TItemType::Weapon && Member.IsTwoWeapon() && TryIn(1) > Before) Mark = Better;
  return Mark;
}

void TLcfShopScene::DrawParty(int32_t Item) {
  TLcfCharSetGraphic& Sprites = LcfgMap->CharSetGraphic();
  TLcfSystemGraphic& Graphic = LcfgSystem->SystemGraphic();
  const int32_t Frames = LcfgSystem->FrameCounter;
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
    TLcfgPlayerItem* Member = LcfgPartyInfo->GetMember(I);
    if (!Member) continue;
    // Item 0, the empty row, leaves the whole party ungreyed.
    const bool May = Item == 0 || MemberMayUse(*Member, Item);
    Sprites.SetGrey(!May);
    const int Sheet = Sprites.IndexOf(Member->GetCharsetFile());
    if (Sheet >= 0)
      Sprites.Draw(Screen(), 200 + 32 * I, 0, May ? Frames / 12 % 4 : 1, int(TDirection::Down),
                   Member->GetCharsetIndex(), Sheet, 68);
    const TMark Mark = May && Item != 0 ? EquipMark(*Member, Item) : NoMark;
    // The mark's icon animates, changing every 8 frames.
    if (Mark != NoMark) Graphic.DrawSmallIcon(208 + 32 * I, 60, Frames / 8 % 4, Mark);
  }
  // Grey is switched off again so later charset drawing is not greyed.
  Sprites.SetGrey(false);
}
