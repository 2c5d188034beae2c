#pragma once
// Where the program is put together: the shell's report boxes become the report hooks of
// the computations, the links that cross folders are connected, and every folder declares
// its own forms to the form switch (its <folder>_forms.cpp). InitInstance does it first;
// tests that run the program do it through InitInstance too. Only the first call does
// anything.
void ComposeProgram();
