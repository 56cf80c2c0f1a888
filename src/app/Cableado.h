#pragma once
// The one place where the program joins its folders. A lower folder reaches a higher one only
// through a hook it offers; every hook is registered here, by main() before anything runs and
// by the tests that run the program's own wiring.
#include <QStringList>

void CablearPrograma();
// Every hook back to unregistered, as before CablearPrograma (tests).
void DescablearPrograma();

// Executable names of the suite's programs that share the data layer and are spared the
// per-user synonyms of the depots (first) and of the families (second). This program is on
// neither list.
QStringList ExentosSinonimosDepositos();
QStringList ExentosSinonimosFamilias();
