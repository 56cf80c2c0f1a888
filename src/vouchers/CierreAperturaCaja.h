#pragma once
// Whether a cash box is open on an operating date.
#include <QString>

// "Cerrado" when the box's closing of the date carries a closing time, or when the day's order
// tickets are marked closed; "Abierto" otherwise. An empty box: the first closing of any box.
// The date is the header's text, read day first. Any failure answers "Cerrado": a movement is
// never let onto a box whose state could not be read; Leido, when given, tells the two apart
// (false: the answer is "Cerrado" because nothing could be read).
QString EstadoCaja(const QString& Caja, const QString& Fecha, bool* Leido = nullptr);
