#pragma once
// The suite's T-SQL turned into SQLite statements: a batch is tokenized once, split into
// statements (without ";" as the server does), and each statement rewritten.
#include "platform/ado/SentenciaLigada.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace ado::tsql {

struct Sentencia {
    enum class Tipo {
        Sql,            // `sql` runs as it is
        Comienza,       // BEGIN TRANSACTION [`nombre`]
        Confirma,       // COMMIT TRANSACTION
        Deshace,        // ROLLBACK TRANSACTION [`nombre`: the transaction's or a savepoint's]
        Guarda,         // SAVE TRANSACTION `nombre`
        Nada,           // a session option's value the engine has anyway (SET ANSI_NULLS ON), nothing to do
        SiExiste,       // IF [NOT] EXISTS (q) stmt: `sql` = SELECT EXISTS(q), `interior` the stmt
        Procedimiento,  // EXEC name args: `nombre`, `argumentos` (literal texts)
        CreaTabla,      // CREATE TABLE / ALTER TABLE ADD: `partes` translated, `tabla` gets its triggers
        Varias,         // CREATE TRIGGER: `partes`, run in order
        Error,          // a statement that fails when it runs (another database named)
        EsperaBloqueo,  // SET LOCK_TIMEOUT n: `espera`, or literal `literalEspera` when bound
        ValorIdentidad, // SET IDENTITY_INSERT table ON|OFF: `tabla`, `negado` for OFF
        AnulaAlFallar,  // SET XACT_ABORT ON|OFF: `negado` for OFF
        BorraTrigger,   // DROP TRIGGER [IF EXISTS] name[, name...]: `argumentos`, `negado` for IF EXISTS
        Vacia,          // TRUNCATE TABLE: `sql` deletes the rows, then `tabla`'s IDENTITY starts over
    };
    Tipo tipo = Tipo::Sql;
    QString sql;
    // CreaTabla, Varias: the statements, each whole (kept apart, so no text can join or split them).
    QStringList partes;
    // CreaTabla: the foreign keys it makes to other tables, each checked against its table's keys
    // when the statement runs, before anything is made (a key to the table being made is checked
    // as it is translated).
    struct ClaveAjena {
        QString nombre;        // the constraint's name, as the server's errors show it
        QString tabla;         // the table it refers to
        QStringList columnas;  // that table's columns it names (none: its primary key)
        int propias = 1;       // its own columns
    };
    std::vector<ClaveAjena> clavesAjenas;
    bool negado = false;
    bool esquema = false;   // changes the schema: caches are stale afterwards
    bool devuelveFilas = false;
    QString tabla;
    QString nombre;
    QStringList argumentos;
    // DROP TABLE: the table it drops, refused (3726) while another table's key refers to it.
    QString borrada;
    std::shared_ptr<Sentencia> interior;
    // Declared types of the output columns that are expressions of a known type
    // (CAST, CONVERT, ISNULL/SUM/MAX/MIN of a column, COUNT, GETDATE); "" where unknown.
    QStringList tiposSalida;
    // Output columns of whole-number arithmetic of int (bigint) type: a value past the type is
    // the server's overflow. Checked when each parameter in `literales` (a literal operand) is
    // bound as a whole number within int, as the server types such a literal.
    struct Entero {
        int columna = 0;
        bool largo = false;
        std::vector<int> literales;
    };
    std::vector<Entero> enteros;
    long nativo = 0;        // Tipo::Error
    // An INSERT that gives the IDENTITY column of this table its value: refused (544) unless the
    // connection has SET IDENTITY_INSERT ON for it.
    QString identidadDada;
    // Tipo::EsperaBloqueo: milliseconds a lock is waited for (-1: up to the command time-out);
    // a bound literal is read when the statement runs, negated when a "-" stands before it.
    long espera = -1;
    int literalEspera = -1;
    bool esperaNegativa = false;
    QString mensaje;
    // Contains-searches on columns with a trigram index: `sqlTri` is `sql` with each LIKE also
    // asking for the index's candidates; the engine runs it when they are few.
    struct Busqueda {
        int param = -1;   // the pattern: parameter ?(param+1), or the literal text
        QString literal;
        QString indice;
    };
    std::vector<Busqueda> busquedas;
    QString sqlTri;
    // `sqlGuia`: `sql` walking the index of the searches `guia` (one table, any of them true) in
    // its key order, which is the statement's own order; empty when the statement has no such form.
    QString sqlGuia;
    std::vector<int> guia;
    // The statement has no ORDER BY: its rows are the ones its plan meets first, so the walk gives
    // them only while SQLite's plan for `sql` reads the table in the key's order. That plan is
    // checked once for each schema version and kept here.
    bool guiaSegunPlan = false;
    // `sqlFila`: `sql` (a TOP without ORDER BY) walking the searches `guia` through the index by
    // rowid, in the table's own order: used while SQLite's plan for `sql` scans that table first
    // and the walk's plan goes on as it does.
    QString sqlFila;
    // A TOP without ORDER BY (`top` rows, -1 when not a plain number): its rows are the ones the
    // plan meets first, so the candidates' form (another plan) is taken for it only when they are
    // no more than its rows (then every row that matches is in it, whatever the plan).
    bool topSinOrden = false;
    long long top = -1;
    mutable long long planVersion = -1;
    mutable bool planEnOrden = false;
    mutable bool planPorFila = false;
    // Whether SQLite's plan for `sqlTri` reads the tables as the one for `sql` does, the
    // candidates only probed on the way (then it is the plain plan with more steps); checked once
    // for each schema version.
    mutable long long planTriVersion = -1;
    mutable bool triSoloFiltra = false;
    // Each statement numbers its literals from ?1 (statements alike share one prepared form); its
    // ?n is the batch's literal baseParametro + n - 1.
    int baseParametro = 0;
};

