#pragma once
// Declares the planet forms to the form switch; the program calls it once at start.
void RegisterPlanetsForms();
