#pragma once
// What the SQLite engine's files share: the error entry, reading and binding a value, and the
// state a batch carries while it runs. Only the engine's own files include it.
#include "platform/ado/MotorComun.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "platform/ado/muralla/Muralla.h"

#include <sqlite3.h>

namespace ado {

// A fault of the database file itself, with the server's number for its kind and the file named.
Error ErrorDeAlmacen(int ext, int sistema, const QString& archivo);
// 823: a database file with more than one name; a name that no longer names the open file.
Error ErrorDeEnlaces(const QString& archivo, unsigned long nombres);
Error ErrorDeNombreCambiado(const QString& archivo);
// A write-ahead log beside the file that was not written for it as it stands (Bitacora.h).
Error ErrorDeBitacoraAjena(const QString& real);
// 701: memory ran out, in SQLite or in the engine's own work on a statement.
Error ErrorSinMemoria();

namespace motorsqlite {

// One diagnostic of the engine (MotorSqliteErrores.cpp).
Error Entrada(long numero, long nativo, const char* estado, const QString& texto);
// The one text `consulta` reads from the catalogue for `nombre`, its parameter ?1 (empty when
// there is none; MotorSqliteErrores.cpp).
QString DelCatalogo(sqlite3* db, const char* consulta, const QString& nombre);

// What a column's values become when read (MotorSqliteLectura.cpp).
// Decimal: as Moneda within money's range, a double past it (decimal(20,2) holds 1e16).
enum class Cat { Texto, Entero, Moneda, Decimal, Doble, Bit, Fecha, Binario, Auto };
Cat CategoriaDe(int tipo);
QString TextoDe(sqlite3_stmt* st, int i);
Variant LeeValor(sqlite3_stmt* st, int i, Cat cat, int escala, bool* ilegible = nullptr);

// A value bound as parameter i (MotorSqliteVincula.cpp).
void Vincula(sqlite3_stmt* st, int i, const Variant& v);

}  // namespace motorsqlite

struct MotorSqlite::Salida {
    const std::vector<tsql::Literal>* literales = nullptr;
    const std::vector<tsql::Conversion>* conversiones = nullptr;
    long afectadas = 0;
    std::unique_ptr<Recordset::Datos>* filas = nullptr;  // wanted: the first result set
    // The statement's whole-number output columns checked against their type.
    const std::vector<tsql::Sentencia::Entero>* enteros = nullptr;
    bool actualizable = false;
};

}  // namespace ado
