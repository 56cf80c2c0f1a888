#pragma once
// Voucher books (V_TA_CPTE): whether a typed number suits its book, which type's books a type
// numbers with, what point of sale, number and letter a new voucher gets, and the statements a
// save carries to move the book's counter and record the number used.
//
// A book is one row of V_TA_CPTE per type (CODIGO, right-justified to 4) and book number
// (TALONARIO), with, for each voucher letter L, its point of sale L_SUC_DEFAULT, its range
// L_NRO_DESDE..L_NRO_HASTA, its counter L_ULTIMO_NRO (the next number to issue) and its expiry
// VenceL. A book with Modificanumeracion on and both bounds of a letter at 0 numbers freely.
#include <QString>
#include <QStringList>
#include <cstdint>

// The book found last: set when a typed number falls in a book's range and when a proposal
// chooses a book; read by the second lookup of the validation and by the last-number script.
// It lives for the whole run and is never reset, so a later call that finds no book uses it.
extern int16_t gNroTalonario;

// The seven voucher letters, in their order: A, B, C, E, R, X, M.
const QStringList& LetrasComprobante();
// True when the trimmed letter is one of the seven (any case): only such a letter may become
// part of a column name.
bool EsLetraComprobante(const QString& letra);

// Checks a typed voucher number against the books of its type. An empty letter becomes "X" in
// the caller's variable. True: valid, and the message is emptied. False: the message says why
// (an external type refused for its letter leaves the caller's message as it came).
// Database errors are not handled here: they reach the caller.
bool ValidaNroComprobante(const QString& TipoCpte, const QString& Sucursal, const QString& Numero, QString& Letra,
                          QString& Mensaje, const QString& Fecha);

// The type whose books a type numbers with: the configuration key "NUM_" + the trimmed type,
// trimmed; the type exactly as passed when the key is blank or missing.
QString TcNumeracion(const QString& TC);

// Proposes point of sale (4 digits), number (8 digits) and letter of a new voucher from the
// books of the type, and records the chosen book in gNroTalonario. Sucursal and Letra may come
// in as "*" + value: a filter on A_SUC_DEFAULT or on LETRAS. A type without books gives "1",
// "1", "X". Renumera and UltimoNro (the book's L_NRO_HASTA, 8 digits) change only when a book
// is chosen. Errors: the main connection's error dialog "Obtener_Nro_Comprobante_Contable".
void Obtener_Nro_Comprobante_Contable(const QString& TipoCpte, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& Renumera, const QString& Fecha, const QString& UNegocio,
                                      QString& UltimoNro);

// The statements a save runs first: the counter update of the book that issued the number
// (only when the counter is not already past it) and the control row of the number used.
// Numero is the saved number plus one. Script mode puts them into Script; direct mode writes
// the book's counter at once. An empty letter becomes "X" in the caller's variable.
// False when the routine failed: its error dialog was left otherwise than by a Retry that then
// succeeded, or no book of the type was found ("ATENCION" box). The caller must not save then.
bool ConsultaComprobante(const QString& TipoCpte, const QString& Sistema, const QString& Sucursal,
                         const QString& Numero, QString& Letra, bool ModoScript, QString& Script,
                         bool SiempreRegistra = false, bool MantieneContador = false);
