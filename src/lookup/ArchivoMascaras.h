#pragma once
// The lookup masks file: which columns a lookup over a table lists and the filter it applies.
// One random-access file of fixed 1202-byte records, Windows-1252 text blank-padded to each
// field's width, no header; records are only ever appended. Where the file lives and the
// default masks are MascarasConsulta's.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One record as it stands in the file.
struct MascaraConsulta {
    static constexpr int kLargoNombre = 100, kLargoTabla = 100, kLargoCampos = 500, kLargoCampos2 = 500,
                         kLargoFin = 2;
    static constexpr int kLargoRegistro = kLargoNombre + kLargoTabla + kLargoCampos + kLargoCampos2 + kLargoFin;

    QString Nombre;   // the kind of row listed ("ARTICULOS"); read by nobody here
    QString Tabla;    // the table or view, as callers name it
    QString Campos;   // "|COL1|COL2|"
    QString Campos2;  // an SQL condition without WHERE; blank: no filter
    QByteArray Fin = QByteArrayLiteral("\r\n");

    // The record's 1202 bytes: each text cut or blank-padded to its width.
    QByteArray Bytes() const;
    static MascaraConsulta DeBytes(const QByteArray& registro);

    // Tabla and Campos2 as readers use them: bytes 0 and 255 removed, trimmed (a file written by
    // other means may pad with them).
    QString TablaLimpia() const;
    QString FiltroLimpio() const;
};

// The mask of a table by the finding rule: the first record, from record 1, whose cleaned Tabla
// equals the trimmed name without regard to case. None when the file is missing or no record
// matches. A trailing fragment shorter than a record is not read.
std::optional<MascaraConsulta> BuscarMascara(const QString& ruta, const QString& tabla);

// Appends records at the last whole record boundary (a trailing fragment is overwritten),
// creating the file when missing. Raises ErrVb on a failure to open or write, and overflow (6)
// past record 32767.
void AgregarMascaras(const QString& ruta, const QList<MascaraConsulta>& mascaras);
