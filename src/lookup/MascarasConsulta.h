#pragma once
// The lookup masks file: which columns a lookup over a table lists and the filter it applies.
// One random-access file of fixed 1202-byte records in the program folder, Windows-1252 text
// blank-padded to each field's width, no header; records are only ever appended.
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

// The one path of the masks file: the engine's gRutaMascaraConsultas, or the program folder's
// "consultas.vkz" before start-up has set it. "CONSULTAS.VKZ" names the same file.
QString RutaMascaraConsultas();

// The mask of a table by the finding rule: the first record, from record 1, whose cleaned Tabla
// equals the trimmed name without regard to case. None when the file is missing or no record
// matches. A trailing fragment shorter than a record is not read.
std::optional<MascaraConsulta> BuscarMascara(const QString& ruta, const QString& tabla);

// Appends records at the last whole record boundary (a trailing fragment is overwritten),
// creating the file when missing. Raises ErrVb on a failure to open or write, and overflow (6)
// past record 32767.
void AgregarMascaras(const QString& ruta, const QList<MascaraConsulta>& mascaras);

// The eleven default masks, in file order.
QList<MascaraConsulta> MascarasPorDefecto();

// Appends the default masks to the file at the engine's mask path. Start-up calls it when the
// file is missing. Raises on a failure to open or write.
void MascarasConsultaPorDefecto();
// For "v_mv_tropa" and "V_MV_TROPA_STOCK" (any case): appends that view's mask (Tabla as
// passed) and stores its preset column widths. Any other table: nothing. Never raises.
void MascarasTropaPorDefecto(const QString& tabla);

// The table's mask as a SELECT column list, and its first column; "*" and "" when the table has
// no mask. STK_MA_ARTICULOS takes the V_MA_ARTICULOS mask, qualified, with the depot (and the
// stock columns when stock is shown in lookups).
void CamposMascara(const QString& tabla, QString& campos, QString& primerCampo);