// What the engine does to a literal parameter when it binds it, as the server converts the
// literal for its column: a text meeting a datetime becomes the stored date form (241/242 when it
// is no date); a text written into a char(n) column is blank-padded to n; an empty or blank text
// meeting a whole-number, money, float or bit column is 0.
struct Conversion {
    enum class Tipo : unsigned char { Ninguna, Fecha, Relleno, Cero } tipo = Tipo::Ninguna;
    // Relleno: the column's width; Fecha: how the column reads a text (1 datetime, 2 datetime2, 3
    // date); Cero: the number column a text is compared with, which converts it (0 for a text
    // written, which the column's checks read; see ClaseDeNumero).
    int ancho = 0;
};

// The number column a text literal is compared with, by the type the server converts the text
// to: 1 int, 2 smallint, 3 tinyint, 4 bigint, 5 money or smallmoney, 6 float, 7 real, 8 bit.
enum ClaseDeNumero : int { kNumInt = 1, kNumSmallint, kNumTinyint, kNumBigint, kNumMoney, kNumFloat, kNumReal, kNumBit };

struct Lote {
    std::vector<Sentencia> sentencias;
    // By parameter index (?n is n-1); shorter than the parameter list when the last need none.
    std::vector<Conversion> conversiones;
    // A compile error of the batch (102, 264): nothing of it runs.
    long nativo = 0;
    QString mensaje;
};

// What a foreign key may refer to in a table, as SQLite finds a key's parent: the primary key
// (the IDENTITY column where there is one) and each unique index over whole columns that compares
// them as the columns do (a UNIQUE constraint's too). A key to anything else is made by SQLite and
// then fails every write of the table ("foreign key mismatch").
struct ClavesDeTabla {
    bool vista = false;
    QStringList columnas;
    QStringList primaria;
    QStringList declarada;  // the declared primary key where the IDENTITY is SQLite's (ClaveDeclarada)
    std::vector<QStringList> unicas;
};

