/*
 * Turns the keyboard, the two mouse buttons and one joystick into bit sets of logical buttons. The
 * constructor fills the key table, probes the joystick and only then starts a 10 ms background
 * timer that runs `Poll`. `Poll` writes the held set whole and ORs rising edges into an
 * accumulator. Once a frame, `Update` takes both to build the snapshot, then derives the repeat
 * pulse and the four-way direction from it. The key table, the used-key flags and the joystick
 * bounds are read by the timer thread without a lock.
 */
#include "media/MultiInput.h"

#include <bit>

#include "data/Direction.h"
#include "data/Edition.h"
#include "platform/Backend.h"
#include "platform/Clock.h"

TMultiInput* MultiInput = nullptr;

namespace {

constexpr uint32_t PollPeriodMs = 10;
constexpr const char* MsgNoTimer = "タイマーを取得できません";

// Defined only for buttons 0..31; the buttons used run 0..24.
constexpr uint32_t Bit(int Button) { return uint32_t(1) << Button; }

// Virtual-key codes of letters are their capitals' codes.
constexpr int Letter(char C) { return platform::vk::KeyA + (C - 'A'); }

// The joystick button masks of the buttons they stand for (bit 0 is joystick button 1).
constexpr uint32_t JoyDecision = 1u << 0 | 1u << 2;
constexpr uint32_t JoyCancel = 1u << 1;
constexpr uint32_t JoyShift = 1u << 3 | 1u << 4 | 1u << 5;

// The older edition's joystick check: this many reads may take this long in all.
constexpr int JoystickTestReads = 60;
constexpr uint32_t JoystickTestLimitMs = 500;

// A dead zone of a quarter of the half range around the centre, in unsigned arithmetic.
void AxisBounds(uint32_t Min, uint32_t Max, uint32_t& Low, uint32_t& High) {
  const uint32_t Centre = uint32_t((uint64_t(Max) + Min) / 2);
  const uint32_t Dead = uint32_t(uint64_t((Max - Min) / 2) * 25 / 100);
  Low = Centre - Dead;
  High = Centre + Dead;
}

}  // namespace

TMultiInput::TMultiInput()
    : TMultiInput(platform::Current().Keys(), platform::Current().GetApp(), platform::Current().GetTimers(),
                  platform::Current().GetJoystick(), &platform::Current().GetClock()) {}

TMultiInput::TMultiInput(platform::KeyState& Keys, const platform::App& App, platform::Timers& Timers,
                         platform::Joystick& Joystick, const platform::Clock* Clock)
    : FKeys(Keys),
      FApp(App),
      FTimers(Timers),
      FJoystick(Joystick),
      FClock(Clock),
      FButtonCount(PrimeRules() ? PrimeInputButtonCount : InputButtonCount),
      FJoystickShift(!PrimeRules()) {
  // The table and the joystick bounds must be set before the timer starts, since `Poll` reads them
  // unguarded from its thread.
  SetDefaultKeys();
  InitJoystick();
  FTimerId = FTimers.Start(PollPeriodMs, platform::TimerThread::Background, [this] { Poll(); });
  // A non-positive id means no timer was made, and the destructor treats it the same way.
  if (FTimerId <= 0) throw EOutOfResources(MsgNoTimer);
}

TMultiInput::~TMultiInput() {
  if (FTimerId > 0) FTimers.Stop(FTimerId);
}

void TMultiInput::SetDefaultKeys() {
  namespace vk = platform::vk;
  // Unused slots stay 0, and every reader skips them; the Decision row's third slot is one of
  // these.
  for (auto& Row : FKeyTable) Row.fill(0);
  FKeyTable[InputDown] = {vk::Down, vk::NumPad0 + 2, Letter('J')};
  FKeyTable[InputLeft] = {vk::Left, vk::NumPad0 + 4, Letter('H')};
  FKeyTable[InputRight] = {vk::Right, vk::NumPad0 + 6, Letter('L')};
  FKeyTable[InputUp] = {vk::Up, vk::NumPad0 + 8, Letter('K')};
  FKeyTable[InputDecision] = {vk::Space, vk::Return, 0, Letter('Z')};
  FKeyTable[InputCancel] = {vk::Escape,  vk::NumPad0, vk::Insert,  Letter('X'),
                            Letter('C'), Letter('V'), Letter('B'), Letter('N')};
  // Only the 25-button edition gets digit and operator keys; with 10 buttons those rows stay all
  // zero.
  if (FButtonCount > InputDigit0) {
    for (int D = 0; D < 10; ++D) FKeyTable[size_t(InputDigit0) + size_t(D)] = {vk::NumPad0 + D, vk::Key0 + D};
    FKeyTable[InputPlus][0] = vk::Add;
    FKeyTable[InputMinus][0] = vk::Subtract;
    FKeyTable[InputMultiply][0] = vk::Multiply;
    FKeyTable[InputDivide][0] = vk::Divide;
    FKeyTable[InputDecimal][0] = vk::Decimal;
  }
  NoteKeysUsed();
}

