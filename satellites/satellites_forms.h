#pragma once
// Declares the satellite form to the form switch; the program calls it once at start.
void RegisterSatellitesForms();
