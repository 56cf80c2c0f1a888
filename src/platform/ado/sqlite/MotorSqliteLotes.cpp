// Running batches: a batch translated (or taken from the cache) and run statement by statement
// with the server's batch semantics; the text path and the path of statements built with their
// values (LoteLigado); the one stored procedure.
#include "platform/ado/sqlite/MotorSqliteInterno.h"
#include "platform/ado/tsql/TsqlPalabras.h"
#include "platform/ado/tsql/TsqlTrigger.h"

#include "platform/ado/trigramas/Trigramas.h"

#include <QRegularExpression>

namespace ado {

using namespace motorsqlite;

namespace {

// By output column: 'i' or 'b' where a whole-number expression is checked against int or bigint
// in this run, 0 elsewhere; empty when none is. A literal operand makes the expression an int only
// when it is bound as a whole number within int; another literal is a numeric to the server.
std::vector<char> EnterosQueSeMiden(const std::vector<tsql::Sentencia::Entero>& enteros,
                                    const std::vector<tsql::Literal>* literales, int base) {
    std::vector<char> r;
    for (const tsql::Sentencia::Entero& e : enteros) {
        bool entero = true;
        for (const int p : e.literales) {
            const size_t k = size_t(base + p);
            entero = entero && literales && k < literales->size() &&
                     (*literales)[k].tipo == tsql::Literal::Tipo::Entero && (*literales)[k].entero <= 2147483647;
        }
        if (!entero) continue;
        if (r.size() <= size_t(e.columna)) r.resize(size_t(e.columna) + 1, 0);
        r[size_t(e.columna)] = e.largo ? 'b' : 'i';
    }
    return r;
}

// A foreign key of some table refers to `tabla` (with `propias`, the table's own keys count too).
bool ReferidaPorClave(sqlite3* db, const QString& tabla, bool propias) {
    return !DelCatalogo(db,
                        propias ? "SELECT m.name FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
                                  "WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE"
                                : "SELECT m.name FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
                                  "WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE AND m.name <> ?1 COLLATE NOCASE",
                        tabla)
                .isEmpty();
}

}  // namespace

MotorSqlite::Clase MotorSqlite::correSql(const QString& sql, Errors& err, Salida& salida, const QStringList* tipos,
                                         int base) {
    Clase clase = Clase::Ninguna;
    sqlite3_stmt* st = nullptr;
    bool conClave = false;
    const bool quiereFilas = salida.filas && !*salida.filas;
    if (quiereFilas && salida.actualizable) {
        // The updatable form keeps each row's key in a first hidden column.
        static const QRegularExpression reSelect(QStringLiteral("^\\s*select\\s"), QRegularExpression::CaseInsensitiveOption);
        const auto mt = reSelect.match(sql);
        if (mt.hasMatch()) {
            Errors descarte;
            Clase c2 = Clase::Ninguna;
            st = prepara(sql.left(mt.capturedEnd()) + "_rowid_ AS \"~fila\", " + sql.mid(mt.capturedEnd()), descarte, c2);
            conClave = st != nullptr;
        }
    }
    if (!st) st = prepara(sql, err, clase);
    if (!st) return clase;
    std::string textos;
    if (const Clase c = vincula(st, salida, err, textos, base); c != Clase::Ninguna) {
        termina(st);
        return c;
    }
    enDisparador_ = 0;
    plazo_.cortable = true;
    int rc = !sqlite3_stmt_readonly(st) && sqlite3_column_count(st) == 0 ? pasoEscritura(st) : sqlite3_step(st);
    try {
        if (quiereFilas && sqlite3_column_count(st) > 0 && (rc == SQLITE_ROW || rc == SQLITE_DONE)) {
            auto d = std::make_unique<Recordset::Datos>();
            d->actualizable = conClave;
            // No rows: the columns still describe the recordset.
            bool fechaIlegible = false;
            QString desborde;
            const std::vector<char> enteros = salida.enteros ? EnterosQueSeMiden(*salida.enteros, salida.literales, base)
                                                             : std::vector<char>();
            rc = leeFilas(st, *d, conClave ? 1 : 0, rc == SQLITE_ROW, tipos, &fechaIlegible, &desborde,
                          enteros.empty() ? nullptr : &enteros);
            plazo_.cortable = false;
            if (plazo_.sinComparar) rc = SQLITE_INTERRUPT;  // rows of comparisons cut short: no answer
            if (fechaIlegible && rc == SQLITE_DONE) {
                // A datetime never reads back as text: a value that is no date fails the query.
                termina(st);
                err.Append(Entrada(kConversion, 241, "22007", MensajeFecha(241)));
                return Clase::AbortaLote;
            }
            if (!desborde.isEmpty() && rc == SQLITE_DONE) {
                // An expression past its type's range: the statement ends, the batch goes on.
                termina(st);
                err.Append(Entrada(kConversion, 8115, "22003",
                                   QString("Arithmetic overflow error converting expression to data type %1.").arg(desborde)));
                return Clase::Termina;
            }
            *salida.filas = std::move(d);
        } else {
            while (rc == SQLITE_ROW) rc = sqlite3_step(st);
            plazo_.cortable = false;
            if (plazo_.sinComparar) rc = SQLITE_INTERRUPT;
        }
    } catch (const std::bad_alloc&) {
        // No memory for the rows read: the statement ends as SQLite's own lack of memory ends it.
        plazo_.cortable = false;
        termina(st);
        enDisparador_ = 0;
        sincronizaNivel();
        err.Append(ErrorSinMemoria());
        return Clase::AbortaLote;
    }
    if (rc != SQLITE_DONE) {
        rc = CodigoDe(st, rc);
        if (plazo_.sinComparar) rc = SQLITE_INTERRUPT;
        const bool escribe = !sqlite3_stmt_readonly(st);
        if ((rc & 0xff) == SQLITE_FULL && escribe && identidades_.Agotada(sql)) {
            // No value is left past the IDENTITY's last: the server's overflow, not a full disk.
            err.Append(Entrada(kConversion, 8115, "22003", "Arithmetic overflow error converting IDENTITY to data type bigint."));
            err.Append(Entrada(kConversion, 3621, "01000", "The statement has been terminated."));
            clase = Clase::Termina;
        } else {
            clase = fallo(rc, err, escribe);
        }
        // An error inside a trigger's body ends the batch and undoes the transaction, as on the
        // server (a time-out or a fault of the file keep their own fate).
        const int primario = rc & 0xff;
        if (enDisparador_ > 0 && (primario == SQLITE_CONSTRAINT || primario == SQLITE_ERROR) &&
            (clase == Clase::Termina || clase == Clase::AbortaAmbito))
            clase = Clase::AbortaLote;
        enDisparador_ = 0;
        termina(st);
        if (plazo_.sinComparar && escribe && !sqlite3_get_autocommit(db_)) {
            // What it wrote from comparisons cut short is undone with its transaction, as SQLite
            // undoes a write it interrupts.
            Errors descarte;
            exec("ROLLBACK", descarte);
        }
        sincronizaNivel();
        if (escribe) {
            // The rows undone keep their IDENTITY values, and so does the row that failed.
            if ((rc & 0xff) == SQLITE_CONSTRAINT) identidades_.FilaFallida(sql);
            if (identidades_.Pendientes()) identidades_.Guarda();
            if (nivel_ == 0) identidades_.Olvida();
        }
        return clase;
    }
    if (!sqlite3_stmt_readonly(st)) salida.afectadas = long(sqlite3_changes(db_));
    termina(st);
    return Clase::Ninguna;
}

MotorSqlite::Clase MotorSqlite::corre(const tsql::Sentencia& s, Errors& err, Salida& salida) {
    using T = tsql::Sentencia::Tipo;
    switch (s.tipo) {
    case T::Nada:
        return Clase::Ninguna;
    case T::EsperaBloqueo: {
        long ms = s.espera;
        if (s.literalEspera >= 0) {
            const size_t k = size_t(s.baseParametro + s.literalEspera);
            if (!salida.literales || k >= salida.literales->size()) return Clase::Ninguna;
            ms = long((*salida.literales)[k].entero) * (s.esperaNegativa ? -1 : 1);
        }
        // -1: as long as the command may.
        esperaBloqueo_ = ms < 0 ? -1 : ms;
        tiempoComando(tiempoComando_);
        return Clase::Ninguna;
    }
    case T::AnulaAlFallar:
        anulaAlFallar_ = !s.negado;
        return Clase::Ninguna;
    case T::ValorIdentidad: {
        // The setting names one table of this connection that has an IDENTITY column.
        const ColumnasTabla& cols = columnasDe(s.tabla);
        if (cols.orden.isEmpty()) {
            err.Append(Entrada(kSinObjeto, 208, "42S02", QString("Invalid object name '%1'.").arg(s.tabla)));
            return Clase::Termina;
        }
        if (cols.identidad.isEmpty()) {
            err.Append(Entrada(kComando, 8106, "42000",
                               QString("Table '%1' does not have the identity property. Cannot perform SET operation.")
                                   .arg(s.tabla)));
            return Clase::Termina;
        }
        const bool otra = !valorIdentidad_.isEmpty() && valorIdentidad_.compare(s.tabla, Qt::CaseInsensitive) != 0;
        if (!s.negado && otra) {
            err.Append(Entrada(kComando, 8107, "42000",
                               QString("IDENTITY_INSERT is already ON for table '%1'. Cannot perform SET operation for "
                                       "table '%2'.").arg(valorIdentidad_, s.tabla)));
            return Clase::Termina;
        }
        if (!s.negado) valorIdentidad_ = s.tabla;
        else if (!otra) valorIdentidad_.clear();
        return Clase::Ninguna;
    }
    case T::Sql: {
        // A table another table's foreign key refers to stays.
        if (!s.borrada.isEmpty()) {
            const muralla::Propias propias;
            if (ReferidaPorClave(db_, s.borrada, false)) {
                err.Append(Entrada(kComando, 3726, "42000",
                                   QString("Could not drop object '%1' because it is referenced by a FOREIGN KEY constraint.")
                                       .arg(s.borrada)));
                return Clase::Termina;
            }
        }
        if (!s.identidadDada.isEmpty() && valorIdentidad_.compare(s.identidadDada, Qt::CaseInsensitive) != 0) {
            err.Append(Entrada(kComando, 544, "23000",
                               QString("Cannot insert explicit value for identity column in table '%1' when "
                                       "IDENTITY_INSERT is set to OFF.").arg(s.identidadDada)));
            return Clase::Termina;
        }
        salida.enteros = s.enteros.empty() ? nullptr : &s.enteros;
        const Clase c = correSql(trigramas::Elige(db_, s, salida.literales), err, salida,
                                 s.tiposSalida.isEmpty() ? nullptr : &s.tiposSalida, s.baseParametro);
        salida.enteros = nullptr;
        if (s.esquema) olvidaEsquema();
        return c;
    }
    case T::Varias: {
        Clase c = Clase::Ninguna;
        for (const QString& parte : s.partes) {
            c = correSql(parte, err, salida, nullptr, s.baseParametro);
            if (c != Clase::Ninguna) break;
        }
        olvidaEsquema();
        return c;
    }
    case T::Vacia: {
        // Only a table, and one no foreign key refers to (its own keys too), is emptied so.
        {
            const muralla::Propias propias;
            if (DelCatalogo(db_, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", s.tabla) == u"view") {
                err.Append(Entrada(kComando, 4701, "42000",
                                   QString("Cannot find the object \"%1\" because it does not exist or you do not have "
                                           "permissions.").arg(s.tabla)));
                return Clase::Termina;
            }
            if (ReferidaPorClave(db_, s.tabla, true)) {
                err.Append(Entrada(kComando, 4712, "42000",
                                   QString("Cannot truncate table '%1' because it is being referenced by a FOREIGN KEY "
                                           "constraint.").arg(s.tabla)));
                return Clase::Termina;
            }
        }
        const Clase c = correSql(s.sql, err, salida, nullptr, s.baseParametro);
        if (c != Clase::Ninguna) return c;
        // TRUNCATE starts the IDENTITY over at its seed, as the server does.
        const QString idn = columnasDe(s.tabla).identidad;
        if (idn.isEmpty()) return c;
        identidades_.Vaciada(s.tabla, idn.section(u' ', 0, 0).toLongLong());
        return c;
    }
    case T::BorraTrigger: {
        // Each trigger named: the trigger of that name, else the one per event that a trigger of
        // several events is kept as (name_EVENT), not a trigger the caller made under such a name.
        // One not there is the server's 3701, and the others still go.
        Clase c = Clase::Ninguna;
        for (const QString& disparador : std::as_const(s.argumentos)) {
            QStringList nombres;
            {
                const muralla::Propias propias;
                for (const QString& sufijo : {QString(), QStringLiteral("_INSERT"), QStringLiteral("_UPDATE"), QStringLiteral("_DELETE")}) {
                    const QString nombre = DelCatalogo(
                        db_, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name = ?1 COLLATE NOCASE", disparador + sufijo);
                    const QString hecho = sufijo.isEmpty() || nombre.isEmpty()
                                              ? QString()
                                              : tsql::DisparadorDe(DelCatalogo(
                                                    db_, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1", nombre));
                    if (!nombre.isEmpty() && (hecho.isEmpty() || hecho.compare(disparador, Qt::CaseInsensitive) == 0))
                        nombres << nombre;
                    if (sufijo.isEmpty() && !nombres.isEmpty()) break;
                }
            }
            if (nombres.isEmpty() && !s.negado) {
                err.Append(Entrada(kComando, 3701, "42000",
                                   QString("Cannot drop the trigger '%1', because it does not exist or you do not have "
                                           "permission.").arg(disparador)));
                c = Clase::AbortaAmbito;
            }
            for (const QString& nombre : std::as_const(nombres)) {
                const Clase k = correSql("DROP TRIGGER " + tsql::Cita(nombre), err, salida);
                if (k != Clase::Ninguna) {
                    olvidaEsquema();
                    return k;
                }
            }
        }
        olvidaEsquema();
        return c;
    }
    case T::CreaTabla: {
        // A key to columns that are no key of their table would be made, and then every write of
        // that table fail: it is refused first, as the server refuses it, with nothing made. (A
        // table not there yet is left to SQLite, which takes the key as it did.)
        // A bare REFERENCES to a table whose IDENTITY is SQLite's primary key names its declared one.
        QStringList partes = s.partes;
        for (const tsql::Sentencia::ClaveAjena& k : s.clavesAjenas) {
            const tsql::ClavesDeTabla t = clavesDe(k.tabla);
            QString m;
            if (t.columnas.isEmpty() && !t.vista) {
                // A key to a table not made yet would hold nothing (SQLite takes it, and the
                // table made later without the key's columns would fail every write).
                err.Append(Entrada(kComando, 1767, "42000",
                                   QString("Foreign key '%1' references invalid table '%2'.").arg(k.nombre, k.tabla)));
                return Clase::Termina;
            }
            if (const long n = tsql::RechazoDeClave(k, t, m)) {
                err.Append(Entrada(kComando, n, "42000", m));
                return Clase::Termina;
            }
            if (k.columnas.isEmpty() && !t.declarada.isEmpty())
                for (QString& parte : partes) parte = tsql::ConClaveDeclarada(parte, k.tabla, t.declarada);
        }
        Clase c = Clase::Ninguna;
        for (const QString& parte : std::as_const(partes)) {
            c = correSql(parte, err, salida);
            if (c != Clase::Ninguna) break;
        }
        olvidaEsquema();
        if (c != Clase::Ninguna) return c;
        // The checking triggers and the trigram index are the engine's own; what was prepared
        // for them is not kept for the caller's statements.
        const muralla::Propias propias;
        std::vector<std::pair<QString, QString>> cols;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name, type FROM temp.pragma_table_info(?1, 'main')", -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray t = s.tabla.toUtf8();
            sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) cols.emplace_back(TextoDe(st, 0), TextoDe(st, 1));
        }
        sqlite3_finalize(st);
        for (const QString& q : tsql::TriggersDeRelleno(s.tabla, cols)) {
            c = correSql(q, err, salida);
            if (c != Clase::Ninguna) break;
        }
        if (c != Clase::Ninguna) {
            finalizaPreparadas();
            return c;
        }
        if (const QString idn = columnasDe(s.tabla).identidad; !idn.isEmpty())
            identidades_.SemillaNegativa(s.tabla, idn.section(u' ', 0, 0).toLongLong());
        trigramas::Asegura(db_);
        finalizaPreparadas();
        return Clase::Ninguna;
    }
    case T::Comienza:
        if (rechazaSiCondenada(err)) return Clase::AbortaAmbito;
        if (nivel_ == 0) {
            sincronizaNivel();
            if (!sqlite3_get_autocommit(db_)) {
                nivel_ = 1;
            } else if (!nombreVigente(false)) {
                fallo(SQLITE_IOERR, err);
                return Clase::AbortaAmbito;
            } else if (!exec("BEGIN IMMEDIATE", err)) {
                return Clase::AbortaAmbito;
            } else {
                // Before the savepoint: a rollback keeps the counters past a dead transaction's.
                if (identidades_.Recupera()) {
                    if (!exec("COMMIT", err)) {
                        Errors descarte;
                        exec("ROLLBACK", descarte);
                        identidades_.Deshecha();
                        return Clase::AbortaAmbito;
                    }
                    if (!exec("BEGIN IMMEDIATE", err)) return Clase::AbortaAmbito;
                    identidades_.Recupera();
                }
                Errors descarte;
                puntoIdentidad_ = exec("SAVEPOINT tsql_identidad", descarte);
                identidades_.Olvida();
            }
            nombreTransaccion_ = s.nombre;
        }
        ++nivel_;
        return Clase::Ninguna;
    case T::Confirma:
        sincronizaNivel();
        if (rechazaSiCondenada(err)) return Clase::AbortaAmbito;
        if (nivel_ == 0) {
            err.Append(Entrada(kComando, 3902, "25000",
                               "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
            return Clase::Termina;
        }
        if (nivel_ == 1) {
            identidades_.Termina();
            if (!exec("COMMIT", err)) {
                sincronizaNivel();
                return Clase::AbortaAmbito;
            }
            puntoIdentidad_ = false;
            puntosGuardados_.clear();
            identidades_.Confirmada();
            identidades_.Olvida();
        }
        --nivel_;
        return Clase::Ninguna;
    case T::Deshace:
        sincronizaNivel();
        if (nivel_ == 0) {
            err.Append(Entrada(kComando, 3903, "25000",
                               "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
            return Clase::Termina;
        }
        if (!s.nombre.isEmpty() && s.nombre != nombreTransaccion_) return vuelveAlPunto(s.nombre, err);
        deshace(err);
        return Clase::Ninguna;
    case T::Guarda:
        sincronizaNivel();
        if (rechazaSiCondenada(err)) return Clase::AbortaAmbito;
        if (nivel_ == 0) {
            err.Append(Entrada(kComando, 628, "25000", "Cannot issue SAVE TRANSACTION when there is no active transaction."));
            return Clase::Termina;
        }
        // SQLite's savepoint is named by its place, never by the caller's name.
        if (!puntoGuardado("SAVEPOINT", int(puntosGuardados_.size()), err)) return Clase::AbortaAmbito;
        puntosGuardados_.push_back(s.nombre);
        return Clase::Ninguna;
    case T::SiExiste: {
        Clase clase = Clase::Ninguna;
        sqlite3_stmt* st = prepara(s.sql, err, clase);
        if (!st) return clase;
        std::string textos;
        if (const Clase c = vincula(st, salida, err, textos, s.baseParametro); c != Clase::Ninguna) {
            termina(st);
            return c;
        }
        plazo_.cortable = true;
        const int rc = sqlite3_step(st);
        plazo_.cortable = false;
        if (rc != SQLITE_ROW || plazo_.sinComparar) {
            const int r2 = sqlite3_reset(st);
            const Clase c = fallo(plazo_.sinComparar ? SQLITE_INTERRUPT : r2, err, false);
            termina(st);
            return c;
        }
        const bool existe = sqlite3_column_int(st, 0) != 0;
        termina(st);
        if (existe != s.negado && s.interior) return corre(*s.interior, err, salida);
        return Clase::Ninguna;
    }
    case T::Procedimiento: {
        std::vector<Parameter> ps;
        for (const QString& a : s.argumentos) {
            Parameter p;
            p.Value = Variant(a);
            ps.push_back(p);
        }
        auto d = procedimiento(s.nombre, ps, err);
        if (!d) return Clase::AbortaAmbito;
        if (salida.filas && !*salida.filas) *salida.filas = std::move(d);
        return Clase::Ninguna;
    }
    case T::Error: {
        const char* estado = s.nativo == 208 ? "42S02" : "42000";
        err.Append(Entrada(s.nativo == 208 ? kSinObjeto : kComando, s.nativo, estado, s.mensaje));
        return Clase::AbortaAmbito;
    }
    }
    return Clase::Ninguna;
}

MotorSqlite::Clase MotorSqlite::correLote(const tsql::Lote& l, Errors& err, Salida& salida) {
    if (l.nativo) {
        err.Append(Entrada(kComando, l.nativo, "42000", l.mensaje));
        return Clase::Compila;
    }
    // The server compiles the whole batch first: a syntax error anywhere runs nothing.
    if (l.sentencias.size() > 1) {
        for (const auto& s : l.sentencias) {
            if (s.tipo != tsql::Sentencia::Tipo::Sql && s.tipo != tsql::Sentencia::Tipo::SiExiste) continue;
            Errors prueba;
            Clase c = Clase::Ninguna;
            sqlite3_stmt* st = prepara(s.sql, prueba, c);
            if (st) {
                if (sueltas_.remove(st)) sqlite3_finalize(st);
            } else if (c == Clase::Compila) {
                for (const Error& e : prueba) err.Append(e);
                return Clase::Compila;
            }
        }
    }
    Clase peor = Clase::Ninguna;
    for (const auto& s : l.sentencias) {
        if (s.tipo != tsql::Sentencia::Tipo::Deshace && rechazaSiCondenada(err)) {
            peor = Clase::AbortaAmbito;
            break;
        }
        Clase c = corre(s, err, salida);
        if (c == Clase::Ninguna) continue;
        // SET XACT_ABORT ON: any error undoes the open transaction and ends the batch.
        if (anulaAlFallar_) c = Clase::AbortaLote;
        peor = c;
        if (c == Clase::Termina) continue;  // the next statements still run
        if (c == Clase::AbortaLote) {
            sincronizaNivel();
            if (nivel_ > 0) {
                Errors descarte;
                deshace(descarte);
            }
        }
        break;
    }
    return peor;
}

bool MotorSqlite::ejecutar(const QString& sql, Errors& err, long* afectadas) {
    empiezaComando();
    try {
        std::vector<tsql::Literal> literales;
        const QString clave = tsql::Normaliza(sql, literales);
        return ejecutaLote(clave, sql, literales, err, afectadas);
    } catch (const std::bad_alloc&) {
        // Out of memory anywhere on the way (the translation of a huge batch): the command fails.
        err.Append(ErrorSinMemoria());
        return false;
    }
}

namespace {

// The shape of a batch (tsql::Normaliza's key) and its literals, from the parts built with their
// values and, between them, the text read by the tokenizer. False when a part is not the text at
// its offset (the text was changed on its way here).
bool FormaLigada(const QString& sql, const LoteLigado& ligado, QString& forma, std::vector<tsql::Literal>& literales) {
    forma.clear();
    forma.reserve(sql.size());
    literales.clear();
    std::vector<tsql::Literal> leidos;
    const auto entre = [&](qsizetype desde, qsizetype hasta) {
        const QStringView tramo = QStringView(sql).mid(desde, hasta - desde);
        bool blanco = true;
        for (const QChar c : tramo) blanco = blanco && c.isSpace();
        if (blanco) {
            forma += tramo;
            return;
        }
        forma += tsql::Normaliza(tramo.toString(), leidos);
        for (tsql::Literal& l : leidos) literales.push_back(std::move(l));
    };
    qsizetype desde = 0;
    for (const TramoLigado& t : ligado) {
        if (!t.sentencia) return false;
        const QString& texto = t.sentencia->texto();
        if (t.inicio < desde || t.inicio + texto.size() > sql.size() ||
            QStringView(sql).mid(t.inicio, texto.size()) != texto)
            return false;
        entre(desde, t.inicio);
        forma += t.sentencia->forma();
        for (const Literal& v : t.sentencia->valores()) literales.push_back(tsql::Literal{v});
        desde = t.inicio + texto.size();
    }
    entre(desde, sql.size());
    return true;
}

}  // namespace

bool MotorSqlite::ejecutar(const QString& sql, const LoteLigado& ligado, Errors& err, long* afectadas) {
    try {
        return ejecutaLigado(sql, ligado, err, afectadas);
    } catch (const std::bad_alloc&) {
        err.Append(ErrorSinMemoria());
        return false;
    }
}

bool MotorSqlite::ejecutaLigado(const QString& sql, const LoteLigado& ligado, Errors& err, long* afectadas) {
    std::vector<tsql::Literal> literales;
    QString clave;
    if (ligado.empty() || !FormaLigada(sql, ligado, clave, literales)) return ejecutar(sql, err, afectadas);
    if (!conocido(clave, literales.size())) {
        // A shape met for the first time is checked against the tokenizer's reading of the whole
        // text: the same shape later differs only in its values.
        std::vector<tsql::Literal> leidos;
        if (tsql::Normaliza(sql, leidos) != clave || leidos != literales) return ejecutar(sql, err, afectadas);
    }
    empiezaComando();
    return ejecutaLote(clave, sql, literales, err, afectadas);
}

bool MotorSqlite::ejecutaLote(const QString& clave, const QString& sql, const std::vector<tsql::Literal>& literales,
                              Errors& err, long* afectadas) {
    bool repetido = false;
    const auto l = lote(clave, sql, literales.size(), repetido);
    guardar_ = repetido;
    vistasUnaVez_.clear();
    Salida salida;
    salida.literales = &literales;
    salida.conversiones = &l->conversiones;
    const Clase c = correLote(*l, err, salida);
    if (afectadas) *afectadas = salida.afectadas;
    return c == Clase::Ninguna && err.Count() == 0;
}

std::unique_ptr<Recordset::Datos> MotorSqlite::consultar(const QString& sql, bool actualizable, Errors& err) {
    try {
        return consulta(sql, actualizable, err);
    } catch (const std::bad_alloc&) {
        err.Append(ErrorSinMemoria());
        return nullptr;
    }
}

std::unique_ptr<Recordset::Datos> MotorSqlite::consulta(const QString& sql, bool actualizable, Errors& err) {
    empiezaComando();
    bool repetido = false;
    std::vector<tsql::Literal> literales;
    const QString clave = tsql::Normaliza(sql, literales);
    const auto l = lote(clave, sql, literales.size(), repetido);
    guardar_ = repetido;
    vistasUnaVez_.clear();
    std::unique_ptr<Recordset::Datos> d;
    Salida salida;
    salida.literales = &literales;
    salida.conversiones = &l->conversiones;
    salida.filas = &d;
    salida.actualizable = actualizable && l->sentencias.size() == 1;
    correLote(*l, err, salida);
    if (err.Count() > 0) return nullptr;
    if (!d) d = std::make_unique<Recordset::Datos>();
    return d;
}

// ---------------------------------------------------------------- stored procedures

std::unique_ptr<Recordset::Datos> MotorSqlite::procedimiento(const QString& nombre, const std::vector<Parameter>& params,
                                                            Errors& err) {
    empiezaComando();
    if (rechazaSiCondenada(err)) return nullptr;
    QString n = nombre.trimmed();
    if (n.startsWith("dbo.", Qt::CaseInsensitive)) n = n.mid(4);
    if (n.compare("sp1_getCfg", Qt::CaseInsensitive) != 0) {
        err.Append(Entrada(kComando, 2812, "42000", QString("Could not find stored procedure '%1'.").arg(n)));
        return nullptr;
    }
    Clase clase = Clase::Ninguna;
    guardar_ = true;
    sqlite3_stmt* st = prepara(
        "SELECT VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION WHERE CLAVE = trim(?1) COLLATE TSQL_CI_AS LIMIT 1",
        err, clase);
    if (!st) return nullptr;
    // The parameter is char(50): it arrives blank-padded.
    Vincula(st, 1, params.empty() ? Variant::Null() : Variant(params.front().Value.toString()));
    auto d = std::make_unique<Recordset::Datos>();
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) leeFilas(st, *d, 0, rc == SQLITE_ROW);
    const int r2 = sqlite3_reset(st);
    termina(st);
    if (r2 != SQLITE_OK) {
        fallo(r2, err);
        return nullptr;
    }
    return d;
}

}  // namespace ado
