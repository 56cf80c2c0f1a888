#pragma once
// The lookup engine: the connection its list dialogs query, and the lookup masks file
// (random access, 1202-byte records) from which it takes column layouts.
#include <QString>

class Lib_ClsCons3 {
public:
    QString gConnString;                   // connection text of the list dialogs' queries
    bool gUsarMascarasConsultas = false;   // take column layouts from the masks file
    QString gRutaMascaraConsultas;         // full path of the masks file

    static constexpr int kLargoRegistroMascara = 1202;
};

// The program's one lookup engine, made on first use.
Lib_ClsCons3& gConsultas();

// Opens the masks file (creating it when missing) and appends the default masks.
void MascarasConsultaPorDefecto();
