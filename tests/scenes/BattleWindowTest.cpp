// The battle windows over a scripted host: their places by layout and window size, what the
// status, command, enemy and message windows show, the gauges and cursors on the screen, the
// status window's member cursor, and the command decisions and choices down to the queued actor.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_BattleContext.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"
#include "media/GR_System.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleWindows.h"
#include "scenes/GameMessageWindow.h"
#include "tests/scenes/SoundLog.h"
#include "tests/scenes/WindowRig.h"

using namespace windowtest;
namespace vk = platform::vk;

namespace {

constexpr int Decision = 1, Cancel = 2, Buzzer = 3;

// The scene's side, recorded: what the windows asked of it, in order.
class TScriptedHost : public TLcfBattleWindowHost {
 public:
  // Phase is read and written by the windows; the cancel and cannot-act tests read FPhase back as
  // GaugesRunning after the command window hands control back.
  TBattlePhase Phase() const override { return FPhase; }
  void SetPhase(TBattlePhase P) override { FPhase = P; }
  // E is used directly as an index into the five-entry Queue, so the windows must pass 0 to 4.
  int GetInputQueueEntry(int E) const override { return Queue[size_t(E)]; }
  void SetInputQueueEntry(int E, int V) override { Queue[size_t(E)] = V; }
  int CurrentActorIndex() const override { return Current; }
  // Setting the actor both stores it and logs "Current N", while OpenCommandFor writes Current
  // directly, so only the window's own changes show up in Calls.
  void SetCurrentActor(int I) override {
    Current = I;
    Calls.push_back("Current " + std::to_string(I));
  }
  bool ActorMayEscape() const override { return MayEscape; }
  // The three values are logged as numbers joined by spaces; in the attack test, "Remember 3 2 1"
  // is kind 3, troop index 2 and actor id 1.
  void RememberLastCommand(TTargetKindByte Kind, int32_t Index, int32_t ActorId) override {
    Calls.push_back("Remember " + std::to_string(Kind) + " " + std::to_string(Index) + " " +
                    std::to_string(ActorId));
  }
  // These return references so the item window can store where its list was left; the item test
  // reads ItemCursor back after a choice.
  int& ItemListTopRow() override { return ItemTop; }
  int& ItemListCursor() override { return ItemCursor; }
  void SetTargetChoice(bool C) override { Choosing = C; }
  void OpenActorCommand(int I) override { Calls.push_back("Open " + std::to_string(I)); }
  void ShowActorCommandFor(int I) override { Calls.push_back("Show " + std::to_string(I)); }
  void QueueActor(int I) override { Calls.push_back("Queue " + std::to_string(I)); }
  void CloseCommandInput() override { Calls.push_back("Close"); }
  void UpdateActiveTime() override { ++ActiveTimeSteps; }
  // Runs one frame of a modal choice. It takes the next scripted key, passes it to OnFrame (which
  // the fixture points at Input), then updates the monster, ally, skill and item windows so the
  // active one reacts to it. The status, command and message windows are not updated here.
  void RunChoiceFrame() override {
    ++ChoiceFrames;
    // A script that runs out cancels, so a wrong loop ends.
    const int Key = Keys.empty() ? vk::Escape : Keys.front();
    if (!Keys.empty()) Keys.pop_front();
    OnFrame(Key);
    for (TLcfWindow* W : {static_cast<TLcfWindow*>(&Monster), static_cast<TLcfWindow*>(&Ally),
                          static_cast<TLcfWindow*>(&Skill), static_cast<TLcfWindow*>(&Item)})
      W->Update();
  }
  // Frame timing does nothing on this host, since frames are driven one by one from the script.
  void ResetFrameTiming() override {}

  TLcfBattleStatusWindow& StatusWindow() override { return Status; }
  TLcfWindow& PartyCommandWindow() override { return Party; }
  TLcfCommandWindow2& ActorCommandWindow() override { return Command; }
  TLcfSkillWindow& SkillWindow() override { return Skill; }
  TLcfItemWindow& ItemWindow() override { return Item; }
  TLcfBattleStatusWindow& AllyTargetWindow() override { return Ally; }
  TLcfBattleMonsterWindow& MonsterWindow() override { return Monster; }
  TLcfBattleMessageWindow& MessageWindow() override { return Message; }

  // Every test starts in command input; tests that expect a hand-back check for GaugesRunning.
  TBattlePhase FPhase = TBattlePhase::CommandInput;
  // Holds five input queue entries of party indices, with -1 meaning empty; OpenCommandFor places
  // the member whose commands are open in entry 0.
  std::array<int, 5> Queue{-1, -1, -1, -1, -1};
  int Current = -1;
  bool MayEscape = true;
  int ItemTop = 0, ItemCursor = 0;
  bool Choosing = false;
  std::vector<std::string> Calls;
  std::deque<int> Keys;
  int ChoiceFrames = 0;
  int ActiveTimeSteps = 0;
  // Receives each key RunChoiceFrame takes. The fixture replaces it so keys reach the input state,
  // and single tests wrap it to inspect the windows in the middle of a choice.
  std::function<void(int)> OnFrame = [](int) {};

