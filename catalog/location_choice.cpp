#include "catalog/location_choice.h"

std::int32_t selectedLocationIndex = -1;

void ChooseLocation(std::int32_t index) { selectedLocationIndex = index; }

void ForgetLocationChoice() { selectedLocationIndex = -1; }
