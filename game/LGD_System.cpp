#include "game/LGD_System.h"
