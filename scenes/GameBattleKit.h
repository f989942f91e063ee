// Short ways to what the battle scene's own files read: the party and the troop by index, the
// vocabulary, the battle interpreter and the system sounds. Defined in GameBattle.cpp.
#pragma once
#include <cstdint>
#include <string>

class TLcfgMonsterItem;
class TLcfgPlayerItem;
enum class TSystemSound;

namespace battle {

const std::string& Term(int32_t Id);
// A member and an enemy by index; null outside the party or the troop.
int32_t MemberCount();
TLcfgPlayerItem* Member(int32_t I);
int32_t EnemyCount();
TLcfgMonsterItem* Enemy(int32_t I);
bool InterpreterRunning();
void Sound(TSystemSound S);

}  // namespace battle