  // Status and Ally are the same window type built on this host, told apart by the flag; the
  // member cursor test shows that only Status, built with true, advances the active time.
  TLcfBattleStatusWindow Status{*this, true};
  TLcfWindow Party;
  TLcfCommandWindow2 Command{*this};
  TLcfSkillWindow Skill;
  TLcfItemWindow Item;
  TLcfBattleStatusWindow Ally{*this, false};
  TLcfBattleMonsterWindow Monster;
  TLcfBattleMessageWindow Message;
};

// Prints one number into a 24-character buffer, which fits the patterns used here; for example,
// Format("%4d", 50) gives "  50", right-aligned in the way the status rows draw points.
std::string Format(const char* Pattern, int Value) {
  char Text[24];
  std::snprintf(Text, sizeof Text, Pattern, Value);
  return Text;
}

// Builds a battle database and party for each test: five commands, three conditions, four actors
// (three in the party) and a troop of Slime, Bat, Slime. Windows are tested through the scripted
// host.
class BattleWindowTest : public WindowTest {
 protected:
  // The order matters: System2 is written before the graphics load it, the context pointer is set
  // before any window reads it, and actors exist before ResetAll and before the party is built
  // from them.
  void SetUp() override {
    WindowTest::SetUp();
    // The log is created before anything can play, so SetUp's own sounds can be thrown away at its
    // end.
    Sounds = std::make_unique<scenetest::TSoundLog>();
    WriteSystem2();
    System->SystemGraphic().LoadGraphics("Sys", "Sys2", "");
    System->SetScene(TSceneId::Battle);
    // Windows reach the battle context through this global; TearDown clears it before Context is
    // destroyed along with the fixture.
    LcfgBattleContext = &Context;
    // Scripted choice keys go into the input state the same way CommandFrame's keys do.
    Host.OnFrame = [this](int Key) { Input(Key); };

    LcfVocabulary->SetTerm(119, "Row");
    LcfVocabulary->SetTerm(126, "Fine");
    LcfVocabulary->SetTerm(129, "HP");
    LcfVocabulary->SetTerm(130, "SP");
    // Defines battle commands with ids 1 to 5, where the number in each pair is the command kind.
    // An actor's BattleCommands {1,2,3,4,5} then give Attack, Magic, Guard, Items and Flee in rows
    // 0 to 4.
    const std::pair<const char*, int32_t> Commands[] = {
        {"Attack", 0}, {"Magic", 1}, {"Guard", 3}, {"Items", 4}, {"Flee", 5}};
    for (int32_t I = 0; I < 5; ++I) {
      TLcfBattleCMDItem* C = LcfBattle->Commands.FindOrCreate(I + 1);
      C->Name = Commands[I].first, C->Kind = Commands[I].second;
    }
    TLcfStatusItem* Poison = LcfStatus->FindOrCreate(1);
    Poison->Name = "Dead", Poison->Color = 2, Poison->Restriction = 1, Poison->Priority = 100;
    // Status 2 becomes Sleep with colour 7 and priority 30, and status 3 becomes Blind with colour
    // 8 and priority 35, so the enemy condition line lists Blind first.
    for (int32_t Id = 2; Id <= 3; ++Id) {
      TLcfStatusItem* S = LcfStatus->FindOrCreate(Id);
      S->Name = Id == 2 ? "Sleep" : "Blind", S->Color = 5 + Id,
      S->Priority = 20 + 5 * Id;  // close enough to be held together
    }
    const char* Names[] = {"Alex", "Bea", "Cid", "Dee"};
    for (int32_t Id = 1; Id <= 4; ++Id) {
      TLcfPlayerItem* A = LcfPlayer->FindOrCreate(Id);
      A->Name = Names[Id - 1];
      // The -1 slots end each actor's command list.
      A->BattleCommands = {1, 2, 3, 4, 5, -1, -1};
    }
    LcfgPlayer->ResetAll();
    for (int32_t Id = 1; Id <= 4; ++Id) {
      Actor(Id).Modifiers[0] = 400, Actor(Id).Modifiers[1] = 40;
      // The status test asserts that maximum HP is above four times 50, so an HP of 50 is never
      // drawn in the quarter colour.
      Actor(Id).Hp = 50;
    }
    // Alex, Bea and Cid become party indices 0 to 2; Dee joins only in the member cursor test.
    for (int32_t Id = 1; Id <= 3; ++Id) LcfgPartyInfo->AddMember(Id);

    for (int32_t Id = 1; Id <= 2; ++Id) {
      while (LcfMonster->Count() < Id) LcfMonster->Add();
      TLcfMonsterItem& E = *LcfMonster->Find(Id);
      E.Name = Id == 1 ? "Slime" : "Bat";
      E.Params = {30, 0, 10, 10, 10, 10};
    }
    LcfMonGroup->Add();
    // The troop holds Slime, Bat and Slime at troop indices 0, 1 and 2.
    for (int32_t Enemy : {1, 2, 1}) LcfMonGroup->Find(1)->Members.Add()->MonsterId = Enemy;
    LcfgMonster->SetupTroop(1);
    // Sounds made during SetUp are discarded, so a test's first TakeSounds holds only what that
    // test caused.
    Scenes::TakeSounds();
  }
  // Teardown runs in the reverse order of SetUp: the global context first, then the sound log,
  // then the base rig.
  void TearDown() override {
    LcfgBattleContext = nullptr;
    Sounds.reset();
    WindowTest::TearDown();
  }

  struct Scenes {
    static std::vector<int> TakeSounds() { return scenetest::TSoundLog::Take(); }
  };

  // A System2 image whose pixels are non-zero and unique to their place within 16-pixel cells.
  void WriteSystem2() {
    // The image is 160 by 96 at 8 bits. (X + 7Y) % 255 + 1 lies between 1 and 255, so no pixel is
    // 0; for example, (3, 2) gets 18. Each palette index maps to its own colour.
    TAuroraBitmap B;
    B.Reset(8, 160, 96);
    for (int I = 0; I < 256; ++I) B.Palette()[size_t(I)] = {uint8_t(I), 40, uint8_t(255 - I), 0};
    for (int Y = 0; Y < 96; ++Y)
      for (int X = 0; X < 160; ++X) B.ScanLine(Y)[X] = uint8_t((X + 7 * Y) % 255 + 1);
    Dir.Write("Game/System2/Sys2.png", WritePng(B));
  }

  // The lookup is dereferenced unchecked, so only ids 1 to 4 made in SetUp can be used.
  static TLcfgPlayerItem& Actor(int32_t Id) { return *LcfgPlayer->Find(Id); }
  // Small sets window size 1, which the placement cases show moves the bottom windows from y 160
  // to 172 and rows from 16 to 15 pixels.
  static void Layout(int L, bool Small = false) {
    LcfBattle->Layout = L;
    LcfBattle->WindowSize = Small ? 1 : 0;
  }