void TMultiInput::NoteKeysUsed() {
  FKeyUsed.fill(false);
  for (const auto& Row : FKeyTable)
    for (int32_t Code : Row)
      if (Code > 0 && Code < 256) FKeyUsed[size_t(Code)] = true;
  // These are read by `Poll` directly rather than through a table row, so they are marked by hand.
  for (int Code : {platform::vk::LButton, platform::vk::RButton, platform::vk::Shift, platform::vk::Control})
    FKeyUsed[size_t(Code)] = true;
}

void TMultiInput::InitJoystick() {
  // Each early return leaves the joystick unusable; only a successful range query and read clear
  // the flag.
  FJoystickUnusable = true;
  if (FJoystick.DeviceCount() <= 0) return;
  platform::Joystick::Range R;
  if (!FJoystick.GetRange(FJoystickNumber, R)) return;
  AxisBounds(R.XMin, R.XMax, FJoyXLow, FJoyXHigh);
  AxisBounds(R.YMin, R.YMax, FJoyYLow, FJoyYHigh);
  platform::Joystick::Position P;
  FJoystickUnusable = !FJoystick.ReadPosition(FJoystickNumber, P);
  if (FJoystickUnusable || !PrimeRules() || FClock == nullptr) return;
  // The older edition gives up on a joystick too slow to read every 10 ms.
  const uint32_t Start = FClock->Millis();
  // 60 reads within 500 ms allows about 8.3 ms per read on average; anything slower disables the
  // joystick.
  for (int I = 0; I < JoystickTestReads; ++I) FJoystick.ReadPosition(FJoystickNumber, P);
  if (FClock->Millis() - Start > JoystickTestLimitMs) FJoystickUnusable = true;
}

void TMultiInput::Poll() {
  // Clearing `FLiveBits` also means any key still held when the app is reactivated shows up as a
  // new press.
  if (!FApp.Active()) {
    FLiveBits.store(0, std::memory_order_relaxed);
    FPressedAccumulator.store(0, std::memory_order_relaxed);
    FState.store(0, std::memory_order_relaxed);
    FNewlyPressed.store(0, std::memory_order_relaxed);
    FRepeat.store(0, std::memory_order_relaxed);
    FDirection.store(int(TKeypad::None), std::memory_order_relaxed);
    return;
  }
  // The previous poll's held set; `Live & ~Old` below gives only the buttons that went down since
  // then.
  const uint32_t Old = FLiveBits.load(std::memory_order_relaxed);
  uint32_t Live = 0;

  platform::Joystick::Position P;
  if (!FJoystickUnusable && FJoystick.ReadPosition(FJoystickNumber, P)) {
    if (P.X < FJoyXLow) Live |= Bit(InputLeft);
    if (P.X > FJoyXHigh) Live |= Bit(InputRight);
    if (P.Y < FJoyYLow) Live |= Bit(InputUp);
    if (P.Y > FJoyYHigh) Live |= Bit(InputDown);
    if (P.Buttons & JoyDecision) Live |= Bit(InputDecision);
    if (P.Buttons & JoyCancel) Live |= Bit(InputCancel);
    if (FJoystickShift && (P.Buttons & JoyShift)) Live |= Bit(InputShift);
  }

  // A key counts as down when it is down now or went down since the last poll, so a tap that
  // began and ended between two polls is still seen once. Edges are taken even while Alt
  // blocks the keyboard, so that they do not come back after Alt is let go.
  std::array<bool, 256> Down{};
  for (size_t Code = 1; Code < 256; ++Code) {
    if (!FKeyUsed[Code]) continue;
    // The edge is taken for every used key, even when Alt then discards the keyboard result.
    const bool Edge = FKeys.TakeEdge(int(Code));
    Down[Code] = FKeys.IsDown(int(Code)) || Edge;
  }
  if (!FKeys.IsDown(platform::vk::Menu)) {
    for (int B = 0; B < FButtonCount; ++B)
      for (int32_t Code : FKeyTable[size_t(B)])
        if (Code > 0 && Code < 256 && Down[size_t(Code)]) Live |= Bit(B);
  }
  if (Down[platform::vk::LButton]) Live |= Bit(InputMouseLeft);
  if (Down[platform::vk::RButton]) Live |= Bit(InputMouseRight);
  if (Down[platform::vk::Shift]) Live |= Bit(InputShift);
  if (Down[platform::vk::Control]) Live |= Bit(InputCtrl);

  FLiveBits.store(Live, std::memory_order_relaxed);
  // ORing lets presses from several polls add up until `Update` takes them.
  FPressedAccumulator.fetch_or(Live & ~Old, std::memory_order_relaxed);
}

