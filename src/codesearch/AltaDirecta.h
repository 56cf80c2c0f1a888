#pragma once
// The quick add of the code-search control: a missing code recorded with the typed description
// under the next free code of a simple code table. Built first (`Armar`: the duplicate check, the
// next code, the statements), then run (`Ejecutar`) as one transaction on the given connection,
// so that a new purchase or sale reason never stays without its account rows and two stations
// computing the same code leave one row, not half of two.
#include "platform/ado/Ado.h"

#include <QString>
#include <QStringList>
#include <optional>

// The task that guards a table's quick add, and the width of the codes it makes.
struct TareaAlta {
    QString Tarea;
    short Largo = 4;
};
// nullopt: the table offers no quick add.
std::optional<TareaAlta> TareaDeAlta(const QString& tabla);

// Whether `usuario` holds `tarea` in ta_tareas. A blank user holds nothing.
bool UsuarioConTarea(ado::Connection& cn, const QString& tarea, const QString& usuario);

// The code after the greatest one (its leading number plus one), right-aligned with blanks to
// `largo`; "1" first. A next number beyond 32 bits raises an overflow.
QString CodigoSiguiente(const Variant& maximo, short largo);

// The typed detail as it is stored: fitted to 50 characters, without commas and quotes.
QString DescripcionAlta(const QString& detalle);

// What the quick add needs of the control.
struct DatosAlta {
    QString Tabla;
    QString CampoCodigo;
    QString CampoDescripcion;
    QString Detalle;  // the typed text, trimmed
    QString Cuenta;
    short Largo = 4;
};

// A built quick add.
struct PlanAlta {
    QString Codigo;         // with its blanks
    QString Insert;         // the new code's row
    QString LoteCuentas;    // the account rows of a new reason, each after CR LF; empty for none
};

struct ResultadoAlta {
    enum class Estado { Hecho, Duplicado, SinFilas, Error } estado = Estado::Error;
    QString Sentencia;  // the INSERT of the new code, when it was built
    ado::Error error;   // what failed, for Error
};

class AltaDirecta {
public:
    // The checks and the statements, read on `cn`; nothing is written. Duplicado for a detail
    // already in the table; Error (with the statement when built) for a failing read.
    static ResultadoAlta Armar(ado::Connection& cn, const DatosAlta& d, PlanAlta& plan);
    // The new row and its account rows in one transaction: all or nothing.
    static ResultadoAlta Ejecutar(ado::Connection& cn, const PlanAlta& plan);
};