  // Texts at (X, Y) in their colours, as a window's contents of the given size hold them.
  struct Text {
    int X, Y, Colour;
    std::string S;
  };
  // Each Text is drawn through the system graphic onto a blank sheet of the window's contents
  // size, then every pixel is compared. Anything the window drew that is not listed fails too, and
  // ASSERT stops at the first differing pixel.
  void ExpectContents(TLcfWindow& W, const std::vector<Text>& Texts) {
    TAuroraSheet Expected;
    Expected.SetSize(W.Contents().Width(), W.Contents().Height());
    for (const Text& T : Texts) System->SystemGraphic().DrawText(Expected, T.X, T.Colour, T.S, T.Y);
    for (int Y = 0; Y < Expected.Height(); ++Y)
      for (int X = 0; X < Expected.Width(); ++X)
        ASSERT_EQ(W.Contents().ScanLine(Y)[X], Expected.ScanLine(Y)[X]) << "at " << X << "," << Y;
  }

  // The board's pixels of the rectangle, as drawn by Paint on a cleared board.
  std::vector<uint16_t> Region(const std::function<void()>& Paint, const platform::Rect& R) {
    // Clears the board, runs Paint, then copies rows Top to Bottom-1 and columns Left to Right-1.
    // Comparing two regions checks that a window drew exactly what the direct graphic calls draw
    // there.
    TAuroraBoard& Board = *Display->Board();
    Board.Clear();
    Paint();
    std::vector<uint16_t> P;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      P.insert(P.end(), Board.ScanLine(Y) + R.Left, Board.ScanLine(Y) + R.Right);
    return P;
  }

  // The actor command window open and active for party member Index, queued in entry 0.
  void OpenCommandFor(int Index) {
    // Queue entry 0 and the current actor are set without logging, so Calls holds only what the
    // window does afterwards; the layout uses the member's database id at (0, 160).
    Host.Queue[0] = Index;
    Host.Current = Index;
    Host.Command.LayOutActorCommand(LcfgPartyInfo->MemberId(Index), 0, 160);
    Host.Command.SetActive(true);
  }
  void CommandFrame(int Key = 0) {
    // One command window frame: the key goes into the input state and then the window updates; a
    // Key of 0 is a frame with no key.
    Input(Key);
    Host.Command.Update();
  }
  // The command window's cursor onto Row, then the decision.
  void DecideRow(int Row) {
    // For rows that open a choice, the host's RunChoiceFrame consumes Host.Keys inside this same
    // call.
    Host.Command.SetCursor(Row);
    CommandFrame(vk::Return);
  }

  std::unique_ptr<scenetest::TSoundLog> Sounds;
  TLcfgBattleContext Context;
  // Host is declared last, so it is destroyed before Context; TearDown has already cleared the
  // global pointer to Context by then.
  TScriptedHost Host;
};

// ---- places

TEST_F(BattleWindowTest, WindowsTakeTheirPlacesByLayoutAndWindowSize) {
  // Each rectangle is left, top, right, bottom, as the Place lambda builds it.
  struct Case {
    int Layout;
    bool Small;
    std::array<int, 4> Status, Monster;
    int RowTop, RowHeight, CursorTop;
    std::array<int, 4> Command;  // laid out for (244, 160)
  };
  // For example, in layout 0 at normal size, status spans x 104 to 320 and y 160 to 240 with the
  // monster list beside it at 0 to 104. Layouts 1 and 2 place the monster window at (0, 256), 32
  // wide and 80 high.
  const Case Cases[] = {
      {0, false, {104, 160, 320, 240}, {0, 160, 104, 240}, 8, 16, 8, {244, 160, 320, 240}},
      {1, false, {76, 160, 320, 240}, {0, 256, 32, 336}, 8, 16, 8, {244, 160, 320, 240}},
      {2, false, {76, 160, 320, 240}, {0, 256, 32, 336}, 8, 16, 8, {244, 160, 320, 240}},
      {0, true, {104, 172, 320, 240}, {0, 172, 104, 240}, 2, 15, 3, {244, 172, 320, 240}},
      {1, true, {76, 172, 320, 240}, {0, 256, 32, 336}, 2, 15, 3, {244, 172, 320, 240}},
      {2, true, {76, 172, 320, 240}, {0, 256, 32, 336}, 2, 15, 3, {244, 172, 320, 240}},
  };
  auto Place = [](const TLcfWindow& W) {
    return std::array<int, 4>{W.X(), W.Y(), W.X() + W.Width(), W.Y() + W.Height()};
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("layout " + std::to_string(C.Layout) + (C.Small ? " small" : ""));
    Layout(C.Layout, C.Small);
    Host.Status.SetUp();
    EXPECT_EQ(Place(Host.Status), C.Status);
    EXPECT_EQ(Host.Status.RowTop(), C.RowTop);
    EXPECT_EQ(Host.Status.RowHeightOf(), C.RowHeight);
    // Row 1's cursor rectangle starts one row below CursorTop: 8 + 16 = 24 at normal size and 3 +
    // 15 = 18 at small size. In small size the cursor starts one pixel below the text top of 2.
    EXPECT_EQ(Host.Status.ItemRect(1).Top, C.CursorTop + C.RowHeight);
    EXPECT_EQ(Host.Status.ItemCount, 3);
    EXPECT_EQ(Host.Status.VisibleRows, 3);
    Host.Monster.SetUp();
    EXPECT_EQ(Place(Host.Monster), C.Monster);
    EXPECT_EQ(Place(Host.Monster.Help()), (std::array<int, 4>{0, 0, 320, 32}));
    // The command window is always laid out at (244, 160), yet in small size it lands at y 172.
    Host.Command.LayOutActorCommand(1, 244, 160);
    EXPECT_EQ(Place(Host.Command), C.Command);
    Host.Message.SetUp();
    EXPECT_EQ(Place(Host.Message), (std::array<int, 4>{0, 0, 320, 32}));
  }
}

TEST_F(BattleWindowTest, ThePartyCommandsRowsKeepTheirTopWhileItsCursorKeepsTheWindows) {
  LcfVocabulary->SetTerm(101, "Fight");
  LcfVocabulary->SetTerm(102, "Auto");
  LcfVocabulary->SetTerm(103, "Escape");
  struct Case {
    bool Small, EscapeEnabled;
    std::array<int, 4> Place;
    int RowTop, RowHeight, CursorTop;
  };
  const Case Cases[] = {
      {false, true, {0, 160, 76, 240}, 8, 16, 8},
      {false, false, {0, 160, 76, 240}, 8, 16, 8},
      {true, true, {0, 172, 76, 240}, 2, 15, 3},
      {true, false, {0, 172, 76, 240}, 2, 15, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Small ? "small" : "normal") + (C.EscapeEnabled ? "" : ", no escape"));
    Layout(1, C.Small);
    TLcfPartyCommandWindow W;
    // After LayOut, the window is active at row 0 whether escape is enabled or not.
    W.LayOut(C.EscapeEnabled);
    EXPECT_EQ((std::array<int, 4>{W.X(), W.Y(), W.X() + W.Width(), W.Y() + W.Height()}), C.Place);
    EXPECT_EQ(W.ItemCount, 3);
    EXPECT_TRUE(W.Active);
    EXPECT_EQ(W.CursorIndex, 0);
    // Row k's cursor top is CursorTop + k * RowHeight; at small size that gives 3, 18 and 33.
    for (int Row = 0; Row < 3; ++Row) EXPECT_EQ(W.ItemRect(Row).Top, C.CursorTop + Row * C.RowHeight) << Row;
    const int T = C.RowTop, H = C.RowHeight;
    ExpectContents(
        W, {{8, T, 0, "Fight"}, {8, T + H, 0, "Auto"}, {8, T + 2 * H, C.EscapeEnabled ? 0 : 3, "Escape"}});
    // Greyed or not again, as the party command comes back after the gauges ran.
    W.SetEscapeEnabled(!C.EscapeEnabled);
    ExpectContents(
        W, {{8, T, 0, "Fight"}, {8, T + H, 0, "Auto"}, {8, T + 2 * H, C.EscapeEnabled ? 3 : 0, "Escape"}});
  }
}

