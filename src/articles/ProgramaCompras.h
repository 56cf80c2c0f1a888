#pragma once
// Whether the running program is the suite's purchases program: the article form then keeps no
// sale price list. This program is not it, so no name is registered; tests register the test
// program's own name to reach that path.
#include <QStringList>

void RegistrarProgramasCompras(QStringList ejecutables);
bool EsProgramaCompras();
