#include "scenes/GameScenes.h"
