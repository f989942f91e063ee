// The shop: buying and selling with quantities, the limits of gold and counts, the result
// reported, the thanks, and the equipment marks of the party.
#include "scenes/GameShopScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Scripter.h"
#include "media/GR_System.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/SoundLog.h"
#include "tests/scenes/WindowRig.h"

using namespace windowtest;
namespace vk = platform::vk;

namespace {

// Sound ids as the sound log records them, used in each case's expected sound list.
constexpr int Cursor = 0, Decision = 1, Cancel = 2, Buzzer = 3;
// Item id of the potion most cases trade.
constexpr int32_t Ware = 1;

// A branch result byte of an interpreter's frame, 99 until written.
struct TResultByte {
  // A scripter with one frame over an empty script list; the shop writes to that frame's branch
  // result 0 through Handle.
  TLcfgScripter S;
  TResultByte() {
    S.PushFrame(0, TLcfEventScriptList());
    // 99 differs from the 0 and 1 the tests expect, so any write by the shop shows.
    S.TopFrame()->BranchResult(0) = 99;
  }
  TLcfgBranchResult Handle() { return TLcfgBranchResult(S, *S.TopFrame(), 0); }
  // Reads branch result 0 of the top frame back.
  int Value() const { return S.TopFrame()->BranchResults[0]; }
};

class ShopSceneTest : public WindowTest {
 protected:
  void SetUp() override {
    // Every test starts with the shop as the scene, Ware priced 10, and member 1 alone in the
    // party.
    WindowTest::SetUp();
    Sounds = std::make_unique<scenetest::TSoundLog>();
    System->SetScene(TSceneId::Shop);
    Item(Ware, "Potion", 0, 10);
    while (LcfgPartyInfo->MemberCount() > 0) LcfgPartyInfo->RemoveMember(LcfgPartyInfo->MemberId(0));
    LcfgPartyInfo->AddMember(1);
  }
  void TearDown() override {
    Sounds.reset();
    WindowTest::TearDown();
  }
  // Creates or reuses the database item and sets its name, type and price; returns it so callers
  // can set more.
  static TLcfItemItem& Item(int32_t Id, const char* Name, uint8_t Type, int32_t Price) {
    TLcfItemItem& I = *LcfItem->FindOrCreate(Id);
    I.Name = Name, I.ItemType = Type, I.Price = Price;
    return I;
  }
  static void Hold(int32_t Id, int32_t N) {
    // Clears what is held before adding N, so N becomes the count held.
    LcfgPartyInfo->RemoveItem(Id, 99);
    LcfgPartyInfo->AddItem(Id, N);
  }
  void Start(int32_t Mode, std::vector<int32_t> Goods = {Ware}) {
    // Prepares the shop with goods, 0, mode and the result handle. One frame then starts it, which
    // the ASSERT requires.
    Scene.Prepare(std::move(Goods), 0, Mode, Result.Handle());
    Input();
    Scene.Update();
    ASSERT_TRUE(Scene.Started());
    // Sounds from opening are dropped, so a case's sound list covers only its own keys.
    scenetest::TSoundLog::Take();
  }
  // Runs one frame with Vk as input, or 0 for none.
  void Step(int Vk = 0) {
    Input(Vk);
    Scene.Update();
  }