// ---- contents

TEST_F(BattleWindowTest, StatusRowsShowNamesConditionsAndPointsInTheirColours) {
  // Alex: normal; Bea: HP at a quarter and SP at a quarter, asleep; Cid: HP 0.
  Actor(1).Hp = 50, Actor(1).Sp = 9;
  // With these settings, Bea's HP at a quarter takes colour 4, Cid's HP of 0 takes colour 5, and
  // Alex's 50 stays at colour 0.
  Actor(2).Hp = Actor(2).GetMaxHp() / 4, Actor(2).Sp = 0;
  Actor(2).AddState(2);
  Actor(3).Hp = 0;
  const int32_t Max = Actor(1).GetMaxHp();
  ASSERT_GT(Max, 50 * 4) << "the fixture's HP must stand above a quarter";
  struct Case {
    int Layout;
    bool Small;
  };
  for (const Case C : {Case{0, false}, Case{1, false}, Case{1, true}}) {
    SCOPED_TRACE("layout " + std::to_string(C.Layout) + (C.Small ? " small" : ""));
    Layout(C.Layout, C.Small);
    Host.Status.SetUp();
    // These are the row top and height found by the placement test for the same sizes.
    const int Top = C.Small ? 2 : 8, H = C.Small ? 15 : 16;
    std::vector<Text> Expected;
    const int HpColours[] = {0, 4, 5};
    const char* Conditions[] = {"Fine", "Sleep", "Fine"};
    const int ConditionColours[] = {0, 7, 0};
    for (int I = 0; I < 3; ++I) {
      TLcfgPlayerItem& A = Actor(I + 1);
      const int Y = Top + I * H;
      Expected.push_back({8, Y, 0, A.GetName()});
      Expected.push_back({84, Y, ConditionColours[I], Conditions[I]});
      // Layout 0 draws only the name, the condition and the HP digits at x 140.
      if (C.Layout == 0) {
        Expected.push_back({140, Y, HpColours[I], Format("%4d", A.Hp)});
        continue;
      }
      // SP takes colour 4 when it is at or below a quarter of a nonzero maximum; the HP and SP
      // labels are drawn in colour 1 at x 140 and 206.
      const int SpColour = A.GetMaxSp() > 0 && A.Sp <= A.GetMaxSp() / 4 ? 4 : 0;
      Expected.push_back({140, Y, 1, "HP"});
      Expected.push_back({206, Y, 1, "SP"});
      Expected.push_back({152, Y, HpColours[I], Format("%4d", A.Hp)});
      Expected.push_back({176, Y, 0, Format("/%4d", A.GetMaxHp())});
      Expected.push_back({218, Y, SpColour, Format("%3d", A.Sp)});
    }
    ExpectContents(Host.Status, Expected);
  }
}

TEST_F(BattleWindowTest, CommandRowsStopAtTheFirstEmptySlotAndGreyAnEscapeThatCannotBeChosen) {
  // With Guard removed, ItemCount is 5: four commands plus the row change as row 4.
  Actor(1).EditBattleCommand(3, false);  // Guard out: Attack, Magic, Items, Flee
  for (bool MayEscape : {true, false}) {
    SCOPED_TRACE(MayEscape ? "may escape" : "may not escape");
    Host.MayEscape = MayEscape;
    Host.Command.LayOutActorCommand(1, 0, 160);
    EXPECT_EQ(Host.Command.ItemCount, 5);
    // With the cursor on row 4, row R+1 is drawn at 8 + 16 * ((R+1) % 5): Magic at 40, Items at
    // 56, Flee at 72, and the row change wraps to 8. Attack is nowhere in the contents.
    Host.Command.SetCursor(4);
    std::vector<Text> Expected;
    // Rows 1 to 4 of the ring; the ring holds 5 rows of 16.
    const std::pair<const char*, int> Rows[] = {
        {"Magic", 0}, {"Items", 0}, {"Flee", MayEscape ? 0 : 3}, {"Row", 0}};
    for (int R = 0; R < 4; ++R)
      Expected.push_back({8, 8 + 16 * ((R + 1) % 5), Rows[R].second, Rows[R].first});
    ExpectContents(Host.Command, Expected);
  }
  Actor(2).CustomCommands = true;
  // Slot 3 is Guard and the next slot is 0, so the list stops there, leaving Guard and the row
  // change.
  Actor(2).BattleCommands = {3, 0, 1, 2, 4, 5, -1};
  Host.Command.LayOutActorCommand(2, 0, 160);
  EXPECT_EQ(Host.Command.ItemCount, 2) << "Guard and the row change";
}

