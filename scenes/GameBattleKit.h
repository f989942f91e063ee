// Short ways to what the battle scene's own files read: the vocabulary, the battle interpreter
// and the system sounds. Defined in GameBattle.cpp.
#pragma once
#include <cstdint>
#include <string>

enum class TSystemSound;

namespace battle {

const std::string& Term(int32_t Id);
bool InterpreterRunning();
void Sound(TSystemSound S);

}  // namespace battle
