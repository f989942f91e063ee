// The one message window and the one message pool of the run. The event interpreter queues
// message lines in the pool and moves them into the window a page at a time; the window types
// the text out, interprets its control codes, shows a face, the gold window, choices or a
// number input, and closes on a key. The battle uses it for one-line texts.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

#include "game/LGD_ScriptData.h"
#include "game/LGD_System.h"
#include "scenes/GameWindows.h"

// Message lines in arrival order; an empty line is a page break.
class TLcfMessagePool {
 public:
  void Add(const std::string& Line) { FLines.push_back(Line); }
  int Count() const { return int(FLines.size()); }
  void Clear() { FLines.clear(); }
  // Removes and returns the first line; empty when the pool is empty.
  std::string TakeFirst();

 private:
  std::deque<std::string> FLines;
};

// A choice decided with nowhere to write it.
class EAssertionFailed : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class TLcfMessageWindow : public TLcfWindow {
 public:
  static constexpr int MaxLines = 4;
  // Number input keeps its value in 32 bits.
  static constexpr int MaxDigits = 9;

  TLcfMessageWindow();

  // Prepares the box for a new page: placed by the system's message options (away from the
  // hero when asked), opened with an animation unless it was open for the previous message.
  void SetUp();
  // The box as one line at the top of the screen, for battle texts.
  void SetUpOneLine();
  // Appends a line (ignored once 4 are held) with variables, actor names and narrow blanks
  // put in.
  void AddLine(const std::string& Text);
  // A choice: indented by two blanks; the first one sets where the choice cursor starts.
  void AddChoiceLine(const std::string& Text);
  int LineCount() const { return FLineCount; }
  const std::string& Line(int I) const { return FLines[size_t(I)]; }
  // Opens the gold window (on the map only).
  void ShowGold();
  // Starts a page from the pool when it holds lines and the box is hidden or just began to
  // close: takes lines up to a page break or until 4 are held. A page with no line closes the
  // box. True when a page was started.
  bool TakePageFrom(TLcfMessagePool& Pool);

  void Update() override;
  void Draw() override;
  void Hide() override;
  void Close() override;

  // Reads "[n]" at Pos: Pos moves past the "]" (or to the end); the value of the longest
  // leading decimal part, capped to 32 bits, or -1 when there is none. Without "[" nothing
  // moves and the result is -1.
  static int32_t ParseBracketNumber(const std::string& Text, size_t& Pos);

  TLcfGoldWindow& GoldWindow() { return FGold; }
  bool AllTyped() const { return TypingLine >= FLineCount; }

  int TypingLine = 0;
  int PenX = 0;
  int Position = TLcfgSystem::MessageBottom;  // a TLcfgSystem::TMessagePosition
  int TextColour = 0;
  int Speed = 1;
  int Wait = 0;
  bool WaitingForKey = false;
  bool CloseWithoutKey = false;
  // 0: a choice may not be cancelled; otherwise cancelling writes CancelValue - 1.
  uint8_t CancelValue = 0;
  // Where the chosen case goes: a branch result of the interpreter frame that asked, checked on
  // every write. Set by the interpreter.
  TLcfgBranchResult Result;
  int32_t NumberValue = 0;
  int NumberDigits = 0;  // 0: no number input
  int32_t NumberVariable = 0;
  bool InnMode = false;
  int32_t InnPrice = 0;
  bool AlreadyOpen = false;
  // Set by starting a page from the pool, cleared when the box hides.
  bool InMessageSequence = false;
  size_t TypingPosition = 0;

 protected:
  bool FaceShown() const;
  bool FaceOnLeft() const;

 private:
  void ClearPageState();
  void TypeText();
  // Handles the control code at the typing position and moves past it.
  void HandleControlCode(const std::string& Line, bool& Instant);
  size_t TextStepLength(const std::string& Line) const;
  void DrawStep(const char* Bytes, size_t Length);
  void FinishTyping();
  void DecideChoice();
  void UpdateNumberInput();
  void DrawNumberInput();
  int AvoidHero(int Wanted) const;

  TLcfGoldWindow FGold;
  std::array<std::string, MaxLines> FLines;
  int FLineCount = 0;
  bool FTypingDone = false;
  // Kept so typing draws without allocating.
  std::string FStep;
};

// The one message pool and message window, made by the main form before the first frame and kept
// for the whole run (see scenes/GameHost.h).
extern TLcfMessagePool* LcfMessagePool;
extern TLcfMessageWindow* LcfMessageWindow;