// What the rewrite needs to know of the database: the declared types of a table's columns
// (lower-case column name -> declared type, empty when the table is unknown) and its name.
struct Contexto {
    std::function<const QHash<QString, QString>&(const QString& tabla)> columnas;
    // The lower-case column names of a table in their order (empty when unknown).
    std::function<QStringList(const QString& tabla)> orden;
    // A table's IDENTITY column as "seed step type column" (a bigint IDENTITY(1, 1), SQLite's own
    // counter, as "1 1 bigint column"); empty for a table without one.
    std::function<QString(const QString& tabla)> identidad;
    // The SQLite text of each trigger of the database (none when unknown).
    std::function<QStringList()> disparadores;
    // The tables a view reads, through the views it reads too, in lower case (none for a table).
    std::function<QStringList(const QString& vista)> leidasPorVista;
    // A table's keys (none when unknown).
    std::function<ClavesDeTabla(const QString& tabla)> claves;
    QString baseDatos;
    // The table whose columns an expression outside a query names (a default, computed column
    // or check of the table being defined); empty for a statement.
    QString tablaPropia;
};

// A literal taken out of a statement, bound as parameter ?(index+1) when it runs.
struct Literal : ado::Literal {};

// The text with its literals replaced by markers (the cache key of the translation) and the
// literals in order. Statements whose literals must stay in the text (definitions, EXEC,
// ORDER BY n) give the text itself and no literals.
QString Normaliza(const QString& texto, std::vector<Literal>& literales);
// The marker of a number literal (its digits, sign apart) in that key: whole numbers share one;
// one with decimals carries its precision and scale, which its type and so every result's scale
// follow, so that a translation is reused only for literals of the same type.
QString MarcaDeNumero(QStringView literal);
// A number literal's precision and scale as the server types it (123.9994 is numeric(7,4));
// false for a whole number or one with an exponent.
bool PrecisionDeLiteral(QStringView literal, int& precision, int& escala);

// A LIKE pattern literal (quotes included) that starts with a fixed prefix.
bool PrefijoDeLike(QStringView literal);

// The batch translated; literals chosen by Normaliza become parameters ?n.
Lote Traduce(const QString& texto, const Contexto& ctx);

// The tables and views a view's definition (CREATE VIEW ... AS SELECT ...) reads from.
QStringList TablasDeVista(const QString& definicion);

// The declared types of a view's output columns that are expressions of a known type (a
// subquery, CAST, SUM/MAX/COALESCE of a column, texts joined), by lower-case column name, read
// from the view's definition (CREATE VIEW ... AS SELECT ...).
QHash<QString, QString> TiposDeVista(const QString& definicion, const Contexto& ctx);

// The server's text for 191, nesting deeper than a statement may have.
extern const char kAnidadoEnExceso[];

// The T-SQL data-definition subset, translated for SQLite (see Ddl.cpp): one statement, or one
// per column of an ALTER TABLE ADD. On error, `error` and its native number `nativo` are set.
// `claves` gets the foreign keys to other tables (see Sentencia::clavesAjenas).
QStringList TraduceCrearTabla(const QString& tsql, const Contexto& ctx, QString& tabla, QString& error, long& nativo,
                              std::vector<Sentencia::ClaveAjena>* claves = nullptr);

// The server's refusal of the foreign key `c` to a table with these keys (1768 a view, 1770 a
// column it lacks, 1773 no primary key to refer to, 1776 columns that are no key of it), with its
// text; 0 when the key may be made.
long RechazoDeClave(const Sentencia::ClaveAjena& c, const ClavesDeTabla& t, QString& mensaje);
// A table's declared primary key, read from its SQLite definition, where its IDENTITY column is
// SQLite's primary key and the declared one another column's; empty otherwise.
QStringList ClaveDeclarada(const QString& definicion);
// `sql` with each bare REFERENCES `tabla` naming `columnas` (the declared primary key), which
// SQLite would bind to the table's own primary key.
QString ConClaveDeclarada(const QString& sql, const QString& tabla, const QStringList& columnas);
// The triggers that pad char(n) columns of a table, from its declared column types
// (name, declared type in column order). Empty when the table has no char(n) column.
QStringList TriggersDeRelleno(const QString& tabla, const std::vector<std::pair<QString, QString>>& columnas);

// Declared type text -> ADO type and size.
struct TipoAdo { int tipo; long tamano; int precision; int escala; };
TipoAdo TipoDeclarado(const QString& decl);

}  // namespace ado::tsql