  std::unique_ptr<scenetest::TSoundLog> Sounds;
  TResultByte Result;
  // Declared after Result, so the scene is destroyed before the scripter its handle points into.
  TLcfShopScene Scene;
};

TEST_F(ShopSceneTest, BuyingAndSelling) {
  using S = TLcfShopScene;
  const int R = vk::Return, E = vk::Escape, U = vk::Up, D = vk::Down, L = vk::Left, Rt = vk::Right;
  struct TCase {
    const char* Name;
    int Mode;
    int32_t Price, Gold, Held;
    std::vector<int> Keys;
    int State;
    int32_t GoldAfter, HeldAfter;
    int Result;
    std::vector<int> Sounds;
  };
  // Ten Ups between two Returns. TenMoves expects a cursor sound for each Up, since each changes
  // the quantity. With price 0 and 5 held, the quantity goes 1, 11, …, 91, then stops at 94 = 99 −
  // 5. In the gold-cap sale, it goes 1, 11, …, 91, then 99 held.
  const std::vector<int> Ups(10, U);
  std::vector<int> BuyAllFree = {R};
  BuyAllFree.insert(BuyAllFree.end(), Ups.begin(), Ups.end());
  BuyAllFree.push_back(R);
  std::vector<int> SellAll = {R};
  SellAll.insert(SellAll.end(), Ups.begin(), Ups.end());
  SellAll.push_back(R);
  const std::vector<int> TenCursors(10, Cursor);
  std::vector<int> TenMoves = {Decision};
  TenMoves.insert(TenMoves.end(), TenCursors.begin(), TenCursors.end());
  TenMoves.push_back(Decision);

  // Per case: mode, price, gold, held, keys, then state, gold, held, result byte and sounds
  // expected. In "down takes ten", the quantity goes 1, 11, 21, 11, then 10 by Left, then Down
  // stops at 1. One potion at 1 leaves 49 gold of 50. A sale pays half the price rounded down: two
  // at 7 pay 3 each, 6 in all.
  const TCase Cases[] = {
      {"buy one", 1, 10, 100, 0, {R, R}, S::Bought, 90, 1, 0, {Decision, Decision}},
      {"up adds ten up to what the gold pays",
       1,
       10,
       100,
       0,
       {R, U, U, R},
       S::Bought,
       0,
       10,
       0,
       {Decision, Cursor, Decision}},
      {"down takes ten, at least one",
       1,
       1,
       50,
       0,
       {R, U, U, D, L, D, R},
       S::Bought,
       49,
       1,
       0,
       {Decision, Cursor, Cursor, Cursor, Cursor, Cursor, Decision}},
      {"98 held: at most one", 1, 1, 100, 98, {R, U, Rt, R}, S::Bought, 99, 99, 0, {Decision, Decision}},
      {"99 held: buzzer", 1, 1, 100, 99, {R}, S::BuyList, 100, 99, 1, {Buzzer}},
      {"price 0: up to 99 - held", 0 + 1, 0, 0, 5, BuyAllFree, S::Bought, 0, 99, 0, TenMoves},
      {"a negative price costs nothing", 1, -5, 10, 0, {R, R}, S::Bought, 10, 1, 0, {Decision, Decision}},
      {"too little gold: buzzer", 1, 10, 9, 0, {R}, S::BuyList, 9, 0, 1, {Buzzer}},
      {"cancel the quantity", 1, 10, 100, 0, {R, E}, S::BuyList, 100, 0, 1, {Decision, Cancel}},
      {"a sale pays half the price", 2, 7, 0, 3, {R, Rt, R}, S::Sold, 6, 1, 0, {Decision, Cursor, Decision}},
      {"at most what is held", 2, 7, 0, 3, {R, U, R}, S::Sold, 9, 0, 0, {Decision, Cursor, Decision}},
      {"price 0 is not sold", 2, 0, 0, 3, {R}, S::SellList, 0, 3, 1, {Buzzer}},
      {"a negative price is not sold", 2, -10, 50, 3, {R}, S::SellList, 50, 3, 1, {Buzzer}},
      {"the empty inventory", 2, 7, 0, 0, {R}, S::SellList, 0, 0, 1, {Buzzer}},
      {"sales stop at the gold cap", 2, 100000000, 999000, 99, SellAll, S::Sold, 999999, 0, 0, TenMoves},
      {"sell through the commands",
       0,
       7,
       0,
       3,
       {D, R, R, R},
       S::Sold,
       3,
       2,
       0,
       {Cursor, Decision, Decision, Decision}},
      {"cancel the sell list", 0, 7, 0, 3, {D, R, E}, S::Commands, 0, 3, 1, {Cursor, Decision, Cancel}},
      {"a mode out of range buys and sells",
       9,
       10,
       100,
       0,
       {R, R, R},
       S::Bought,
       90,
       1,
       0,
       {Decision, Decision, Decision}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case sets its price; it is restored to 10 after the case.
    TLcfItemItem& Potion = Item(Ware, "Potion", 0, C.Price);
    LcfgPartyInfo->Gold = C.Gold;
    Hold(Ware, C.Held);
    // Reset to 99 so only this case's writes show.
    Result.S.TopFrame()->BranchResult(0) = 99;
    Start(C.Mode);
    // Starting the shop writes 1 before any key.
    EXPECT_EQ(Result.Value(), 1) << "nothing traded yet";
    for (int K : C.Keys) Step(K);
    EXPECT_EQ(Scene.State(), C.State);
    EXPECT_EQ(LcfgPartyInfo->Gold, C.GoldAfter);
    EXPECT_EQ(LcfgPartyInfo->ItemCount(Ware), C.HeldAfter);
    // 0 after a trade, 1 when none happened.
    EXPECT_EQ(Result.Value(), C.Result);
    EXPECT_EQ(scenetest::TSoundLog::Take(), C.Sounds);
    EXPECT_GE(Scene.InventoryList().CursorIndex, 0);
    EXPECT_GE(Scene.InventoryList().ItemCount, 1) << "one row even when empty";
    // The scene is reset so the next case starts afresh.
    Scene.Reset();
    Potion.Price = 10;
  }
}

TEST_F(ShopSceneTest, ThanksStayThirtyFramesOverTheDealAndCancelLeavesBuyOnly) {
  LcfgPartyInfo->Gold = 100;
  Hold(Ware, 0);
  Start(TLcfShopScene::BuyOnly);
  Step(vk::Return);
  // The number window's pixels while the quantity is being chosen.
  const std::vector<uint8_t> Deal = PixelsOf(Scene.NumberWindow().Surface());
  Step(vk::Return);
  ASSERT_EQ(Scene.State(), TLcfShopScene::Bought);
  // After the purchase the window's item is cleared, yet its surface keeps showing the deal.
  EXPECT_EQ(Scene.NumberWindow().ItemId, 0);
  EXPECT_EQ(PixelsOf(Scene.NumberWindow().Surface()), Deal) << "the deal stays shown through the thanks";
  // Guards against the deal being just the bare window frame.
  EXPECT_NE(Deal, PixelsOf(Scene.NumberWindow().FrameSheet()));
  int Frames = 0;
  // Counts frames spent in Bought, capped at 100 so a stuck state still ends the loop.
  while (Scene.State() == TLcfShopScene::Bought && Frames < 100) {
    Step();
    ++Frames;
  }
  EXPECT_EQ(Frames, TLcfShopScene::ThanksFrames);
  EXPECT_EQ(Scene.State(), TLcfShopScene::BuyList);
  scenetest::TSoundLog::Take();
  // Escape at the goods of a buy-only shop closes it: cancel sound, scene stopped, map current.
  Step(vk::Escape);
  EXPECT_EQ(scenetest::TSoundLog::Take(), std::vector<int>{Cancel});
  EXPECT_FALSE(Scene.Started());
  EXPECT_EQ(System->Scene(), TSceneId::Map);
}

TEST_F(ShopSceneTest, NoResultAskedForIsNoResultWritten) {
  LcfgPartyInfo->Gold = 100;
  // A default-made result handle is passed, and the trade still goes through: 100 − 10 = 90.
  Scene.Prepare({Ware}, 7, 1, TLcfgBranchResult());
  Input();
  Scene.Update();
  Step(vk::Return);
  Step(vk::Return);
  EXPECT_EQ(Scene.State(), TLcfShopScene::Bought);
  EXPECT_EQ(LcfgPartyInfo->Gold, 90);
}

// The count window beside the goods labels the count held with vocabulary term 92 and the count
// equipped with term 93, the terms set here by their numbers.
TEST_F(ShopSceneTest, TheCountWindowLabelsHeldAndEquippedByTheirTermNumbers) {
  LcfVocabulary->SetTerm(92, "Held");
  LcfVocabulary->SetTerm(93, "Worn");
  Hold(Ware, 3);
  Start(TLcfShopScene::BuyOnly);
  ASSERT_EQ(Scene.State(), TLcfShopScene::BuyList);
  const TAuroraSheet& Shown = Scene.CountWindow().Contents();
  // Draws Text at (X, Y) in Colour on a blank sheet of the same size, then compares a box 6 pixels
  // per character wide and 16 high. Pixels outside the box are not compared.
  const auto Has = [&](int X, int Y, int Colour, const std::string& Text) {
    TAuroraSheet Expected;
    Expected.SetSize(Shown.Width(), Shown.Height());
    System->SystemGraphic().DrawText(Expected, X, Colour, Text, Y);
    for (int Row = Y; Row < Y + 16; ++Row)
      for (int Col = X; Col < X + 6 * int(Text.size()); ++Col)
        if (Shown.ScanLine(Row)[Col] != Expected.ScanLine(Row)[Col]) return false;
    return true;
  };
  EXPECT_TRUE(Has(8, 8, 1, "Held"));
  EXPECT_TRUE(Has(8, 24, 1, "Worn"));
  // The count held, 3, is drawn two characters wide at x 116. Ware, of type 0, has nothing
  // equipped.
  EXPECT_TRUE(Has(116, 8, 0, " 3"));
  EXPECT_TRUE(Has(116, 24, 0, " 0"));
}

TEST_F(ShopSceneTest, TextsAreCutAtWholeCharacters) {
  const std::string Wide = "\x82\xa0";
  EXPECT_EQ(TLcfShopScene::Cut("abcdef", 4), "abcd");
  // "abc" + Wide is 5 bytes. A cut at 4 would split Wide, so the whole character is dropped.
  EXPECT_EQ(TLcfShopScene::Cut("abc" + Wide, 4), "abc") << "no half character";
  // Exactly 4 bytes, so Wide stays whole.
  EXPECT_EQ(TLcfShopScene::Cut("ab" + Wide, 4), "ab" + Wide);
  EXPECT_EQ(TLcfShopScene::Cut("", 4), "");
}

TEST_F(ShopSceneTest, EquipmentMarksLeaveTheEquipmentAsItWas) {
  using S = TLcfShopScene;
  // A type-1 item whose first bonus is its attack; WeaponSetting 1 marks two-handed weapons.
  auto Weapon = [](int32_t Id, int32_t Attack, bool TwoHanded = false) {
    TLcfItemItem& I = Item(Id, "Blade", 1, 10);
    I.Bonuses = {Attack, 0, 0, 0};
    I.WeaponSetting = TwoHanded ? 1 : 0;
  };
  // Attacks: 2 → 5, 3 → 10, 4 → 1, 5 → 20 two-handed, 7 → 5; item 6 is a shield with 4 defence.
  Weapon(2, 5);
  Weapon(3, 10);
  Weapon(4, 1);
  Weapon(5, 20, true);
  Weapon(7, 5);
  Item(6, "Shield", 2, 10).Bonuses = {0, 4, 0, 0};
  struct TCase {
    const char* Name;
    bool TwoWeapons;
    std::array<uint16_t, 5> Equipment;
    int32_t Item;
    S::TMark Mark;
    bool MayUse;
  };
  // Slot 0 holds the weapon, slot 1 the shield or second weapon. With two weapons, 2 (5) beats
  // slot 1's 4 (1) and is marked Better. The shield is marked Better yet not usable with two
  // weapons. The two-handed 5 (20) beats 2 (5) despite the shield beside it.
  const TCase Cases[] = {
      {"equipped", false, {2, 0, 0, 0, 0}, 2, S::Equipped, true},
      {"better", false, {2, 0, 0, 0, 0}, 3, S::Better, true},
      {"worse", false, {2, 0, 0, 0, 0}, 4, S::Worse, true},
      {"equal", false, {2, 0, 0, 0, 0}, 7, S::Same, true},
      {"equipped in another slot", false, {3, 6, 0, 0, 0}, 6, S::Equipped, true},
      {"not equipment", false, {2, 0, 0, 0, 0}, Ware, S::NoMark, true},
      {"better in the second hand", true, {3, 4, 0, 0, 0}, 2, S::Better, true},
      {"worse in both hands", true, {3, 3, 0, 0, 0}, 4, S::Worse, true},
      {"a shield with two weapons", true, {3, 4, 0, 0, 0}, 6, S::Better, false},
      {"a two-handed weapon beside a shield", false, {2, 6, 0, 0, 0}, 5, S::Better, true},
  };
  TLcfgPlayerItem& Member = *LcfgPlayer->Find(1);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Flags[0] gives the member two weapons.
    Member.Flags[0] = C.TwoWeapons;
    Member.Equipment = C.Equipment;
    EXPECT_EQ(S::MemberMayUse(Member, C.Item), C.MayUse);
    EXPECT_EQ(S::EquipMark(Member, C.Item), C.Mark);
    // Neither query may leave the slots changed.
    EXPECT_EQ(Member.Equipment, C.Equipment);
  }
  // Drawing the party tries the item on each member and keeps every slot.
  Member.Equipment = {5, 6, 0, 0, 0};
  // Drawing with goods {3} tries weapon 3 on the member wearing the two-handed 5 and shield 6.
  Start(TLcfShopScene::BuyOnly, {3});
  Scene.Draw();
  EXPECT_EQ(Member.Equipment, (std::array<uint16_t, 5>{5, 6, 0, 0, 0}));
}

}  // namespace

