#pragma once
// The column widths file CONSULTASLEN.VKZ of the program folder: one line per table,
// "TABLE","w1|w2|...|wn|" in twips, Windows-1252 with CRLF. A writer rewrites the whole file
// through CONSULTASLEN.AUX and puts it in place with one rename, so a failed write never costs
// the file.
#include <QList>
#include <QString>

struct LineaAnchos {
    QString Tabla;
    QString Anchos;  // "w1|w2|...|"
    QString Texto;   // the line as read, which a rewrite of another table copies unchanged
};

QString RutaAnchosColumnas();     // <program folder>/CONSULTASLEN.VKZ
QString RutaAnchosTemporal();     // <program folder>/CONSULTASLEN.AUX

// Every line in file order (several for one table when the file was written by other means).
// Empty when the file is missing or unreadable.
QList<LineaAnchos> LeerLineasAnchos();

// The widths of `tabla` laid over `anchos` (twips, column order): every line of that table in
// file order, each entry before its "|" read as a number ("." or "," as the decimal sign; a
// text that is no number gives 0) kept to four decimals. A line with fewer entries than columns,
// or an entry that no width can be (negative, past the fixed-point range), sets those before it
// and stops the reading there. False when no line applied.
bool AplicarAnchos(const QString& tabla, QList<double>& anchos);

// A width as the widths text writes it: seven significant digits at most, no decimals for a
// whole number, the regional decimal symbol.
QString TextoAncho(double twips);

// Replaces the line of `tabla` (any case) by a new last line. False, with the file unchanged,
// when the temporary file cannot be written or put in place.
bool GrabarLineaAnchos(const QString& tabla, const QString& anchos);

// The shared writer the livestock masks use; reports nothing.
void GrabarAnchosConsulta(const QString& tabla, const QString& anchos);
