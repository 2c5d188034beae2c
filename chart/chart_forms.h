#pragma once
// Declares the chart form to the form switch; the program calls it once at start.
void RegisterChartForms();
