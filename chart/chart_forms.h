#pragma once
// Declares the chart form to the form switch and gives it its sky-view modes; the program
// calls it once at start.
void RegisterChartForms();
