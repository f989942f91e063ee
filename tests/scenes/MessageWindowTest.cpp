// The message window: code expansion, typing speeds and waits, the pen's cut-off, choices, the
// inn, number input, placement away from the hero and pages taken from the pool.
#include "scenes/GameMessageWindow.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/LGD_PartyInfo.h"
#include "game/LGD_Scripter.h"
#include "media/GR_System.h"
#include "scenes/GameHost.h"
#include "scenes/GameScenes.h"
#include "tests/scenes/WindowRig.h"
#include "tests/testkit/AllocationCount.h"

using namespace windowtest;
namespace vk = platform::vk;

namespace {

// The branch result byte of a running frame, as the interpreter hands it to the window; 99 until
// something is written.
struct TResultByte {
  // The scripter owns the one frame whose result slot the window writes to.
  TLcfgScripter S;
  TResultByte() {
    // An empty script list is enough to give the scripter a top frame with result slots; slot 0 is
    // then marked with 99.
    S.PushFrame(0, TLcfEventScriptList());
    S.TopFrame()->BranchResult(0) = 99;
  }
  // The window gets a handle to slot 0 of the top frame, and Value reads the same slot back, so a
  // test sees exactly what the window wrote.
  TLcfgBranchResult Handle() { return TLcfgBranchResult(S, *S.TopFrame(), 0); }
  int Value() const { return S.TopFrame()->BranchResults[0]; }
};

using TMessage = TRecording<TLcfMessageWindow>;

class MessageWindowTest : public WindowTest {
 protected:
  // Variable 1 holds 7 and variable 3 holds -12 for the variable codes, and the party is cut down
  // to actor 2 alone, so the first party member is actor 2.
  void SetUp() override {
    WindowTest::SetUp();
    System->SetVariable(1, 7);
    System->SetVariable(3, -12);
    while (LcfgPartyInfo->MemberCount() > 0) LcfgPartyInfo->RemoveMember(LcfgPartyInfo->MemberId(0));
    LcfgPartyInfo->AddMember(2);
  }
  // Frames (from 1) in which the pen moved, until every line is typed.
  std::vector<int> StepFrames(TMessage& W) {
    std::vector<int> Frames;
    int Last = 0;
    for (int F = 1; F <= 200 && !W.AllTyped(); ++F) {
      Frame(W);
      const int Pen = W.TypingLine * 1000 + W.PenX;
      if (Pen != Last) Frames.push_back(F);
      Last = Pen;
    }
    return Frames;
  }
  void TypeAll(TMessage& W) {
    // The loop also runs out any wait left after the last letter, so a choice or number input can
    // start. It stops after at most 400 frames.
    for (int F = 0; F < 400 && (!W.AllTyped() || W.Wait > 0); ++F) Frame(W);
  }
  // These are the three system settings the window reads for a face: the file, MessageFromEvent
  // and the side.
  void ShowFace(bool OnRight) {
    System->FaceFile = "Face";
    System->MessageFromEvent = true;
    System->FaceOnRight = OnRight;
  }
};

TEST_F(MessageWindowTest, ExpandsVariablesNamesAndNarrowBlanksWhenALineIsAdded) {
  struct TCase {
    const char* Name;
    std::string Text, Expected;
  };
  // Each case gets a fresh window. Codes are expanded inside AddLine, so Line(0) already shows the
  // result before any frame runs. The narrow blank becomes byte 1, and codes the window types
  // itself stay as written.
  const TCase Cases[] = {
      {"a variable", "x\\V[1]y", "x7y"},
      {"a negative variable, small letter", "\\v[3]", "-12"},
      {"a variable that does not exist", "\\V[40]", "0"},
      {"a variable number too long for 32 bits is capped", "\\V[99999999999]", "0"},
      {"a bracket never closed reads to the end", "\\V[1", "7"},
      {"no bracket: left for typing", "\\V1", "\\V1"},
      {"an actor's name", "\\N[1] and \\n[2]", "Alex and Bea"},
      {"0: the first party member", "\\N[0]", "Bea"},
      {"an actor that does not exist has no name", "<\\N[9]>", "<>"},
      {"an escaped backslash stays two bytes and starts no code", "\\\\V[1]\\\\N[1]", "\\\\V[1]\\\\N[1]"},
      {"narrow blank", "a\\_b", "a\001b"},
      {"a trail byte 0x5C starts no code", "\x95\x5CV[1]\x95\x5CN[1]", "\x95\x5CV[1]\x95\x5CN[1]"},
      {"other codes are kept for typing", "\\C[2]\\!", "\\C[2]\\!"},
      {"a backslash at the end", "end\\", "end\\"},
      {"a lead byte at the end", "end\x95", "end\x95"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMessage W;
    W.SetUp();
    W.AddLine(C.Text);
    EXPECT_EQ(W.Line(0), C.Expected);
  }
  // With actor 2 gone the party is empty.
  LcfgPartyInfo->RemoveMember(2);
  TMessage W;
  W.SetUp();
  W.AddLine("\\N[0]");
  EXPECT_EQ(W.Line(0), "") << "an empty party has no first member";
}

TEST_F(MessageWindowTest, ParsesBracketNumbers) {
  struct TCase {
    std::string Text;
    size_t Start;
    int32_t Value;
    size_t End;
  };
  // Pos starts on the '[' and ends past the closing ']'. Without a '[' at Pos the result is -1 and
  // Pos does not move. Digits stop at the first other byte, but Pos still goes on to the ']'. Too
  // many digits saturate at the 32-bit limits. In "[1\x95]2]" the lead byte 0x95 takes the first
  // ']' as its second byte, so the value is 1 and Pos ends at 6, past the last ']'.
  const TCase Cases[] = {
      {"[12]x", 0, 12, 4},
      {"a[-5]", 1, -5, 5},
      {"[12ab]x", 0, 12, 6},
      {"[abc]x", 0, -1, 5},
      {"[]", 0, -1, 2},
      {"12]", 0, -1, 0},
      {"[7", 0, 7, 2},
      {"[99999999999]", 0, INT32_MAX, 13},
      {"[-99999999999]", 0, INT32_MIN, 14},
      {"[", 0, -1, 1},
      {"", 0, -1, 0},
      {"[1\x95]2]", 0, 1, 6},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    size_t Pos = C.Start;
    EXPECT_EQ(TLcfMessageWindow::ParseBracketNumber(C.Text, Pos), C.Value);
    EXPECT_EQ(Pos, C.End);
  }
}

// Speed 4 follows the typing rule: a letter, then a wait of (1 x 4) div 2 = 2 frames.
TEST_F(MessageWindowTest, TypingFramesBySpeedAndWaitCodes) {
  struct TCase {
    const char* Name;
    int Speed;
    std::string Text;
    std::vector<int> Frames;
  };
  // Only frames in which the pen moved are listed, so codes show up only as gaps. Speed 2 on
  // "ABC": a letter at frame 1, then a wait of (1 x 2) div 2 = 1 frame, so letters come at 1, 3
  // and 5. Speed 20 waits 10 frames, so B comes at frame 12.
  const TCase Cases[] = {
      {"speed 1: two letters a frame", 1, "ABCD", {1, 2}},
      {"speed 2: a letter, a frame's wait", 2, "ABC", {1, 3, 5}},
      {"speed 4", 4, "ABC", {1, 4, 7}},
      {"speed 20", 20, "AB", {1, 12}},
      {"a double-byte character waits for both bytes",
       2,
       "\x95\x5C"
       "A",
       {1, 4}},
      {"speed 1 stops a pair at a backslash and before a lone $", 1, "AB\\<C$D", {1, 3, 4}},
      {"\\. waits 15 frames after its own", 1, "A\\.B", {1, 18}},
      {"\\| waits 60 frames after its own", 1, "A\\|B", {1, 63}},
      {"\\. at speed 3", 3, "A\\.B", {1, 19}},
      {"\\S changes the speed", 1, "\\S[3]AB", {4, 6}},
      {"\\> types at once to \\<", 1, "A\\>BCDEF\\<GH", {1, 2, 3}},
      {"extra glyphs and $$ are one step each at speed 1", 1, "$A$$B", {1, 2, 3}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMessage W;
    W.SetUp();
    W.AddLine(C.Text);
    // The speed is set after AddLine, so it overrides whatever SetUp chose; \S codes in the text
    // change it while typing.
    W.Speed = C.Speed;
    EXPECT_EQ(StepFrames(W), C.Frames);
  }
}

TEST_F(MessageWindowTest, PenWidthsAndControlCodes) {
  TMessage W;
  W.SetUp();
  // The line mixes glyph codes, the narrow blank, one valid and one out-of-range colour, two speed
  // codes and a key wait at the end.
  W.AddLine("$A$$\\_BC\\C[4]\\C[25]\\S[0]\\S[99]\\!D");
  // Frames run until the window reaches the key wait, for at most 60 frames.
  for (int F = 0; F < 60 && !W.WaitingForKey; ++F) Frame(W);
  ASSERT_TRUE(W.WaitingForKey);
  EXPECT_EQ(W.PenX, 12 + 6 + 9 + 6) << "$A 12, $$ 6, narrow blank and B 9, C 6";
  EXPECT_EQ(W.TextColour, 4) << "colour 25 is no colour";
  // \S[99] is the last speed code, and it leaves the speed at 20.
  EXPECT_EQ(W.Speed, 20);
  // At speed 20 the key wait's own hold is 20 - 1 = 19 frames, so after 20 frames only the key is
  // left.
  for (int F = 0; F < 20; ++F) Frame(W);
  EXPECT_TRUE(W.WaitingForKey) << "the code's own 19 frames, then only the decision or cancel key goes on";
  Frame(W, vk::Return);
  EXPECT_FALSE(W.WaitingForKey);
  EXPECT_TRUE(W.AllTyped()) << "the key goes on typing in the same frame";
}

// A key wait is a control code like the others: it holds typing for speed - 1 frames first,
// and a key pressed in those frames is not taken.
TEST_F(MessageWindowTest, AKeyWaitTakesAKeyOnlyAfterTheCodesOwnWait) {
  struct TCase {
    int Speed;
    int FirstFrameTaken;  // counted from the frame that reached the code
  };
  // The first frame that takes the key equals the speed: the code holds for speed - 1 frames, so
  // at speed 5 frames 1 to 4 refuse it.
  for (const TCase C : {TCase{1, 1}, TCase{2, 2}, TCase{5, 5}}) {
    SCOPED_TRACE(C.Speed);
    int Taken = 0;
    // Each K gets a fresh window, so a key refused at an earlier K cannot affect the next try. The
    // loop stops at the first K whose key clears the wait.
    for (int K = 1; K <= 8 && Taken == 0; ++K) {
      TMessage W;
      W.SetUp();
      W.AddLine("A\\!B");
      W.Speed = C.Speed;
      for (int F = 0; F < 30 && !W.WaitingForKey; ++F) Frame(W);
      ASSERT_TRUE(W.WaitingForKey);
      for (int F = 1; F < K; ++F) Frame(W);
      Frame(W, vk::Return);
      if (!W.WaitingForKey) Taken = K;
    }
    EXPECT_EQ(Taken, C.FirstFrameTaken);
  }
}

TEST_F(MessageWindowTest, UnknownCodesAndLoneBytesNeverReadPastTheTextNorSplitACharacter) {
  TMessage W;
  W.SetUp();
  // An unknown code whose second byte leads a double-byte character, then a backslash ending
  // the line, then a dollar ending the next.
  W.AddLine(
      "\\\x95\x5C"
      "A\\");
  W.AddLine("B$");
  W.Speed = 2;
  std::vector<size_t> Positions;
  for (int F = 0; F < 30 && !W.AllTyped(); ++F) {
    Frame(W);
    // Only the first position is checked; the rest of the loop shows that typing ends within 30
    // frames.
    Positions.push_back(W.TypingPosition);
  }
  EXPECT_TRUE(W.AllTyped());
  EXPECT_EQ(Positions[0], 3u) << "the code took the whole character";
}

TEST_F(MessageWindowTest, TextPastThePenLimitIsTypedButNotDrawn) {
  struct TCase {
    const char* Name;
    bool Face, OnRight;
    int FirstX, LastX;  // columns of the first and last glyph drawn
  };
  // Sixty H's of 6 pixels each put the pen at 360, beyond either limit. Text starts at column 8,
  // or at 80 when a face sits on the left.
  const TCase Cases[] = {
      {"no face: up to pen 294", false, false, 8, 8 + 294},
      {"face on the right: up to pen 222", true, true, 8, 8 + 222},
      {"face on the left: shifted right, up to pen 222", true, false, 80, 80 + 222},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case starts with MessageFromEvent false; only the face cases set it again through
    // ShowFace.
    System->MessageFromEvent = false;
    if (C.Face) ShowFace(C.OnRight);
    TMessage W;
    W.SetUp();
    W.AddLine(std::string(60, 'H') + "\\!");
    W.Speed = 2;
    for (int F = 0; F < 200 && !W.WaitingForKey; ++F) Frame(W);
    ASSERT_TRUE(W.WaitingForKey);
    EXPECT_EQ(W.PenX, 360) << "the whole line is typed";
    int First = -1, Last = -1;
    // Rows 10 to 23 hold the first text line. The leftmost and rightmost non-black columns there
    // are compared with the first and last glyph positions.
    for (int X = 0; X < 320; ++X)
      for (int Y = 10; Y < 24; ++Y)
        if (W.Contents().ScanLine(Y)[X] != 0) {
          if (First < 0) First = X;
          Last = X;
        }
    EXPECT_GE(First, C.FirstX);
    EXPECT_LT(First, C.FirstX + 6);
    EXPECT_GE(Last, C.LastX);
    EXPECT_LT(Last, C.LastX + 7) << "nothing drawn past the last glyph and its shadow";
  }
}

TEST_F(MessageWindowTest, ChoicesCursorDecisionAndCancel) {
  struct TCase {
    const char* Name;
    uint8_t CancelValue;
    int Key;
    int Moves;
    int Result;  // -1: stays open
    std::vector<int> Sounds;
  };
  // A cursor move plays sound 0, a decision 1 and a cancel 2. Three downs over three choices wrap
  // back to choice 0. A cancel value of 3 writes 2, and a cancel value of 0 refuses cancel,
  // leaving 99 in the slot.
  const TCase Cases[] = {
      {"decision on the second choice", 0, vk::Return, 1, 1, {0, 1}},
      {"down wraps to the first", 0, vk::Return, 3, 0, {0, 0, 0, 1}},
      {"cancel writes the cancel case", 3, vk::Escape, 0, 2, {2}},
      {"cancel not allowed", 0, vk::Escape, 0, -1, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMessage W;
    W.SetUp();
    W.AddLine("Which?");
    W.AddChoiceLine("Yes");
    W.AddChoiceLine("No");
    W.AddChoiceLine("Maybe");
    TResultByte Result;
    W.Result = Result.Handle();
    W.CancelValue = C.CancelValue;
    // "Which?" fills the first line, so the choices start one line down (24), and each choice line
    // is indented by two blanks.
    EXPECT_EQ(W.TopMargin, 24) << "the choices start on the second line";
    EXPECT_EQ(W.Line(1), "  Yes");
    for (int F = 0; F < 3; ++F) Frame(W);
    EXPECT_FALSE(W.Active) << "no choosing while the text types";
    TypeAll(W);
    EXPECT_TRUE(W.Active);
    EXPECT_EQ(W.ItemCount, 3);
    for (int M = 0; M < C.Moves; ++M) Frame(W, vk::Down);
    Frame(W, C.Key);
    EXPECT_EQ(W.Sounds, C.Sounds);
    // If the slot still holds 99, nothing was written.
    EXPECT_EQ(Result.Value(), C.Result < 0 ? 99 : C.Result);
    EXPECT_EQ(W.ClosingStep, C.Result < 0 ? 0 : 1);
  }
}

// The choice has no result handle, so taking the decision fails an assertion, whose message
// testkit::MessageOf catches.
TEST_F(MessageWindowTest, AChoiceWithNowhereToWriteIsAnAssertionFailure) {
  TMessage W;
  W.SetUp();
  W.AddChoiceLine("Yes");
  TypeAll(W);
  Input(vk::Return);
  EXPECT_EQ(testkit::MessageOf([&] { W.Update(); }), "Assertion failure (GameWindows)");
}

// With 10 gold against a price of 50, Stay only plays sound 3, writes nothing and leaves the box
// open. Leave, at index 1, still works.
TEST_F(MessageWindowTest, InnWithTooLittleGoldOnlyBuzzesOnStay) {
  LcfgPartyInfo->Gold = 10;
  TMessage W;
  W.SetUp();
  W.AddLine("Stay the night? 50 G");
  W.AddChoiceLine("Stay");
  W.AddChoiceLine("Leave");
  TResultByte Result;
  W.Result = Result.Handle();
  W.InnMode = true;
  W.InnPrice = 50;
  TypeAll(W);
  Frame(W, vk::Return);
  EXPECT_EQ(W.Sounds, std::vector<int>{3});
  EXPECT_EQ(Result.Value(), 99);
  EXPECT_EQ(W.ClosingStep, 0);
  Frame(W, vk::Down);
  Frame(W, vk::Return);
  EXPECT_EQ(Result.Value(), 1);
  EXPECT_EQ(W.ClosingStep, 1);

  // The second window reuses the same result slot. Gold equal to the price is enough, so Stay
  // writes 0.
  LcfgPartyInfo->Gold = 50;
  TMessage Rich;
  Rich.SetUp();
  Rich.AddChoiceLine("Stay");
  Rich.Result = Result.Handle();
  Rich.InnMode = true;
  Rich.InnPrice = 50;
  TypeAll(Rich);
  Frame(Rich, vk::Return);
  EXPECT_EQ(Result.Value(), 0) << "enough gold stays";
}

// The inn command asks through the program's window: too little gold makes its first choice only
// buzz, so the party cannot stay; the face chosen before shows beside the question.
TEST_F(MessageWindowTest, TheInnCommandAsksInInnModeWithTheFace) {
  LcfgPartyInfo->Gold = 10;
  TMessage W;
  // For this scope W stands in as the published message window, and the host is built around W, so
  // the inn command's question goes to W.
  const scenetest::TPublishedScene<TLcfMessageWindow> Published(LcfMessageWindow, W);
  TProgramScenes Scenes = ProgramScenes();
  TScenesHost Host({Scenes.Display, W, Scenes.Pool, Scenes.Field, Scenes.SaveFile, Scenes.Name, Scenes.Shop});
  SetLcfgHost(&Host);
  TLcfgScripter S;
  TLcfEventScriptList Inn;
  TLcfEventScriptLine& Line = Inn.Add();
  Line.Code = CmdInn;
  // The command takes two arguments, and argument 1 is the price of 50. The end-of-list line
  // closes the script.
  Line.SetArgCount(2);
  Line.SetArgs(1, 50);
  Inn.Add().Code = CmdEndOfList;
  S.PushFrame(0, Inn);
  // One update of the scripter runs the inn command, which fills W and marks the message as coming
  // from an event.
  S.UpdateMain();
  EXPECT_TRUE(System->MessageFromEvent);
  TypeAll(W);
  Frame(W, vk::Return);
  EXPECT_EQ(W.Sounds, std::vector<int>{3});
  EXPECT_EQ(W.ClosingStep, 0) << "the stay is refused";
  // The host points at objects local to this test, so it is unset before they go.
  SetLcfgHost(nullptr);
}

TEST_F(MessageWindowTest, NumberInputDigitsWrapAndTheNumberGoesToTheVariable) {
  TMessage W;
  W.SetUp();
  W.AddLine("How many?");
  W.NumberDigits = 3;
  W.NumberVariable = 5;
  TypeAll(W);
  // One frame after typing ends, the number input is checked as active.
  Frame(W);
  ASSERT_TRUE(W.Active);
  EXPECT_EQ(W.Columns, 3);
  EXPECT_EQ(W.LeftMargin, 20);
  EXPECT_EQ(W.TopMargin, 24);
  // The cursor starts on the hundreds digit. Down from 0 wraps to 9.
  Frame(W, vk::Down);  // 0 -> 9 in the hundreds
  EXPECT_EQ(W.NumberValue, 900);
  Frame(W, vk::Right);
  Frame(W, vk::Up);  // tens 0 -> 1
  Frame(W, vk::Right);
  Frame(W, vk::Right);                            // stays on the last digit
  for (int I = 0; I < 10; ++I) Frame(W, vk::Up);  // ones 0 -> ... -> 0 again
  EXPECT_EQ(W.NumberValue, 910);
  Frame(W, vk::Down);
  EXPECT_EQ(W.NumberValue, 919);
  W.Draw();
  Frame(W, vk::Return);
  EXPECT_EQ(System->GetVariable(5), 919);
  EXPECT_EQ(W.ClosingStep, 1);
  EXPECT_EQ(W.Sounds.back(), 1);
  // Sixteen sounds for seventeen key presses: the Right on the last digit moves nothing and plays
  // nothing. Ten Ups bring the ones back to 0, and the Down after them makes it 9, giving 919.
  EXPECT_EQ(W.Sounds.size(), 1u + 1 + 1 + 1 + 10 + 1 + 1) << "every change and move with the cursor sound";
}

TEST_F(MessageWindowTest, PlacementAvoidsTheHero) {
  struct TCase {
    int Position;
    bool Avoid;
    int HeroY;
    int BoxY;
  };
  // Position 0 is the top (y 0), 1 the middle (y 80) and 2 the bottom (y 160). When avoiding the
  // hero, a top box drops to the bottom for a hero at y 112 or less. A middle box goes to the top
  // from y 120 and to the bottom at 119 or less. A bottom box goes to the top from y 152.
  const TCase Cases[] = {
      {1, true, 120, 0}, {1, true, 119, 160}, {0, true, 112, 160}, {0, true, 113, 0},  {2, true, 151, 160},
      {2, true, 152, 0}, {0, true, 200, 0},   {2, true, 10, 160},  {1, false, 10, 80}, {0, false, 10, 0},
  };
  System->SetScene(TSceneId::Map);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "position " << C.Position << ", hero y " << C.HeroY);
    System->MessagePosition = C.Position;
    System->MessageAvoidsHero = C.Avoid;
    // The hero's screen position is replaced with a fixed x of 160 and the case's y.
    HeroScreenPosition = [Y = C.HeroY](int& X, int& HY) { X = 160, HY = Y; };
    TMessage W;
    W.SetUp();
    EXPECT_EQ(W.Y(), C.BoxY);
    EXPECT_EQ(W.OpeningStep, 1) << "opens with its animation";
  }
  // Outside the map, OpeningStep 8 means the box stands open without an animation.
  System->SetScene(TSceneId::Battle);
  TMessage Battle;
  Battle.SetUp();
  EXPECT_EQ(Battle.Y(), 0) << "outside the map: at the top";
  EXPECT_EQ(Battle.OpeningStep, 8);
}

TEST_F(MessageWindowTest, PagesFromThePool) {
  System->SetScene(TSceneId::Map);
  TLcfMessagePool Pool;
  // The leading empty line is dropped, and the next empty line ends the first page with "one" and
  // "two". The second page takes four lines, up to "six", so only "seven" stays in the pool.
  for (const char* L : {"", "one", "two", "", "three", "four", "five", "six", "seven"}) Pool.Add(L);
  TMessage W;
  ASSERT_TRUE(W.TakePageFrom(Pool));
  EXPECT_EQ(W.LineCount(), 2) << "an empty line at the top is dropped, the next ends the page";
  EXPECT_EQ(W.Line(1), "two");
  EXPECT_FALSE(W.TakePageFrom(Pool)) << "not while the box stands open";
  // Close puts the box at its first closing step, and only then does TakePageFrom accept a new
  // page.
  W.Close();
  ASSERT_TRUE(W.TakePageFrom(Pool)) << "a box at the first closing step takes the next page";
  EXPECT_EQ(W.LineCount(), 4);
  EXPECT_EQ(W.Line(3), "six");
  EXPECT_EQ(W.OpeningStep, 8) << "already open: no opening animation";
  W.AddLine("fifth");
  EXPECT_EQ(W.LineCount(), 4) << "a fifth line is ignored";
  EXPECT_EQ(Pool.Count(), 1);

  // A pool holding one empty line gives a page with no lines at all.
  TLcfMessagePool Breaks;
  Breaks.Add("");
  TMessage Empty;
  ASSERT_TRUE(Empty.TakePageFrom(Breaks));
  EXPECT_EQ(Empty.ClosingStep, 1) << "a page without lines closes the box";
}

TEST_F(MessageWindowTest, GoldCodeOpensTheGoldWindowAwayFromTheBox) {
  System->SetScene(TSceneId::Map);
  System->MessagePosition = 0;
  System->MessageAvoidsHero = false;
  TMessage W;
  W.SetUp();
  // The \$ code opens the gold window as soon as the line is added. With the box at the top, the
  // gold window goes to the bottom, at y 208.
  W.AddLine("\\$Gold!");
  EXPECT_TRUE(W.GoldWindow().IsVisible());
  EXPECT_EQ(W.GoldWindow().Y(), 208);
  W.Close();
  EXPECT_EQ(W.GoldWindow().ClosingStep, 1);
  // Seven frames run the closing of both windows to the end.
  for (int F = 0; F < 7; ++F) Frame(W);
  EXPECT_FALSE(W.IsVisible());
  EXPECT_FALSE(W.GoldWindow().IsVisible());
}

TEST_F(MessageWindowTest, OneLineBattleTextTypesTwoLettersAFrameAndHidesAtOnce) {
  System->SetScene(TSceneId::Battle);
  TMessage W;
  W.SetUpOneLine();
  // The one-line box is 32 high and starts at speed 0, which types like speed 1: two letters a
  // frame.
  EXPECT_EQ(W.Height(), 32);
  EXPECT_EQ(W.Speed, 0);
  W.AddLine("ABCD");
  EXPECT_EQ(StepFrames(W), (std::vector<int>{1, 2}));
  W.Close();
  EXPECT_FALSE(W.IsVisible()) << "in battle the box hides at once";
}

TEST_F(MessageWindowTest, TypingAndDrawingAPageDoNotAllocate) {
  // The page mixes a colour code, a name, double-byte characters, glyph codes, a \. wait, a
  // variable, a narrow blank, a speed change and a key wait.
  const std::string Page[] = {"\\C[2]Hello, \\N[2]!", "\x88\x9F\x82\xA0\x82\xA2 $A $$ \\.ok", "x\\V[3]\\_y",
                              "\\S[2]slower\\!"};
  TMessage W;
  auto TypePage = [&] {
    for (int F = 0; F < 300 && !(W.AllTyped() && W.Wait == 0); ++F) {
      // Return is pressed whenever the window waits, so the key wait cannot stall the page.
      Frame(W, W.WaitingForKey ? vk::Return : 0);
      W.Draw();
    }
  };
  auto StartPage = [&] {
    // Hide and SetUp restart the same window, so the second pass types the same page again with
    // the glyphs already cached.
    W.Hide();
    W.SetUp();
    for (const auto& L : Page) W.AddLine(L);
  };
  StartPage();
  TypePage();  // the glyphs are rendered and cached once
  StartPage();
  const uint64_t Before = testkit::AllocationCount();
  TypePage();
  EXPECT_TRUE(W.AllTyped());
  // The allocation count must not change across the whole second pass, typing and drawing
  // included.
  EXPECT_EQ(testkit::AllocationCount(), Before);
}

}  // namespace