TEST_F(BattleWindowTest, EnemyListHoldsTheLivingEnemiesAndTheirConditionLine) {
  // The Bat at troop index 1 is dead, so the list holds troop indices 0 and 2.
  LcfgMonster->GetMember(1)->Hp = 0;
  LcfgMonster->GetMember(2)->AddState(3);
  LcfgMonster->GetMember(2)->AddState(2);
  Layout(0);
  Host.Monster.SetUp();
  EXPECT_EQ(Host.Monster.TroopIndices(), (std::vector<int32_t>{0, 2}));
  ExpectContents(Host.Monster, {{8, 8, 0, "Slime"}, {8, 24, 0, "Slime"}});
  // SelectedEnemy maps a list row to its troop index: row 0 gives 0 and row 1 gives 2.
  EXPECT_EQ(Host.Monster.SelectedEnemy(), 0);
  EXPECT_FALSE(Host.Monster.HasConditions());
  Host.Monster.SetCursor(1);
  EXPECT_EQ(Host.Monster.SelectedEnemy(), 2);
  ASSERT_TRUE(Host.Monster.HasConditions());
  // The condition line is drawn into the monster window's help strip; the first Slime has no
  // conditions, so HasConditions was false there.
  Host.Monster.DrawConditions();
  // Highest priority first, 54 pixels apart.
  ExpectContents(Host.Monster.Help(), {{8, 8, 8, "Blind"}, {62, 8, 7, "Sleep"}});
  Host.Monster.Hide();
  EXPECT_FALSE(Host.Monster.Help().IsVisible());
}

TEST_F(BattleWindowTest, MessageLinesStandSixteenApartAndOnlyFourExist) {
  Host.Message.SetUp();
  Host.Message.SetLine(0, "Slime attacks");
  Host.Message.SetLine(3, "Missed");
  ExpectContents(Host.Message, {{8, 8, 0, "Slime attacks"}, {8, 56, 0, "Missed"}});
  // Indices outside 0 to 3 raise the assertion whose message is pinned here.
  for (int Bad : {-1, 4})
    EXPECT_EQ(testkit::MessageOf([&] { Host.Message.SetLine(Bad, "x"); }),
              "Assertion failure (LS_Battle, line 1364)");
  // SetUp again empties the lines written before.
  Host.Message.SetUp();
  EXPECT_EQ(Host.Message.Line(0), "");
}

// ---- on the screen

TEST_F(BattleWindowTest, TimeGaugeFillsBy12000AndIsFullOnlyAt300000) {
  // The fill is the gauge divided by 12000 and truncated: 150000 gives 12, 299999 gives 24, and
  // only 300000 reaches the full 25.
  const std::pair<int32_t, int> Cases[] = {{0, 0},       {11999, 0},   {12000, 1},
                                           {150000, 12}, {299999, 24}, {300000, 25}};
  for (auto [Gauge, Fill] : Cases) EXPECT_EQ(TLcfBattleStatusWindow::TimeFill(Gauge), Fill) << Gauge;
}

TEST_F(BattleWindowTest, GaugesAndTheMemberCursorAreDrawnWhereTheLayoutPutsThem) {
  TLcfSystemGraphic& G = System->SystemGraphic();
  Actor(1).Gauge = 0, Actor(2).Gauge = 150000, Actor(3).Gauge = 300000;
  Layout(0);
  Host.Status.SetUp();
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE("layout 0, member " + std::to_string(I));
    // The gauge stands at window x 104 + 176 = 280, with rows 16 apart from y 168. The compared
    // rectangle reaches 16 pixels past each side of the 25-pixel gauge so stray drawing nearby is
    // caught.
    const int X = 104 + 176, Y = 160 + 8 + 16 * I;
    const platform::Rect R{X - 16, Y, X + 25 + 16, Y + 16};
    const int Fill = TLcfBattleStatusWindow::TimeFill(Actor(I + 1).Gauge);
    EXPECT_EQ(Region([&] { Host.Status.Draw(); }, R), Region([&] { G.DrawGauge(X, Y, 2, Fill); }, R));
  }

  // Layout 1 without translucent windows: the gauge strip over the window, at x + 212.
  Layout(1);
  Host.Status.SetUp();
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE("layout 1, member " + std::to_string(I));
    const int X = 76 + 212, Y = 160 + 8 + 16 * I;
    // The gauge is at 76 + 212 = 288, and the rectangle runs to the 320 edge.
    const platform::Rect R{X - 16, Y, 320, Y + 16};
    const int Fill = TLcfBattleStatusWindow::TimeFill(Actor(I + 1).Gauge);
    EXPECT_EQ(Region([&] { Host.Status.Draw(); }, R), Region(
                                                          [&] {
                                                            // The base class Draw is called without the virtual
                                                            // dispatch to get only the frame, and the overlay is
                                                            // then added on top.
                                                            Host.Status.TLcfWindow::Draw();
                                                            G.DrawTimeGaugeOverlay(X, Y, Fill);
                                                          },
                                                          R));
  }

  // Layout 2: no window, a column per member; Bea's HP gauge, digits and time gauge.
  Layout(2);
  Actor(2).Hp = 123, Actor(2).Sp = 0;
  Host.Status.SetUp();
  // Bea's column starts at 76 + 80, with text rows from y 168.
  const int C = 76 + 80, Top = 160 + 8;
  // The HP fill is 123 * 25 / max HP, truncated.
  const int HpFill = 123 * 25 / Actor(2).GetMaxHp();
  // The digits stand on the gauge's right part.
  const auto HpRow = [&] {
    G.DrawGauge(C + 48, Top + 16, 0, HpFill);
    G.DrawNumber(C + 48, Top + 16, 123);
  };
  const platform::Rect HpGauge{C + 48 - 16, Top + 16, C + 48 + 25 + 16, Top + 32};
  EXPECT_EQ(Region([&] { Host.Status.Draw(); }, HpGauge), Region(HpRow, HpGauge));
  const platform::Rect Time{C + 48 - 16, Top + 48, C + 48 + 25 + 16, Top + 64};
  EXPECT_EQ(Region([&] { Host.Status.Draw(); }, Time),
            Region([&] { G.DrawGauge(C + 48, Top + 48, 2, 12); }, Time));
  const platform::Rect Window{76, 160, 156, 168};
  // The strip from x 76 to 156 and y 160 to 168 must stay empty, since layout 2 draws no window
  // frame.
  EXPECT_EQ(Region([&] { Host.Status.Draw(); }, Window), Region([] {}, Window)) << "no window in layout 2";

  // The member cursor over the member's battler while the window takes input.
  Actor(3).ScreenX = 200, Actor(3).ScreenY = 120;
  Host.Status.SetCursor(2);
  const platform::Rect Cursor{200, 80, 216, 96};
  EXPECT_EQ(Region([&] { Host.Status.Draw(); }, Cursor), Region([] {}, Cursor));
  Host.Status.SetActive(true);
  EXPECT_EQ(Region([&] { Host.Status.Draw(); }, Cursor),
            Region([&] { G.DrawBattleCursor2(200, 80, 0); }, Cursor));
}

