#pragma once
// A program folder with its own rt500mx.ini and a known Windows user and database, so the
// theme reads a file the test wrote.
#include "support/CarpetaTemporal.h"
#include "data/DB_Dll.h"
#include "platform/Ini.h"

#include <QByteArray>
#include <QFile>
#include <QString>

class AmbienteTema {
public:
    AmbienteTema() : carpeta_(qgetenv("FONDERO_CARPETA")), usuario_(qgetenv("USERNAME")) {
        qputenv("FONDERO_CARPETA", tmp_.Ruta().toUtf8());
        qputenv("USERNAME", "cajero");
        gDbPrincipal().gDBName = QStringLiteral("Demo");
    }
    ~AmbienteTema() {
        Restaurar("FONDERO_CARPETA", carpeta_);
        Restaurar("USERNAME", usuario_);
        gDbPrincipal().gDBName.clear();
    }
    // Sections are "CAJERO_DEMO" + Font / FontSize / Styles.
    void Poner(const QString& clave, const QString& valor) {
        WritePrivateProfileString(QStringLiteral("CAJERO_DEMO") + clave, clave, valor, QStringLiteral("rt500mx.ini"));
    }
    QString Ruta() const { return tmp_.Ruta(); }

private:
    static void Restaurar(const char* nombre, const QByteArray& valor) {
        if (valor.isNull()) qunsetenv(nombre);
        else qputenv(nombre, valor);
    }
    CarpetaTemporal tmp_;
    QByteArray carpeta_, usuario_;
};
