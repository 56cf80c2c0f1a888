#pragma once
// Saving an article from the article form, without widgets: the search for a new numbered id,
// the statements of the lookup rows, of a new article row and of an existing one's update, and
// of the row in the sale price list. The form reads its boxes into the values below and runs
// what these functions build.
#include "data/ModGlobal.h"
#include "platform/Variant.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class DB_Dll;

namespace GrabarArticulo {

// ---- The new id ----

// The number after a maximum id as text: "1" when there is none (Null, Empty or blank), else
// the maximum plus 1, zero-filled on the left to the maximum's trimmed length (00123 -> 00124).
QString SiguienteNumero(const Variant& maximo);

// The first free number after the lowest numbered id above 1: the ids beginning with a blank
// are read in order up to the first gap (2, 3, 4, 7 give "5"; 2 to 9 give "10"). `mostrar` sees
// each proposal as the scan makes it. The candidate is kept when nothing is found; when another
// article resolves the number, it becomes the highest id plus 1. A failing step is skipped.
void BuscarCodigoLibre(DB_Dll& db, QString& candidato, const std::function<void(const QString&)>& mostrar = {});

// A new numbered id in its 25-character form: the highest numbered id (leading blank, no "e")
// plus 1; the free-number scan when that number is taken with other blanks; then the next
// number above while the id is taken (the candidate plus 1 when no numbered id is above it).
// `mostrarId` sees the scan's proposals, `mostrarProceso` the "Buscando Codigo " texts.
QString NuevoIdArticulo(DB_Dll& db, const std::function<void(const QString&)>& mostrarId = {},
                        const std::function<void(const QString&)>& mostrarProceso = {});

// True when the code resolves as an article's id, barcode, DUN or alternate barcode.
bool CodigoResuelto(const QString& codigo);

// A weighed item's barcode made from its id: a numeric id zero-filled on the left to `digitos`
// (a longer one keeps all its digits), any other id unchanged.
QString CodigoPesable(const QString& id, int digitos);

// ---- Price classes ----
struct Clases {
    QString venta;      // suffix of the sale price column
    QString proveedor;  // suffix of the column that also gets the cost; empty outside retail mode
};
// The classes from ClasePrecioVenta and, in retail mode, ClasePrecioListaProv. Nothing when a
// setting is no class; `claveMala` then names it.
std::optional<Clases> LeerClases(bool retail, QString& claveMala);
// The text of the message that refuses a save for a bad price-class setting.
QString MensajeClaseMala(const QString& clave);

// ---- Lookup rows ----
struct TablaCodigo {
    QString tabla;      // as given to ElCodigo and written in the statements
    QString columna;    // code column
};
const TablaCodigo& Rubros();
const TablaCodigo& Marcas();
const TablaCodigo& Unidades();

// The two statements of one lookup row: insert (codigo, descripcionAlta) when no row has the
// code, a blank code or description too (the article refers to that row), and set the row's
// description to `descripcionCambio` when it has. No rename for a blank `descripcionCambio`.
QStringList SentenciasCodigo(DB_Dll& db, const TablaCodigo& t, const QString& codigo, const QString& descripcionAlta,
                             const QString& descripcionCambio);

// ---- A new article ----
struct DatosAlta {
    QString id;              // trimmed
    QString codigoBarra, descripcion;
    QString unidad, marca, rubro;   // 4-character forms (a blank code stays empty)
    QString cuentaProveedor, codigoArtProveedor;
    QString costo, precio, utilidad, tasaIva;   // as typed
    QString rutaImagen;
    bool exento = false, pesable = false;
    QDateTime fecha;         // server date and time
    QString lista;           // price list in its 4-character form; empty: no price row
    QString nombreLista;
};
// The article INSERT and, with a list, the price-row INSERT and its price UPDATE, in the
// statement-list convention (each statement followed by an empty element).
ListaSentencias SentenciasAlta(DB_Dll& db, const DatosAlta& d, const Clases& c);

// ---- An existing article ----
struct Caja {
    QString campo;   // DataField
    QString texto;
    bool vaciada = false;  // blank, where the form showed the article's value: saved empty
};
struct DatosActualizacion {
    QString id;                      // trimmed
    QString clave;                   // the id as stored, the row's key; empty: the 25-character form
    std::vector<Caja> cajas;         // every data box, lowest index first
    std::vector<std::pair<QString, bool>> marcas;  // every check box with a DataField
    QString lista;                   // price list in its 4-character form; empty: no price row
    QString nombreLista;
    bool filaPrecio = false;         // the article already has a row in the list
};
// The article UPDATE by the boxes and, with a list, the price-row UPDATE or INSERT. A blank box
// leaves its column as stored, unless it was emptied: its column is then saved empty (a number 0).
ListaSentencias SentenciasActualizacion(DB_Dll& db, const DatosActualizacion& d, const Clases& c);

}  // namespace GrabarArticulo
