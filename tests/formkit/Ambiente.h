#pragma once
// A program folder with its own rt500mx.ini and a known Windows user and database, so the
// theme reads a file the test wrote.
#include "data/DB_Dll.h"
#include "platform/Ini.h"
#include "support/CarpetaTemporal.h"
#include "support/Entorno.h"

#include <QFile>
#include <QString>

class AmbienteTema {
public:
    AmbienteTema() {
        entorno_.Poner("FONDERO_CARPETA", tmp_.Ruta()).Poner("USERNAME", "cajero");
        gDbPrincipal().gDBName = QStringLiteral("Demo");
    }
    ~AmbienteTema() { gDbPrincipal().gDBName.clear(); }
    // Sections are "CAJERO_DEMO" + Font / FontSize / Styles.
    void Poner(const QString& clave, const QString& valor) {
        WritePrivateProfileString(QStringLiteral("CAJERO_DEMO") + clave, clave, valor, QStringLiteral("rt500mx.ini"));
    }
    QString Ruta() const { return tmp_.Ruta(); }

private:
    CarpetaTemporal tmp_;
    EntornoDePrueba entorno_;
};
