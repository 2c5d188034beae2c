#pragma once
// Declares the object forms to the form switch; the program calls it once at start.
void RegisterObjectsForms();
