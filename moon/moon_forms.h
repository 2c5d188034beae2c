#pragma once
// Declares the Moon forms to the form switch; the program calls it once at start.
void RegisterMoonForms();
