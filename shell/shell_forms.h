#pragma once
// Declares the shell's own form (the date and time) to the form switch; the program calls it once at start.
void RegisterShellForms();
