#pragma once
// The forms of the program by name. Each value is the form's number: the id of its dialog
// layout (resources/dialogs/<number>.dlg), the id the form switch posts, and what the form
// history and the settings word of the last form keep. The numbers are stored, so they
// never change; a new form takes a number of its own and a layout of that number.
//
// Form ids travel as numbers wherever a record, a resource or a settings word carries
// them; code that names a form writes FormId::... (GotoForm(FormId::Chart)).

enum class FormId : int {
    ObjectInfo = 112,
    ListManager = 1050,
    Site = 1200,
    TwoStarAlignment = 1300,
    PreferencePage6 = 1337,
    PreferencePage7 = 1357,
    PreferencePage1 = 1400,
    PreferencePage2 = 1430,
    PreferencePage3 = 1450,
    PreferencePage5 = 1476,
    CcdAssistant = 1550,
    LocationList = 1600,
    PreferencePage4 = 1620,
    SelectionCriteria = 1700,
    NightTripper = 1800,
    Chart = 1900,
    PictureView = 1940,
    Home = 1950,
    NStarAlignment = 2100,
    CheckListPage1 = 2200,
    CheckListPage2 = 2203,
    CheckListPage3 = 2206,
    Monitor = 2300,  // never built: the switch says so when it is asked for
    Finder = 2350,
    ScopeControl = 2400,
    Twilight = 2410,
    DayNight = 2423,
    PlanetAssistant = 2450,
    PlanetView = 2460,
    PolarAssistant = 2470,
    PlanetViewSecond = 2520,  // the planet view opened under its second number
    Ephemeris = 2530,
    Orbit = 2550,
    ObserverLog = 2600,
    Eclipse = 2700,
    Satellites = 2800,
    Compass = 2830,
    DateTime = 5200,
    CameraControl = 5300,
    MoonAssistant = 6000,
    MoonMap = 6020,
};

// The number a form id travels as.
constexpr int FormNumber(FormId id) { return static_cast<int>(id); }
// The form a travelling number stands for (the form history, the current form, a link's
// argument); code that names a form writes FormId::... instead.
constexpr FormId FormIdOf(int number) { return static_cast<FormId>(number); }
