/*
 * Entry point that runs the shared main as the Prime edition.
 */
#include "app/ProgramMain.h"

int main(int Argc, char** Argv) { return ProgramMain(TEdition::Prime, Argc, Argv); }
