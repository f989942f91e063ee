/*
 * Entry point that runs the shared main as the Nova edition.
 */
#include "app/ProgramMain.h"

int main(int Argc, char** Argv) { return ProgramMain(TEdition::Nova, Argc, Argv); }
