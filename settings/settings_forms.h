#pragma once
// Declares the settings forms to the form switch and hands the picture synchronisation its way back to the last preference page; the program calls it once at start.
void RegisterSettingsForms();
