#pragma once
// Declares the program's home form to the form switch; the program calls it once at start.
void RegisterAppForms();
