#pragma once
// Declares the eclipse form to the form switch; the program calls it once at start.
void RegisterEclipsesForms();
