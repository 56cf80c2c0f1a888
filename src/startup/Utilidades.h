#pragma once
// Small shared services: money text, yes/no words, date formats, a field splitter, file
// tests and copy, a grid row eraser, the fiscal period of a date, account rights and the
// server date.
#include "platform/Currency.h"
#include "platform/Variant.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Decimal codes of FmtMoneda.
constexpr int kDecimalesSinFormato = -3;  // the text as it stands
constexpr int kDecimalesConfigurados = -1; // CantidadDecimales, else the locale's currency digits
constexpr int kDecimalesRegionales = 0;   // the locale's currency digits
constexpr int kSinDecimales = -2;

// Amount text for fields and grids, with the regional separators. Halves go to the even
// digit; a width above 0 (at most 25) gives a text of exactly that width.
// An invalid decimal count throws std::invalid_argument.
QString FmtMoneda(const QString& valor, const Variant& decimales = Variant(kDecimalesConfigurados),
                  bool miles = true, int16_t ancho = 0);
QString FmtMoneda(Currency valor, const Variant& decimales = Variant(kDecimalesConfigurados), bool miles = true,
                  int16_t ancho = 0);

// Tolerant yes/no reading: with a true default only a false word gives false, and the reverse.
bool ValorLogico(const QString& texto, const Variant& defecto = Variant(false));

QString FmtFechaHora();  // "dd/mm/yy hh:mm"
QString FmtFecha();      // "dd/mm/yy"
QString FmtHora();       // "hh:mm"

// The n-th field (from 1) of a text split by a separator, each field trimmed.
QString ObtieneToken(const QString& texto, int32_t n, const QString& separador);

bool PuedeAbrirArchivo(const QString& ruta);
bool ExisteArchivo(const QString& ruta);  // double quotes in the path are ignored
// Copies a file of any size; the destination is written under a temporary name and renamed,
// so it is never left half-written.
bool CopiarArchivo(const QString& origen, const QString& destino);

// Empties the cells of a grid row from the first column given to the last. Takes any grid
// with Cols() and SetTextMatrix(row, col, text), the flex grid's members.
template <class Grilla>
void LimpiarFilaGrilla(Grilla& grilla, long fila, long primeraColumna) {
    for (long c = primeraColumna; c < long(grilla.Cols()); ++c) grilla.SetTextMatrix(fila, c, QString());
}

// Fiscal period of the date (MV_EJERCICIOS); 1 outside every fiscal year.
int16_t PeriodoDeFecha(const QDate& fecha);
int16_t PeriodoDeFecha(const QString& fecha);

// Whether the user's group may charge the account (MA_CUENTAS_USUARIOS).
bool CuentaHabilitadaUsuario(const QString& usuario, const QString& cuenta);
bool EsAdminCentral(const QString& usuario);

// The server's date and time without fractions; the workstation's clock (or FECHAOPERHASTA
// when UTILIZARFECHADIA is on) when the server cannot give it.
QDateTime FechaServidor();

void RecuperaColorDB(class QWidget* forma, const QString& texto);
