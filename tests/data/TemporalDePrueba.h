#pragma once
// Sends the private temporary folder (and so VLERR.LOG) into a folder of the test, so that test
// processes running side by side do not write one shared log.
#include "platform/Sistema.h"
#include "support/CarpetaTemporal.h"
#include "support/Entorno.h"

#include <QDir>

class TemporalDePrueba {
public:
    TemporalDePrueba() { entorno_.Poner("TMPDIR", dir_.Ruta()); }
    QString Log() const { return QDir(Sistema::CarpetaTemporal()).filePath("VLERR.LOG"); }

private:
    CarpetaTemporal dir_;
    EntornoDePrueba entorno_;
};
