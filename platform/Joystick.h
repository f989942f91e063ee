// The game's view of a joystick: how many there are, the range of the first two axes and a
// reading of position and buttons. Read from the input poll's timer thread.
#pragma once
#include <cstdint>
#include <memory>

namespace platform {

class Joystick {
 public:
  struct Range {
    uint32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  };
  struct Position {
    uint32_t X = 0, Y = 0;
    uint32_t Buttons = 0;  // bit 0 is button 1
  };

  virtual ~Joystick() = default;
  virtual int DeviceCount() = 0;
  // False when joystick Number is not there.
  virtual bool GetRange(int Number, Range& R) = 0;
  virtual bool ReadPosition(int Number, Position& P) = 0;
};

// No joystick at all: the headless backend's, and the real one's when the device layer fails.
std::unique_ptr<Joystick> MakeNoJoystick();

}  // namespace platform
