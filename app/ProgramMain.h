// The shared main of the two programs.
#pragma once
#include "data/Edition.h"

int ProgramMain(TEdition Edition, int Argc, char** Argv);
