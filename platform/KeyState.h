// Live keyboard and mouse-button state by virtual-key code, fed by the event pump.
// Read from the main thread and from the input poll's timer thread, so every field is atomic.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>

namespace platform {

// The virtual-key codes the game's key tables use.
namespace vk {
constexpr int LButton = 0x01, RButton = 0x02, MButton = 0x04;
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12;
constexpr int Escape = 0x1B, Space = 0x20, PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24;
constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E;
constexpr int Key0 = 0x30, KeyA = 0x41, NumPad0 = 0x60, Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D;
constexpr int Decimal = 0x6E, Divide = 0x6F, F1 = 0x70;
constexpr int F(int N) { return F1 + N - 1; }
}  // namespace vk

class KeyState {
 public:
  bool IsDown(int Vk) const { return InRange(Vk) && FDown[Vk].load(std::memory_order_relaxed) != 0; }

  // Called by the event pump (or a test script). A down that was not down before is a rising
  // edge, remembered until taken, so a tap shorter than one input poll still counts.
  void Set(int Vk, bool Down) {
    if (!InRange(Vk)) return;
    const uint8_t Was = FDown[Vk].exchange(Down ? 1 : 0, std::memory_order_relaxed);
    if (Down && !Was) FEdge[Vk].store(1, std::memory_order_relaxed);
  }
  // True when the key went down since the last call for it; clears the edge.
  bool TakeEdge(int Vk) { return InRange(Vk) && FEdge[Vk].exchange(0, std::memory_order_relaxed) != 0; }

  void ReleaseAll() {
    for (auto& D : FDown) D.store(0, std::memory_order_relaxed);
    for (auto& E : FEdge) E.store(0, std::memory_order_relaxed);
  }

 private:
  static bool InRange(int Vk) { return Vk >= 0 && Vk < 256; }
  std::array<std::atomic<uint8_t>, 256> FDown{};
  std::array<std::atomic<uint8_t>, 256> FEdge{};
};

}  // namespace platform