// ---- the member cursor

TEST_F(BattleWindowTest, MemberCursorMovesOnlyBetweenFullGaugesAndWraps) {
  LcfgPartyInfo->AddMember(4);
  struct Case {
    std::array<int32_t, 4> Gauges;
    int From, Key, To;
  };
  // F is a full gauge; F - 1 counts as not full.
  constexpr int32_t F = TLcfgUnitItem::GaugeFull;
  // Tracing the cases: from 0 with gauges {F, F-1, 0, F}, Down skips to 3. With {F, F-1, 0, 0}, no
  // other member is full, so Down stays at 0. With {0, F, 0, 0}, Up from the unfilled 0 still
  // reaches 1.
  const Case Cases[] = {
      {{F, 0, F, 0}, 0, vk::Down, 2},     {{F, 0, F, 0}, 2, vk::Down, 0},     {{F, 0, F, 0}, 0, vk::Up, 2},
      {{F, F - 1, 0, F}, 0, vk::Down, 3}, {{F, F - 1, 0, 0}, 0, vk::Down, 0}, {{0, F, 0, 0}, 0, vk::Up, 1},
      {{F, F, F, F}, 3, vk::Down, 0},     {{F, F, F, F}, 1, vk::Up, 0},
  };
  Layout(1);
  for (const Case& C : Cases) {
    for (int I = 0; I < 4; ++I) Actor(I + 1).Gauge = C.Gauges[size_t(I)];
    Host.Status.SetUp();
    Host.Status.SetCursor(C.From);
    Host.Status.SetActive(true);
    Frame(Host.Status, C.Key);
    EXPECT_EQ(Host.Status.CursorIndex, C.To) << "from " << C.From << (C.Key == vk::Down ? " down" : " up");
  }
  // The ally target window moves by the plain rules and leaves the gauges to the first.
  Host.ActiveTimeSteps = 0;
  Host.Ally.SetUp();
  Host.Ally.SetActive(true);
  Frame(Host.Ally, vk::Down);
  EXPECT_EQ(Host.Ally.CursorIndex, 1);
  Host.Status.Hide();
  Frame(Host.Status);
  // ActiveTimeSteps counts UpdateActiveTime calls: the ally frame added none, and the hidden
  // status frame added one.
  EXPECT_EQ(Host.ActiveTimeSteps, 1) << "the status window runs the gauges, hidden or not";
}

// ---- command decisions

