// The system sounds a scene plays, in order, by slot: the audio procedures are bound to a set
// that records the volume of each sound played, and every system sound slot is given the volume
// 100 + its slot.
#pragma once
#include <vector>

#include "data/LD_System.h"
#include "media/ChoraleProcs.h"

namespace scenetest {

class TSoundLog {
 public:
  TSoundLog() {
    Log().clear();
    FProcs = BuiltInChorale();
    FProcs.PlaySoundEx = [](const char*, int32_t Volume, int32_t, int32_t) {
      Log().push_back(Volume - 100);
      return int32_t(0);
    };
    BindChorale(&FProcs);
    for (int I = 0; I < TLcfSystem::SoundCount; ++I) {
      LcfSystem->Sounds[size_t(I)].FileName = "Sound" + std::to_string(I);
      LcfSystem->Sounds[size_t(I)].Volume = 100 + I;
    }
  }
  ~TSoundLog() { BindChorale(nullptr); }
  TSoundLog(const TSoundLog&) = delete;
  TSoundLog& operator=(const TSoundLog&) = delete;

  // The slots played since the last Take, and forgets them.
  static std::vector<int> Take() {
    std::vector<int> Played;
    Played.swap(Log());
    return Played;
  }

 private:
  static std::vector<int>& Log() {
    static std::vector<int> Played;
    return Played;
  }
  TChoraleProcs FProcs{};
};

}  // namespace scenetest
