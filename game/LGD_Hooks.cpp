/*
 * The single global hook set; its functions start empty, so each gives its default answer.
 */
#include "game/LGD_Hooks.h"

TLcfgHooks LcfgHooks;
