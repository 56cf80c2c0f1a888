#pragma once
// The split of one journal line over cost centres as plain data: the rows as the distribution
// dialog's grid shows them (texts), the checks of its values, the totals check, the labels of
// the distributed amount and the balance, the statements of the rows, and the queries that load
// a split. The dialog keeps the routine names and calls these; they are tested as tables.
//
// Amounts and percentages are texts as the grid holds them. "The total" is the caption of the
// line's amount label. Texts are read as numbers with the support library's ValorNumero (0 for
// what is no number) unless a rule says the platform's locale-aware reading.
#include "platform/Currency.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The columns of the distribution grid.
enum ColumnaDistribucion : int { ColLinea = 0, ColCCosto = 1, ColDescripcion = 2, ColPorcentaje = 3, ColImporte = 4 };
constexpr int kColumnasDistribucion = 5;

struct FilaDistribucion {
    QString Linea, CCosto, Descripcion, Porcentaje, Importe;

    QString& operator[](int columna);
    const QString& operator[](int columna) const;
};
// The data rows of the grid in grid order: element 0 is grid row 1.
using FilasDistribucion = std::vector<FilaDistribucion>;

// ---- Texts of amounts and percentages ----

// The text of grids and labels: configured money decimals, no thousands separators.
QString TextoMonto(const QString& valor);
QString TextoMonto(Currency valor);
QString TextoMonto(double valor);
// The exact text of (base × porcentaje) ÷ 100, in the regional number form: no rounding
// before the amount is formatted.
QString TextoParte(Currency base, Currency porcentaje);

// ---- Totals ----

// Adds the rows' percentages to Porc and their amounts to Importe; true when the amounts are
// within 0.5 of the total rounded to the money decimals. The percentages do not decide.
bool Validato(const FilasDistribucion& filas, const QString& total, Currency& Porc, Currency& Importe);
// The "ATENCIÓN" text of a split whose amounts are out of bounds.
QString MensajeFueraDeLimites(const QString& total, Currency Porc, Currency Importe);

// The four labels under the grid: distributed so far and balance, amount and percentage.
// Cuadra: the distributed amount equals the total rounded to the money decimals (green).
// A zero total gives 0 percent.
struct RestoDistribucion {
    QString RestoPorc, RestoImporte, SaldoPorc, SaldoImporte;
    bool Cuadra = false;
};
RestoDistribucion CalcularResto(const FilasDistribucion& filas, const QString& total);

// The running whole-number sum of the percentages of the rows that have a cost centre and a
// percentage above 0, each sum rounded half to even; a percentage above 100 is first written
// back into its row as "100".
int64_t SumaEnteraPorcentajes(FilasDistribucion& filas);

// ---- Field rules ----

struct ResultadoRegla {
    bool Error = false;
    QString Mensaje;
    int Columna = ColCCosto;                // the column the failure concerns
    std::optional<QString> Editor;          // new text of the editor
    std::optional<QString> Porcentaje;      // new text of the row's percentage cell
    std::optional<QString> Importe;         // new text of the row's amount cell
    std::optional<QString> Descripcion;     // the centre's description (also on a failure)
    bool RecalcularResto = false;
};

// `valor` is the editor's text, trimmed; `fila` is the grid row (1 for the first data row).
ResultadoRegla ReglaPorcentaje(const QString& valor, const FilasDistribucion& filas, long fila, const QString& total);
ResultadoRegla ReglaImporte(const QString& valor, const FilasDistribucion& filas, long fila, const QString& total);

struct CentroCosto {
    QString Descripcion;
    bool Titulo = false;  // a summary centre, which cannot take amounts
};
// Looks a code up in TA_CCOSTO; nothing when it does not exist. It may raise.
using BuscarCentroFn = std::function<std::optional<CentroCosto>(const QString& codigo)>;
ResultadoRegla ReglaCCosto(const QString& valor, const FilasDistribucion& filas, long fila,
                           const BuscarCentroFn& buscar);
// The lookup on the main connection.
std::optional<CentroCosto> BuscarCentroEnBase(const QString& codigo);

// The percentage and the amount of a row checked with the tests of their rules, without
// rewriting anything; a row with a cost centre and an amount above 0 also needs a percentage
// above 0, since only such rows give a statement.
ResultadoRegla RevisarValoresFila(const FilasDistribucion& filas, long fila, const QString& total);

// ---- The entry boxes above the grid ----

// The grid row (1 for the first data row) whose C.Costo or Descripción cell, as it stands,
// equals the cost centre sought without regard to case; the first such row. 0 when none.
long FilaDelCentro(const FilasDistribucion& filas, const QString& centro);

// Enter in the percentage or the amount box, for a box that is not empty: the failure with its
// message, or the texts both boxes take. A zero total gives the percentage 0.
struct EntradaCaja {
    bool Error = false;
    QString Mensaje;
    QString Porcentaje, Importe;
};
EntradaCaja EntradaPorcentaje(const QString& texto, const QString& total);
EntradaCaja EntradaImporte(const QString& texto, const QString& total);

// What a box writes into its cell: its money text, when the box reads as a number other than
// 0 and that text differs from the cell; nothing otherwise.
std::optional<QString> ValorDeCaja(const QString& caja, const QString& celda);

// ---- Statements ----

// What the cost-centre object gives for the statements of one journal line.
struct DatosAsientoCC {
    QString Periodo, NumeroAsiento, DH, TipoReg, Moneda, Fecha, Secuencia;
};
// The MV_ASIENTOSCCOSTO statements of the rows that have a cost centre and a percentage above
// 0, last row first, each closed by CR LF; "" when none. Each statement counts `contador` up
// by one unless it holds -1.
QString ScriptDistribucion(const FilasDistribucion& filas, const DatosAsientoCC& datos, const QString& cuenta,
                           int32_t& contador);

// ---- A split kept as statements ----

struct FilaDeScript {
    int Numero = 0;      // the piece of the script it came from
    QString CCosto;      // without quotes, trimmed
    QString Porcentaje;  // as the statement writes it
};
// The rows of a previous cost-centre script: one per statement, numbered by the pieces that
// the carriage returns cut; pieces of blanks and line feeds give no row.
std::vector<FilaDeScript> LeerScriptCCosto(const QString& script);
// 1-based position of a name among the items of a separated list, the last item not compared:
// a missing name gives the number of items; an empty list 0; a list ending with the separator
// the number of items before it.
int PosicionEnLista(const QString& lista, const QString& nombre, const QString& separador);

// ---- The queries of a load ----
namespace ConsultasDistribucion {
QString TablasDist();
QString CcDistDeCuenta(const QString& cuenta);                       // MA_CUENTAS.CC_DIST of the account
QString FilasTablaDist(const QString& codigo);                       // the rows of a named table
QString FilasTablaDistLista(const QString& codigo);                  // the same, chosen in the list
QString PideConfirmacionTabla(const QString& codigo);
QString FilasCuenta(const QString& cuenta);                          // MA_CUENTASCCOSTO
QString FilasCuentaUnidad(const QString& cuenta, const QString& unidad);  // MA_CUENTASCCOSTO_UNEG
QString CondicionUsaCCostos(const QString& cuenta);
}  // namespace ConsultasDistribucion
