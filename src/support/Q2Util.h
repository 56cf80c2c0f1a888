#pragma once
// Quimbra2, the suite's support library: its general functions, `Q2Util`.
// The shared object is gUtil(), made on first use and kept until exit; a part that keeps an
// instance of its own gets the same behaviour.
//
// Every operation of the library is here under its one name; callers use these names.
//
// Where an operation could be read two ways, the reading chosen is written next to it.
#include "platform/Currency.h"
#include "platform/Variant.h"
#include "platform/ado/Ado.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QObject;
class QWidget;

// The parts of a file path. Carpeta keeps its final separator; Extension has no dot.
struct PartesDeRuta {
    QString Carpeta;
    QString Nombre;          // file name without its extension
    QString Extension;
    QString NombreCompleto;  // file name with its extension
};

class Q2Util {
public:
    Q2Util() = default;
    Q2Util(const Q2Util&) = delete;
    Q2Util& operator=(const Q2Util&) = delete;
    ~Q2Util();

    // ---- Reading values ----
    // Null-safe read: the value, or "" for Null and Empty. Never raises (a field without a
    // current row also reads as "").
    Variant LeerCampo(const Variant& valor) const;
    Variant LeerCampo(const ado::Field& campo) const;

    // Text to number with the platform's reading (regional decimal and group symbols, sign,
    // blanks around; "True" reads -1 and "False" 0 as the platform's currency conversion
    // does); 0 for a text that is not a number or does not fit. Numbers pass through; Null,
    // Empty and dates give 0.
    Currency ValorNumero(const Variant& valor) const;
    // 16-bit integer, rounded half to even; 0 when not a number or out of range.
    int16_t ValorEntero(const Variant& valor) const;
    double ValorDoble(const Variant& valor) const;
    // The platform's IsNumeric ("" is not a number).
    bool EsNumero(const Variant& valor) const;

    // ---- Codes and fixed widths ----
    // The code without surrounding blanks, right-aligned with blanks to the width ("12", 4 ->
    // "  12"). A blank code stays "". A code longer than the width is
    // returned whole rather than cut, so that it can never match another code. Width 4 by
    // default (the stored form of a point-of-sale code).
    QString FormatoCodigo(const QString& codigo, int ancho = 4) const;
    // Exactly n characters: cut after the n-th, or padded on the right with blanks.
    QString AjustarLargo(const QString& texto, int n) const;
    // Exactly n characters for amounts (FmtMoneda): the first n characters of a longer text,
    // a shorter one right-aligned with blanks on the left.
    QString CortarTexto(const QString& texto, int n) const;
    // The text cut to at most n characters (no padding).
    QString Cortar(const QString& texto, int n) const;
    // The text without its blank padding on the right; a text of blanks gives "".
    QString LimpiarTexto(const QString& texto) const;
    // True when the trimmed code is empty.
    bool EsVacio(const QString& codigo) const;
    // True when the trimmed code is made of digits only (the caller then zero-fills it to the
    // account width).
    bool EsCodigoNumerico(const QString& codigo) const;
    // Typed card data cleaned to its digits (a card reader's track text holds separators);
    // the caller cuts the result to 10.
    QString DepurarNumero(const QString& texto) const;

    // ---- Texts ----
    // Removes every occurrence of each character given (each argument may hold several).
    QString QuitarCaracteres(const QString& texto, const QString& caracteres, const QString& otros = QString(),
                             const QString& mas = QString()) const;
    // Every occurrence replaced, letter case respected; an empty search text changes nothing.
    QString ReemplazarTexto(const QString& texto, const QString& viejo, const QString& nuevo) const;
    QString ReemplazarMarca(const QString& texto, const QString& marca, const QString& valor) const;
    // Words separated by blanks, tabs or line ends.
    int16_t ContarPalabras(const QString& texto) const;
    // True when the value's text is one of the list. sinMayusculas: compare without regard
    // to case (the meaning we give the flag).
    bool EstaEnLista(const Variant& valor, const QStringList& lista, bool sinMayusculas = false) const;
    // The reversible encoding of passwords and user names in the INI file and BASES.TXT.
    // It is obfuscation, not security: anybody with this source can decode it. The encoded
    // text is "Q2" and upper-case hexadecimal digits only, so it never holds ",", '"', ";",
    // "=", CR or LF. Decodificar gives back a text that is not in that form unchanged.
    QString Codificar(const QString& texto) const;
    QString Decodificar(const QString& texto) const;
    // The amount text replaced by the number it holds, written in the regional number form
    // (0 for a text that is no number); the result is also returned.
    QString TextoImporte(QString& texto) const;

    // ---- Paths and dates ----
    // The folder ending with one separator: "\" when the path is written with backslashes,
    // "/" otherwise (a Linux path; the suite wrote "\" on Windows).
    QString ConBarraFinal(const QString& carpeta) const;
    // Splits at "/" or "\".
    PartesDeRuta PartesRuta(const QString& ruta) const;
    // Today's date as the regional short date (the clock of Reloj).
    QString Hoy() const;
    // Puts today's date into the variable (as Hoy) and returns it.
    QString FechaHoy(QString& fecha) const;
    // The library's date choice: a calendar shown through the dialog service (a QDialog
    // named "frmElegirFecha"); the chosen date as the regional short date, "" when cancelled.
    QString ElegirFecha() const;

    // ---- Forms and controls ----
    // True for an element of a control array (a control with the property "Index").
    bool EsTipoControl(const QObject* control) const;
    // The library's set-up of a form: the application's icon when it has none, and a window
    // centred over its parent (or the screen). The flag is accepted and not used.
    void PrepararFormulario(QWidget* forma, int opcion = 0) const;
    // The busy indicator: true shows the wait cursor, false takes it away (callers pass false).
    void IndicadorOcupado(bool ocupado);

    // ---- Errors ----
    // The library's error dialog: "Ha ocurrido el Siguiente Error (n) description"
    // with the extra text on the next line, Abort/Retry/Ignore with the critical icon, titled
    // with the error source, the routine and " Aviso al operador!!!". Appends the answer to
    // VLERR.LOG in the private temporary folder in the format of InformarError and returns the
    // answer code (4 retry, 5 go on, other leave); 0 without a dialog when the number is 0.
    int16_t MostrarError(const ado::Error& error, const QString& extra = QString(),
                         const QString& rutina = QString()) const;

private:
    bool ocupado_ = false;
};

Q2Util& gUtil();
