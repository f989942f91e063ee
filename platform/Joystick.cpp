/*
 * Joystick that reports no devices and fails every range and position query, leaving callers to
 * behave as if none is attached.
 */
#include "platform/Joystick.h"

namespace platform {

namespace {
class NoJoystick final : public Joystick {
 public:
  int DeviceCount() override { return 0; }
  bool GetRange(int, Range&) override { return false; }
  bool ReadPosition(int, Position&) override { return false; }
};
}  // namespace

std::unique_ptr<Joystick> MakeNoJoystick() { return std::make_unique<NoJoystick>(); }

}  // namespace platform
