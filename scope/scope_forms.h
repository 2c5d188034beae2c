#pragma once
// Declares the telescope folder's forms to the form switch and wires the folder's own hooks; the program calls it once at start.
void RegisterScopeForms();
