#pragma once
// Dates as the server reads and writes them (FechasTsql.cpp), for the functions, the translation
// and the engine alike.
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace ado {

// A datetime as the server reads it from text, under the language of the suite's logins
// (Spanish, DATEFORMAT dmy): 'YYYYMMDD [hh:mm[:ss[.mmm]]]' and 'YYYY-MM-DDThh:mm:ss[.mmm]' in
// every language; 'YYYY-MM-DD [time]' as year, day, month; 'DD/MM/YYYY [time]' day first
// (mesPrimero reads month first, as CONVERT's US styles). Milliseconds are kept in the
// server's three-hundredths of a second.
struct FechaTsql { int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0; };
// 0, or the server's error: 241 (no date), 242 (a date that does not exist or out of range).
// `anioMesDia` reads 'YYYY-MM-DD [time]' as year, month, day, as the server's date and datetime2
// read it in every language (only datetime and smalldatetime follow DATEFORMAT).
int LeeFechaTsql(QStringView texto, FechaTsql& p, bool mesPrimero = false, bool anioMesDia = false);
// A text as a column of the date types reads it (`modo` 1 datetime, smalldatetime; 2 datetime2,
// datetimeoffset; 3 date, its time dropped).
int LeeFechaDeColumna(QStringView texto, FechaTsql& p, int modo);
// The stored form: 'YYYY-MM-DDTHH:MM:SS', '.mmm' added when the milliseconds are not 0.
QString TextoFecha(const FechaTsql& p);
// A date value in the stored form, its milliseconds kept as the server's datetime keeps them (a
// date outside the server's range as it stands).
QString TextoFechaDe(const QDateTime& f);
// The date value of a parsed date.
QDateTime ComoFecha(const FechaTsql& p);
const char* MensajeFecha(int nativo);
// The stored form read straight from the bytes (what every writer of the engine produces): a
// valid date, milliseconds in three-hundredths of a second.
bool EsFechaGuardada(const unsigned char* s, int n);

}  // namespace ado
