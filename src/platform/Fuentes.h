#pragma once
// The suite's forms name Windows fonts ("Segoe UI", "MS Sans Serif"); where they are missing a
// free font of close metrics stands in, so captions measured for them still fit.
#include <QString>

// The font that stands in for the suite's interface fonts (installed by the project's scripts).
QString FuenteSustituta();
// Registers the stand-in with the toolkit; the program and the tests call it once at start.
void RegistrarFuentesSustitutas();
