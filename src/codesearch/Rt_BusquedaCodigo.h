#pragma once
// The router that opens the code-search control over a text box, from the box's key-up: it
// decides whether the key and the box's Tag start a search, places the control so that its own
// search box covers the box and its list hangs below, sizes it and runs the first search.
// The box's Tag is the same afterwards.
#include <QString>

class BusquedaCodigo;
class QLineEdit;

// `ModoUbicacion`: "0" places the control through the box's containers (the box's place in the
// form), "1" at the box's own place in its container, anything else at 0,0.
void AbrirBusquedaCodigo(BusquedaCodigo& control, QLineEdit& caja, int KeyCode, const QString& ModoUbicacion);
