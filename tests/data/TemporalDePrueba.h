#pragma once
// Sends the private temporary folder (and so VLERR.LOG) into a folder of the test, so that test
// processes running side by side do not write one shared log.
#include "support/CarpetaTemporal.h"
#include "platform/Sistema.h"

#include <QByteArray>
#include <QDir>

class TemporalDePrueba {
public:
    TemporalDePrueba() : antes_(qgetenv("TMPDIR")), habia_(qEnvironmentVariableIsSet("TMPDIR")) {
        qputenv("TMPDIR", dir_.Ruta().toLocal8Bit());
    }
    ~TemporalDePrueba() {
        if (habia_) qputenv("TMPDIR", antes_);
        else qunsetenv("TMPDIR");
    }
    TemporalDePrueba(const TemporalDePrueba&) = delete;
    TemporalDePrueba& operator=(const TemporalDePrueba&) = delete;
    QString Log() const { return QDir(Sistema::CarpetaTemporal()).filePath("VLERR.LOG"); }

private:
    CarpetaTemporal dir_;
    QByteArray antes_;
    bool habia_;
};
