#pragma once
// The platform's conversions that the program relies on, in one place: number reading (Val,
// IsNumeric, CInt, CLng, CCur, CDbl), dates (IsDate, CDate with day-first reading), Format
// with the pictures the program uses, and the string helpers that must not fail on short texts.
// Everything that depends on the workstation's regional settings reads Regional::Actual(),
// which tests pin with Regional::Fijar.
#include "platform/Currency.h"
#include "platform/Variant.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

// A run-time error of the platform (the Err object's number and description), raised by the
// conversions that the platform lets fail: 5 invalid argument, 6 overflow, 13 type mismatch,
// 94 invalid use of Null.
class ErrVb : public std::runtime_error {
public:
    ErrVb(long numero, const QString& descripcion);
    long Number() const { return numero_; }
    const QString& Description() const { return descripcion_; }
    static ErrVb Desbordamiento();     // 6
    static ErrVb TiposNoCoinciden();   // 13
    static ErrVb UsoDeNull();          // 94
private:
    long numero_;
    QString descripcion_;
};

namespace Conv {

// ---- Numbers ----

// The platform's Val: the number at the start of the text, read with "." as decimal point
// whatever the regional settings; blanks, tabs and line feeds anywhere are skipped; "&H" and
// "&O" prefixes read hexadecimal and octal; an exponent (E or D) is taken; reading stops at the
// first character that cannot continue the number; no number gives 0.
double Val(const QString& texto);
// The same leading number read exactly into the currency type (for amounts).
Currency ValMoneda(const QString& texto);

// A whole text read as a number the way IsNumeric and the C* conversions read it: blanks
// around; a sign in front or behind, or parentheses for a negative; a "$" in front; digits
// grouped with the regional group symbol; the regional decimal symbol; an exponent; "&H" or
// "&O" prefixes. nullopt when the text is not a number (an empty text is not one).
struct NumeroTexto {
    double valor = 0;                // as a double
    std::optional<Currency> exacto;  // exact value when it fits the currency type
};
std::optional<NumeroTexto> LeerNumero(const QString& texto);

bool IsNumeric(const QString& texto);
bool IsNumeric(const Variant& valor);  // numbers, booleans and Empty are; Null and dates are not

// Conversions that fail as the platform does: a non-numeric text raises 13, Null raises 94,
// a value outside the type raises 6. Whole-number conversions round half to even.
int16_t CInt(const Variant& valor);   // -32768 .. 32767
int32_t CLng(const Variant& valor);   // -2147483648 .. 2147483647
Currency CCur(const Variant& valor);
double CDbl(const Variant& valor);
bool CBool(const Variant& valor);     // numbers: non-zero; texts "True"/"False" or numbers

// Banker's rounding of the platform's Round.
Currency Round(Currency valor, int decimales = 0);
double Round(double valor, int decimales = 0);

// The platform's Str: a leading blank for non-negative numbers, "-" otherwise.
QString Str(int64_t n);
QString Str(Currency c);

// ---- Dates ----

// Reads a date, a date and time, or a time alone, day first as the workstation's dates are
// written: "05/03/2024", "5/3/24", "5-3-2024", "5.3.2024", "05/03/2024 14:30", "14:30:15",
// "5/3" (current year), and also "2024-03-05" or "2024-03-05T14:30:00". Two-digit years 00-29
// are 2000-2029, 30-99 are 1930-1999. A time alone falls on 30/12/1899, the platform's day
// zero. A day or month out of range makes the text not a date.
std::optional<QDateTime> LeerFecha(const QString& texto);
// The same reading as its day and time, without a QDateTime: a local-time QDateTime asks the
// system's time zone each time one is made, and a day and a time need no zone.
struct FechaHora {
    QDate dia;
    QTime hora;
};
std::optional<FechaHora> LeerFechaHora(const QString& texto);
bool IsDate(const QString& texto);
bool IsDate(const Variant& valor);
QDateTime CDate(const Variant& valor);  // not a date raises 13

// The platform's serial date (days since 30/12/1899, time as the fraction) and back.
double FechaASerie(const QDateTime& f);
QDateTime SerieAFecha(double serie);

// ---- Format ----

// The platform's Format with the pictures the program uses:
// - numbers: "0" digit or zero, "#" digit or nothing, "." the regional decimal symbol,
//   "," the regional grouping (when between digit places), "%" percent, literals in quotes or
//   after "\", up to three sections "positive;negative;zero" ("00000000", "0000", "0.00",
//   "#,##0.00", "###,###,###,###0.00", "##########0.00"). Rounding is half away from zero.
//   A text that reads as a number is formatted as that number; another text comes back as it
//   is; an empty text stays empty.
// - dates (any picture holding d, m, y, h, n, s letters): d dd ddd dddd, m mm mmm mmmm
//   (minutes right after h or hh), yy yyyy, h hh, n nn, s ss, AM/PM, "/" and ":" the regional
//   separators; letters in any case ("dd/mm/yyyy", "DD/MM/YYYY", "hh:nn:ss", "yyyymmdd",
//   "dd/mm/yy hh:mm"). A text that reads as a date is formatted as that date.
// - named formats: "General Number", "Fixed", "Standard", "Percent", "Short Date", "Long Date",
//   "General Date", "Short Time", "Long Time".
// - no picture: the value's text (Variant::toString).
QString Format(const Variant& valor, const QString& formato = QString());

// ---- Text ----

// Blanks only (U+0020): tabs and line ends stay, as the platform's trims do.
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString Trim(const QString& s);
// Never fail on short texts; a negative length counts as 0, a start below 1 as 1.
QString Left(const QString& s, int n);
QString Right(const QString& s, int n);
QString Mid(const QString& s, int inicio, int largo = -1);  // inicio is 1-based; largo -1: to the end
// 1-based position of `buscado` from `inicio`, 0 when absent (the platform's InStr).
int InStr(const QString& s, const QString& buscado, int inicio = 1, bool sinMayusculas = false);
QString Space(int n);
QString StringOf(int n, QChar c);

}  // namespace Conv
