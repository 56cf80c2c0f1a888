#pragma once
// A movement that takes the demo's portfolio cheque A-00012345 of bank 7 out of the box: what a
// second station saves in the tests where two stations want the same cheque.

#include "movements/Movimiento.h"

inline Movimiento SalidaDelChequeDemo(ModoMovimiento modo, const QString& tc, const QString& numero,
                                      const QString& detalle, const QString& importe,
                                      const QString& imputacion) {
    Movimiento m;
    m.Modo = modo;
    m.DebeHaber = "H";
    m.Fecha = "15/03/2024";
    m.TC = tc;
    m.Sucursal = "0001";
    m.Numero = numero;
    m.Letra = "X";
    m.Detalle = detalle;
    LineaMovimiento l;
    l[ColGrilla::Cuenta] = "CHEQ";
    l[ColGrilla::Banco] = "7";
    l[ColGrilla::Serie] = "A";
    l[ColGrilla::Numero] = "00012345";
    l[ColGrilla::Fecha] = "15/04/2024";
    l[ColGrilla::Importe] = importe;
    l[ColGrilla::Horas] = "48";
    l[ColGrilla::Imputacion] = imputacion;
    m.Lineas << l;
    return m;
}
