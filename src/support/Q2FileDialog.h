#pragma once
// Quimbra2's open-file dialog (`Q2FileDialog`), shown through the dialog service.
#include <QString>

class Q2FileDialog {
public:
    QString Titulo;
    // The platform's filter: description, "|", patterns (";"-separated), repeated:
    // "Base de Datos de Microsoft Access |*.MDB".
    QString Filtro;
    int IndiceFiltro = 1;         // 1-based; that filter is offered first
    bool SoloExistentes = true;   // the Qt dialog only lets existing files be chosen
    QString CarpetaInicial;

    // Shows the dialog; afterwards NombreArchivo holds the chosen path and Cancelado tells
    // whether none was chosen.
    void MostrarAbrir();
    QString NombreArchivo;
    bool Cancelado = false;

    // The platform's filter in Qt's form: "Base de Datos de Microsoft Access (*.MDB *.mdb)".
    // Patterns are offered in upper and lower case too, since Linux file names keep case.
    static QString FiltroQt(const QString& filtro, int indice = 1);
};
