#include "game/LGD_System.h"

TLcfgSystem* LcfgSystem = nullptr;