TEST_F(BattleWindowTest, CommandDecisionsSetTheActionAndQueueTheActor) {
  // Kind and SubKind are Bea's action after the decision; Visible is the command window's
  // visibility after it.
  struct Case {
    const char* Name;
    int Layout;
    int Row;
    bool MayEscape;
    std::vector<int> Sounds;
    bool Queued;
    uint8_t Kind, SubKind;
    bool Visible;
  };
  // Row 2 is Guard, row 4 is Flee and row 5 is the row change. A refused flee logs only "Open 1"
  // and queues nothing.
  const Case Cases[] = {
      {"guard", 0, 2, true, {Decision}, true, 0, 2, false},
      {"guard in layout 1 keeps the window", 1, 2, true, {Decision}, true, 0, 2, true},
      {"flee", 2, 4, true, {Decision}, true, 0, 6, false},
      {"flee refused", 0, 4, false, {Buzzer}, false, 4, 0, true},
      {"row change", 0, 5, true, {Decision}, true, 0, 8, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Layout(C.Layout);
    Host.Calls.clear();
    Host.MayEscape = C.MayEscape;
    Actor(2).Action.Reset();
    OpenCommandFor(1);
    DecideRow(C.Row);
    EXPECT_EQ(Scenes::TakeSounds(), C.Sounds);
    EXPECT_EQ(Actor(2).Action.Kind, C.Kind);
    EXPECT_EQ(Actor(2).Action.SubKind, C.SubKind);
    EXPECT_EQ(Host.Command.IsVisible(), C.Visible);
    // Commands without a target are remembered as kind 0 and index 0 for actor id 2.
    const std::vector<std::string> Queued{"Remember 0 0 2", "Queue 1", "Close"};
    EXPECT_EQ(Host.Calls, C.Queued ? Queued : std::vector<std::string>{"Open 1"});
    if (C.Queued) {
      // BattleCommand is row + 1 for rows 0 to 4, matching command ids 1 to 5, and 0 for the row
      // change.
      EXPECT_EQ(Actor(2).Display.BattleCommand, C.Row < 5 ? C.Row + 1 : 0);
    }
  }
  // This is checked after the loop: the flee case set the pose and the later cases left it
  // unchanged.
  EXPECT_EQ(Actor(2).BattlePose, 15) << "the fleeing pose of the flee";
}

TEST_F(BattleWindowTest, RowChangeKeepsOneMemberInTheFrontRow) {
  // Row 1 is the back row here, so Bea is the only member in front. Her row change buzzes and
  // reopens her commands, while Alex, standing behind, may move.
  Actor(1).Row = 1, Actor(3).Row = 1;  // Bea alone in front
  OpenCommandFor(1);
  DecideRow(5);
  EXPECT_EQ(Scenes::TakeSounds(), std::vector<int>{Buzzer});
  EXPECT_EQ(Host.Calls, std::vector<std::string>{"Open 1"});
  Host.Calls.clear();
  OpenCommandFor(0);  // Alex stands behind
  DecideRow(5);
  EXPECT_EQ(Actor(1).Action.SubKind, 8);
  EXPECT_EQ(Host.Calls.back(), "Close");
}

TEST_F(BattleWindowTest, AnActorThatActsByItselfIsQueuedWithoutInput) {
  // An actor that acts by itself is handled on a frame without a key: its action becomes Auto with
  // no sound.
  Actor(3).Display.ActsByItself = true;
  Layout(1);
  OpenCommandFor(2);
  CommandFrame();
  EXPECT_EQ(Actor(3).Action.Kind, TActionKind::Auto);
  EXPECT_EQ(Host.Calls.back(), "Close");
  EXPECT_TRUE(Host.Command.IsVisible()) << "layout 1 keeps the window";
  EXPECT_TRUE(Scenes::TakeSounds().empty());
}

// In layout 0, cancel does nothing and plays no sound. Layouts 1 and 2 return to the gauges with
// the cancel sound; layout 2 hides the window, and the cursor shows only in layout 0.
TEST_F(BattleWindowTest, CancelGoesBackToTheGaugesOutsideLayout0) {
  for (int L : {0, 1, 2}) {
    SCOPED_TRACE("layout " + std::to_string(L));
    Layout(L);
    Host.FPhase = TBattlePhase::CommandInput;
    Host.Calls.clear();
    OpenCommandFor(0);
    CommandFrame(vk::Escape);
    EXPECT_EQ(Host.FPhase, L == 0 ? TBattlePhase::CommandInput : TBattlePhase::GaugesRunning);
    EXPECT_EQ(Scenes::TakeSounds(), L == 0 ? std::vector<int>{} : std::vector<int>{Cancel});
    EXPECT_EQ(Host.Command.IsVisible(), L != 2);
    EXPECT_EQ(Host.Command.CursorShown, L == 0);
  }
}

TEST_F(BattleWindowTest, CommandInputEndsForAnActorThatCannotActOrLeftTheQueue) {
  // The window goes as after a decision: layout 1 keeps it in its place, without its cursor.
  for (int L : {0, 1, 2}) {
    SCOPED_TRACE("layout " + std::to_string(L));
    Layout(L);
    Host.FPhase = TBattlePhase::CommandInput;
    // Status 1 carries a restriction. Removing it before opening and adding it before the next
    // frame makes the actor unable to act while its commands are open.
    Actor(2).RemoveState(1);
    OpenCommandFor(1);
    Actor(2).AddState(1);
    CommandFrame();
    EXPECT_EQ(Host.FPhase, TBattlePhase::GaugesRunning);
    EXPECT_FALSE(Host.Command.CursorShown);
    EXPECT_FALSE(Host.Command.Active);
    EXPECT_EQ(Host.Command.IsVisible(), L == 1);
  }

  // Bea is not queued; entry 0 names a member the party no longer has.
  Actor(2).RemoveState(1);
  Host.FPhase = TBattlePhase::CommandInput;
  OpenCommandFor(1);
  // Entry 0 holds 5, which is no index of the three-member party. The frame shifts the queue left,
  // makes member 2 current (logged), and closes.
  Host.Queue = {5, 2, -1, -1, -1};
  Host.Calls.clear();
  CommandFrame();
  EXPECT_EQ(Host.Queue, (std::array<int, 5>{2, -1, -1, -1, -1}));
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"Current 2", "Close"}));
}

// ---- choices

TEST_F(BattleWindowTest, AttackChoosesALivingEnemyByTroopIndex) {
  // With troop index 1 dead, Down moves the list from row 0 to troop index 2.
  LcfgMonster->GetMember(1)->Hp = 0;
  Layout(1);
  OpenCommandFor(0);
  bool ChoosingSeen = false;
  // This records whether SetTargetChoice(true) was in effect on any choice frame; Choosing must be
  // false again after the choice.
  Host.OnFrame = [&](int Key) {
    ChoosingSeen = ChoosingSeen || Host.Choosing;
    Input(Key);
  };
  // The script is Down, one frame without a key, then Return.
  Host.Keys = {vk::Down, 0, vk::Return};
  DecideRow(0);
  EXPECT_TRUE(ChoosingSeen);
  EXPECT_FALSE(Host.Choosing);
  EXPECT_EQ(Actor(1).Action.TargetKind, TTargetKind::Enemy);
  EXPECT_EQ(Actor(1).Action.TargetIndex, 2);
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"Remember 3 2 1", "Queue 0", "Close"}));
  EXPECT_FALSE(Host.Monster.IsVisible());
  EXPECT_EQ(Host.Status.X(), 0) << "layout 1 moves the status window left";

  // A cancelled target choice leaves the actor at its commands.
  Host.Calls.clear();
  OpenCommandFor(0);
  // Escape ends the target choice: the actor's commands reopen ("Open 0") and the command window
  // is active again.
  Host.Keys = {vk::Escape};
  DecideRow(0);
  EXPECT_EQ(Host.Calls, std::vector<std::string>{"Open 0"});
  EXPECT_TRUE(Host.Command.Active);
}