void TMultiInput::Update() {
  const uint32_t State = FLiveBits.load(std::memory_order_relaxed);
  // Take and clear happen in one step, so a press ORed in by the poll between the two cannot be
  // lost.
  const uint32_t Pressed = FPressedAccumulator.exchange(0, std::memory_order_relaxed);
  FState.store(State, std::memory_order_relaxed);
  FNewlyPressed.store(Pressed, std::memory_order_relaxed);
  UpdateRepeat(State, Pressed);
  UpdateDirection(State);
}

void TMultiInput::UpdateTwice() {
  Update();
  Update();
}

void TMultiInput::UpdateRepeat(uint32_t State, uint32_t Pressed) {
  if (Pressed != 0) {
    // A new press restarts the repeat for the highest-numbered button pressed; for example,
    // `Pressed` = 0b10010 gives button 4.
    FRepeatCounter = 1;
    FRepeatButton = std::bit_width(Pressed) - 1;
  }
  FRepeat.store(0, std::memory_order_relaxed);
  if (FRepeatCounter <= 0) return;
  if ((State & Bit(FRepeatButton)) == 0) return;
  if (FRepeatCounter != 1) {
    // With an interval of 4, pulses come at counts 1, 24, 28, 32, and so on. While the button is
    // up the counter does not move, so the timing resumes where it stopped.
    if (FRepeatCounter < 6 * FRepeatInterval || FRepeatCounter % FRepeatInterval != 0) {
      ++FRepeatCounter;
      return;
    }
  }
  FRepeat.store(Bit(FRepeatButton), std::memory_order_relaxed);
  ++FRepeatCounter;
}

void TMultiInput::UpdateDirection(uint32_t State) {
  int Dx = 0, Dy = 0;
  // Opposite directions held together cancel out to 0 on that axis.
  if (State & Bit(InputDown)) ++Dy;
  if (State & Bit(InputUp)) --Dy;
  if (State & Bit(InputLeft)) --Dx;
  if (State & Bit(InputRight)) ++Dx;
  // `FLastSingleAxis` is not updated while both axes are held, so the choice stays fixed until one
  // axis is let go.
  if (Dx != 0 && Dy != 0) {
    // The axis that was held alone before gives way to the one just added.
    if (FLastSingleAxis == 0)
      Dy = 0;
    else
      Dx = 0;
  } else if (Dx != 0) {
    FLastSingleAxis = 1;
  } else if (Dy != 0) {
    FLastSingleAxis = 0;
  }
  TKeypad Direction = TKeypad::None;
  // After the step above at most one axis is nonzero, so the order of these tests never decides
  // between two directions.
  if (Dy > 0)
    Direction = TKeypad::Down;
  else if (Dx < 0)
    Direction = TKeypad::Left;
  else if (Dx > 0)
    Direction = TKeypad::Right;
  else if (Dy < 0)
    Direction = TKeypad::Up;
  FDirection.store(int(Direction), std::memory_order_relaxed);
}
