#pragma once
// The rules of the article form's boxes that need no form: which rule a box follows by its
// column, the table of each code rule, the VAT-rate and length checks with their messages, the
// supplier kinds, and the key column a description label is looked up by.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace ReglasArticulo {

enum class Regla {
    Ninguna,
    CodigoBarra,        // Codigo
    Utilidad,           // Utl_P1
    TasaIva,            // TasaIVA
    Costo,              // Costo
    Precio,             // Precio
    Unidad,             // IdUnidad
    Marca,              // idTipo
    Rubro,              // idRubro
    Proveedor,          // CuentaProveedor
    ArticuloProveedor,  // CodigoArtProveedor
};

// The rule of a box by its DataField (case ignored); Ninguna for the boxes without one.
Regla ReglaDe(const QString& dataField);

// The table and key column a code rule looks the code up in.
struct TablaCodigo {
    QString Tabla, Columna;
};
std::optional<TablaCodigo> TablaDe(Regla regla);

// The VAT rate typed: the message that refuses it, or nothing. A blank or 0 rate is not
// checked; `configurada` tells whether a rate is one of the system's.
std::optional<QString> ValidarTasaIva(const QString& texto, const std::function<bool(float)>& configurada);

// Cost and price hold at most 10 characters: the message of the box when the text is longer.
std::optional<QString> ValidarLargo(Regla regla, const QString& texto);

// The amount boxes a save reads as money (cost, utility, VAT rate, price), each with the name
// its message gives it.
struct CajaImporte {
    const char* campo;   // DataField
    const char* nombre;
};
const std::vector<CajaImporte>& CajasImporte();
// A number money cannot hold (about 922 million million, four decimals): the message that
// refuses the save, naming the box. Text that is no number is left to the other rules.
std::optional<QString> ValidarImporte(const QString& nombre, const QString& texto);

// Whether an account's TipoVista is one a supplier box takes (PR or CL, case ignored).
bool EsProveedor(const QString& tipoVista);

// The column a description label's code is looked up by: its own DataField, or the column that
// holds units or account codes for the fields named after them.
QString ColumnaClave(const QString& dataField);

}  // namespace ReglasArticulo