TEST_F(BattleWindowTest, ItemListReopensWhereItWasLeft) {
  for (int32_t Id = 1; Id <= 3; ++Id) {
    TLcfItemItem* I = LcfItem->FindOrCreate(Id);
    // Each item is in stock once; only item 3 is party-wide.
    I->Name = "Item" + std::to_string(Id), I->ItemType = 6, I->PartyWide = Id == 3;
    LcfgPartyInfo->AddItem(Id, 1);
  }
  OpenCommandFor(0);
  // Onto item 3 (party-wide): chosen without a target.
  Host.Keys = {vk::Down, vk::Return};
  DecideRow(3);
  EXPECT_EQ(Actor(1).Action.Kind, 3);
  EXPECT_EQ(Actor(1).Action.SecondId, 3);
  EXPECT_EQ(Actor(1).Action.TargetKind, TTargetKind::Actors);
  EXPECT_EQ(Host.ItemCursor, 2);
  EXPECT_EQ(Host.Calls.back(), "Close");

  // The list opens on item 3 again; item 2 asks for one member.
  OpenCommandFor(0);
  // First a frame without a key checks the reopened list, then Left moves to item 2 and Return
  // picks it. Down and Return then choose party index 1 in the ally window.
  Host.Keys = {0, vk::Left, vk::Return, vk::Down, vk::Return};
  Host.OnFrame = [&](int Key) {
    // ChoiceFrames is 1 on the first scripted frame, so the check runs before any key has moved
    // the list.
    if (Host.ChoiceFrames == 1) {
      EXPECT_EQ(Host.Item.CurrentItemId(), 3);
    }
    Input(Key);
  };
  DecideRow(3);
  EXPECT_EQ(Actor(1).Action.SecondId, 2);
  EXPECT_EQ(Actor(1).Action.TargetKind, TTargetKind::Actor);
  EXPECT_EQ(Actor(1).Action.TargetIndex, 1);
}

// In layout 1 the attack keeps the command window, but the item list would be drawn under it.
TEST_F(BattleWindowTest, TheItemListHidesTheCommandWindowInEveryLayout) {
  TLcfItemItem* I = LcfItem->FindOrCreate(1);
  // The item is party-wide, so a single Return decides it with no target choice.
  I->Name = "Tonic", I->ItemType = 6, I->PartyWide = 1;
  LcfgPartyInfo->AddItem(1, 5);
  for (int L : {0, 1, 2}) {
    SCOPED_TRACE("layout " + std::to_string(L));
    Layout(L);
    Host.Calls.clear();
    OpenCommandFor(0);
    bool CommandShown = false;
    // This records whether the command window was visible on any choice frame.
    Host.OnFrame = [&](int Key) {
      CommandShown = CommandShown || Host.Command.IsVisible();
      Input(Key);
    };
    Host.Keys = {vk::Return};
    DecideRow(3);
    EXPECT_FALSE(CommandShown);
    EXPECT_EQ(Actor(1).Action.SecondId, 1);
    EXPECT_EQ(Host.Calls.back(), "Close");
  }
}

TEST_F(BattleWindowTest, SkillChoiceRefusesWhatTheActorCannotPayAndRemembersThePlace) {
  // Creates or updates a skill with its name, SP cost and scope.
  auto Skill = [](int32_t Id, const char* Name, int32_t Cost, uint8_t Scope) {
    TLcfSkillItem* S = LcfSkill->FindOrCreate(Id);
    S->Name = Name, S->Cost = Cost, S->Scope = Scope;
  };
  Skill(1, "Heal", 2, 2);
  Skill(2, "Nova", 50, 1);
  Skill(3, "Wind", 1, 1);
  for (int32_t Id : {1, 2, 3}) Actor(1).LearnSkill(Id);
  // With SP 5, Heal (cost 2) and Wind (cost 1) can be paid but Nova (cost 50) cannot.
  Actor(1).Sp = 5;
  OpenCommandFor(0);
  // Nova costs too much: buzzer; Wind hits all enemies.
  Host.Keys = {vk::Right, vk::Return, vk::Left, vk::Down, vk::Return};
  DecideRow(1);
  // The entries follow the opening decision and then the five keys in order, with Buzzer for the
  // Return on Nova.
  EXPECT_EQ(Scenes::TakeSounds(), (std::vector<int>{Decision, 0, Buzzer, 0, 0, Decision}));
  EXPECT_EQ(Actor(1).Action.Kind, TActionKind::Skill);
  EXPECT_EQ(Actor(1).Action.SkillId, 3);
  EXPECT_EQ(Actor(1).Action.TargetKind, TTargetKind::Enemies);
  EXPECT_FALSE(Host.Skill.IsVisible());

  // Heal on oneself, the list opened on Wind.
  OpenCommandFor(0);
  // The frame without a key checks that the list reopened on Wind, and Up reaches Heal. Heal then
  // goes to the actor itself; had a choice opened, the exhausted script would have cancelled it.
  Host.Keys = {0, vk::Up, vk::Return};
  Host.OnFrame = [&](int Key) {
    if (Host.ChoiceFrames == 1) {
      EXPECT_EQ(Host.Skill.CurrentSkill(), 3);
    }
    Input(Key);
  };
  DecideRow(1);
  EXPECT_EQ(Actor(1).Action.SkillId, 1);
  EXPECT_EQ(Actor(1).Action.TargetKind, TTargetKind::Actor);
  EXPECT_EQ(Actor(1).Action.TargetIndex, 0);
}

}  // namespace