namespace {

// The older shop: "x " before the quantity, six-digit totals, and the actor alone decides who
// may take an item.
TEST_F(ShopSceneTest, OlderShopFieldsAndWhoMayTakeAnItem) {
  // The Prime edition is set for this test.
  EditionGuard Prime(TEdition::Prime);
  LcfVocabulary->SetTerm(95, "G");
  Item(Ware, "Potion", 0, 1500);
  LcfgPartyInfo->Gold = 100000;
  Start(TLcfShopScene::BuyOnly);
  Step(vk::Return);
  Step(vk::Up);
  TLcfShopItemNumberWindow& N = Scene.NumberWindow();
  // Up from 1 gives 11; 11 × 1500 = 16500, within the 100000 gold.
  ASSERT_EQ(N.Quantity, 11);
  auto Has = [&](int X, int Y, const std::string& Text) {
    TAuroraSheet Expected;
    Expected.SetSize(N.Contents().Width(), N.Contents().Height());
    System->SystemGraphic().DrawText(Expected, X, 0, Text, Y);
    for (int Row = Y; Row < Y + 16; ++Row)
      for (int Col = X; Col < X + 6 * int(Text.size()); ++Col)
        if (N.Contents().ScanLine(Row)[Col] != Expected.ScanLine(Row)[Col]) return false;
    return true;
  };
  EXPECT_TRUE(Has(140, 40, "x "));
  EXPECT_TRUE(Has(158, 40, "11"));
  // The total is drawn as six characters, " 16500", starting one character left of x 128.
  EXPECT_TRUE(Has(128 - 6, 72, " 16500"));

  // By the actor's flag even when the database asks for classes; a shield never for two weapons.
  LcfSystem->EquipByClass = 1;
  TLcfItemItem& Shield = Item(6, "Shield", 2, 10);
  Shield.ActorFlags.Values = {1};
  Shield.ClassFlags.Values = {0};
  TLcfgPlayerItem& Member = *LcfgPlayer->Find(1);
  // The member's own Flags[0] is not what is read here; the database actor's Traits[0] is.
  LcfPlayer->Find(1)->Traits[0] = false;
  EXPECT_TRUE(TLcfShopScene::MemberMayUse(Member, 6));
  LcfPlayer->Find(1)->Traits[0] = true;  // two weapons, read from the database actor
  EXPECT_FALSE(TLcfShopScene::MemberMayUse(Member, 6));

  // The same flag has a weapon tried in the second hand too.
  for (const auto& [Id, Attack] : {std::pair{2, 5}, {3, 10}, {4, 1}})
    Item(Id, "Blade", 1, 10).Bonuses = {Attack, 0, 0, 0};
  // With the member flag off, only the database trait can bring in the second hand.
  Member.Flags[0] = false;
  Member.Equipment = {3, 4, 0, 0, 0};
  // With the trait on, 2 (5) is compared with slot 1's 4 (1) and marked Better.
  EXPECT_EQ(TLcfShopScene::EquipMark(Member, 2), TLcfShopScene::Better);
  LcfPlayer->Find(1)->Traits[0] = false;
  // With the trait off, 2 (5) is compared with 3 (10) alone and marked Worse.
  EXPECT_EQ(TLcfShopScene::EquipMark(Member, 2), TLcfShopScene::Worse);
}

}  // namespace
