// The catalogue: a table's declared column types (a view's from its definition), the schema
// rowsets of tables, views and columns, and forgetting what a schema change made stale.
#include "platform/ado/sqlite/MotorSqliteInterno.h"
#include "platform/ado/tsql/TsqlLexico.h"

#include <QStringList>
#include <climits>

namespace ado {

namespace {
// Each row of the catalogue query `q`, its first parameter `a1` and its second `a2` (when not
// null), read by `fila`.
template <typename Fila>
void PorCadaFila(sqlite3* db, const char* q, const QByteArray& a1, const QByteArray& a2, Fila&& fila) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, q, -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, a1.constData(), int(a1.size()), SQLITE_TRANSIENT);
        if (!a2.isNull()) sqlite3_bind_text(st, 2, a2.constData(), int(a2.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) fila(st);
    }
    sqlite3_finalize(st);
}

// From a table's definition, the IDENTITY column whose values the INSERTs hand out, as
// "seed step type column", or "": the check named idn_<type>_<seed>_<step>_<column> that the
// engine writes last in that column's own definition (the table's INTEGER PRIMARY KEY
// AUTOINCREMENT), where no name of the caller's is written: a constraint of the caller's named
// so, in the table's constraints or on another column, says nothing.
QString IdentidadDeLaTabla(const QString& definicion) {
    std::vector<tsql::Tok> v;
    tsql::Tokeniza(definicion, v);
    const size_t n = v.size();
    auto nombreDe = [](const tsql::Tok& t) { return t.nombre().replace(QStringLiteral("\"\""), QStringLiteral("\"")); };
    size_t k = 0;
    while (k < n && v[k].k != tsql::K::Abre) ++k;
    // Column by column: each starts after the "(" or a "," of the first level.
    for (size_t ini = k + 1; ini < n;) {
        size_t fin = ini;
        while (fin < n && !(v[fin].prof == 1 && v[fin].k == tsql::K::Coma) && !(v[fin].prof == 0 && v[fin].k == tsql::K::Cierra))
            ++fin;
        const bool identidad = fin - ini >= 5 && (v[ini].k == tsql::K::Ident || v[ini].k == tsql::K::Palabra) &&
                               v[ini + 1].es("INTEGER") && v[ini + 2].es("PRIMARY") && v[ini + 3].es("KEY") &&
                               v[ini + 4].es("AUTOINCREMENT");
        if (identidad) {
            const QString columna = nombreDe(v[ini]);
            QString nombre;
            for (size_t j = ini + 5; j + 1 < fin; ++j)
                if (v[j].prof == 1 && v[j].es("CONSTRAINT")) nombre = v[j + 1].k == tsql::K::Ident ? nombreDe(v[j + 1]) : QString();
            const QString final = u'_' + columna;
            // A bigint IDENTITY(1, 1) is SQLite's own counter: no check of the engine's names it.
            if (nombre.isEmpty()) return QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("bigint"), columna}.join(u' ');
            if (!nombre.startsWith(QLatin1String("idn_")) || !nombre.endsWith(final)) return QString();
            const QStringList p = nombre.mid(4, nombre.size() - 4 - final.size()).split(u'_');
            bool semilla = false, paso = false;
            if (p.size() != 3 || p[0].isEmpty()) return QString();
            p[1].toLongLong(&semilla);
            p[2].toLongLong(&paso);
            return semilla && paso ? QStringList{p[1], p[2], p[0], columna}.join(u' ') : QString();
        }
        if (fin >= n || v[fin].k == tsql::K::Cierra) break;
        ini = fin + 1;
    }
    return QString();
}
}  // namespace

using namespace motorsqlite;

QStringList MotorSqlite::disparadores() {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND sql IS NOT NULL", -1, &st, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) r << TextoDe(st, 0);
    sqlite3_finalize(st);
    return r;
}

const MotorSqlite::ColumnasTabla& MotorSqlite::columnasDe(const QString& tabla) {
    const muralla::Propias propias;
    const QString clave = tabla.toLower();
    auto it = columnas_.find(clave);
    if (it != columnas_.end()) return *it;
    ColumnasTabla cols;
    const QByteArray t = tabla.toUtf8();
    PorCadaFila(db_, "SELECT name, type FROM temp.pragma_table_info(?1, 'main')", t, {}, [&](sqlite3_stmt* st) {
        cols.orden << TextoDe(st, 0).toLower();
        cols.tipos.insert(cols.orden.back(), TextoDe(st, 1));
    });
    // The IDENTITY column: its check's name says how the INSERTs hand out its values.
    if (!cols.orden.isEmpty())
        PorCadaFila(db_,
                    "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
                    "AND sql LIKE '%AUTOINCREMENT%'",
                    t, {}, [&](sqlite3_stmt* st) { cols.identidad = IdentidadDeLaTabla(TextoDe(st, 0)); });
    // A view's expression columns have no declared type here: they take the type the server
    // gives them, read from the view's definition (the lookups size their columns by it).
    bool sinTipo = false;
    for (const QString& t : std::as_const(cols.tipos)) sinTipo = sinTipo || t.isEmpty();
    if (sinTipo) {
        const QString definicion = definicionDeVista(tabla);
        if (!definicion.isEmpty()) {
            const QHash<QString, QString> deVista = tsql::TiposDeVista(definicion, ctx_);
            for (auto it = cols.tipos.begin(); it != cols.tipos.end(); ++it)
                if (it->isEmpty()) *it = deVista.value(it.key());
        }
    }
    return *columnas_.insert(clave, cols);
}

QString MotorSqlite::definicionDeVista(const QString& nombre) {
    QString definicion;
    PorCadaFila(db_, "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE", nombre.toUtf8(), {},
                [&](sqlite3_stmt* st) { definicion = TextoDe(st, 0); });
    return definicion;
}

QStringList MotorSqlite::leidasPorVista(const QString& nombre) {
    const muralla::Propias propias;
    const QString clave = nombre.toLower();
    if (const auto it = leidas_.constFind(clave); it != leidas_.cend()) return *it;
    // The tables a view reads, and theirs for each view among them (the file's views name no
    // view circularly: SQLite refuses one that does when it is read).
    QStringList leidas;
    const QString definicion = profundidadVistas_ < 32 ? definicionDeVista(nombre) : QString();
    if (!definicion.isEmpty()) {
        ++profundidadVistas_;
        for (const QString& t : tsql::TablasDeVista(definicion)) {
            const QString tabla = t.toLower();
            if (leidas.contains(tabla)) continue;
            leidas << tabla;
            for (const QString& l : leidasPorVista(tabla))
                if (!leidas.contains(l)) leidas << l;
        }
        --profundidadVistas_;
    }
    leidas_.insert(clave, leidas);
    return leidas;
}

tsql::ClavesDeTabla MotorSqlite::clavesDe(const QString& tabla) {
    const muralla::Propias propias;
    tsql::ClavesDeTabla r;
    const QByteArray t = tabla.toUtf8();
    // Each row of `q` (its first parameter the table, the second an index's name), read by `fila`.
    const auto lee = [&](const char* q, const QByteArray& indice, auto&& fila) { PorCadaFila(db_, q, t, indice, fila); };
    lee("SELECT type = 'view' FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE", {},
        [&](sqlite3_stmt* st) { r.vista = sqlite3_column_int(st, 0) != 0; });
    // The primary key in its own order (SQLite's row id where the table's key is its IDENTITY).
    QMap<int, QString> primaria;
    lee("SELECT name, pk FROM temp.pragma_table_info(?1, 'main')", {}, [&](sqlite3_stmt* st) {
        r.columnas << TextoDe(st, 0);
        if (const int pk = sqlite3_column_int(st, 1); pk > 0) primaria.insert(pk, r.columnas.back());
    });
    r.primaria = primaria.values();
    if (!r.primaria.isEmpty()) r.unicas.push_back(r.primaria);
    lee("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", {},
        [&](sqlite3_stmt* st) { r.declarada = tsql::ClaveDeclarada(TextoDe(st, 0)); });
    // The unique indexes over whole columns, each compared as its column is (as SQLite asks of a
    // key's parent index); a filtered one is no key.
    QList<QByteArray> indices;
    lee("SELECT name FROM temp.pragma_index_list(?1, 'main') WHERE \"unique\" AND NOT partial", {},
        [&](sqlite3_stmt* st) { indices << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); });
    for (const QByteArray& indice : std::as_const(indices)) {
        QStringList columnas;
        bool entera = true;
        lee("SELECT cid, name, coll FROM temp.pragma_index_xinfo(?2, 'main') WHERE key", indice, [&](sqlite3_stmt* st) {
            const char* columna = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const char* coll = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            const char* propia = nullptr;
            if (sqlite3_column_int(st, 0) < 0 || !columna ||
                sqlite3_table_column_metadata(db_, "main", t.constData(), columna, nullptr, &propia, nullptr, nullptr,
                                              nullptr) != SQLITE_OK ||
                !coll || !propia || sqlite3_stricmp(coll, propia) != 0) {
                entera = false;
                return;
            }
            columnas << QString::fromUtf8(columna);
        });
        if (entera && !columnas.isEmpty()) r.unicas.push_back(columnas);
    }
    return r;
}

void MotorSqlite::olvidaEsquema() {
    identidades_.EsquemaCambiado();
    lotes_.clear();
    metas_.clear();
    columnas_.clear();
    leidas_.clear();
}

// ---------------------------------------------------------------- schema rowsets

std::unique_ptr<Recordset::Datos> MotorSqlite::esquema(SchemaEnum s, const QStringList& criterios, Errors& err) {
    const muralla::Propias propias;
    auto d = std::make_unique<Recordset::Datos>();
    auto criterio = [&](int i) { return i < criterios.size() ? criterios[i].trimmed() : QString(); };
    // Another database's catalogue lists nothing.
    if (!criterio(0).isEmpty() && criterio(0).compare(nombreBase_, Qt::CaseInsensitive) != 0) {
        if (s == adSchemaColumns) {
            for (const char* n : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"})
                ColumnaEsquema(*d, n, adVarWChar, 128);
        } else {
            ColumnasEsquemaTablas(*d);
        }
        return d;
    }
    const QString tablaBuscada = criterio(2);
    sqlite3_stmt* st = nullptr;
    auto prepara2 = [&](const char* q) {
        if (sqlite3_prepare_v2(db_, q, -1, &st, nullptr) != SQLITE_OK) {
            fallo(sqlite3_errcode(db_), err);
            sqlite3_finalize(st);
            st = nullptr;
            return false;
        }
        return true;
    };
    if (s == adSchemaTables || s == adSchemaViews) {
        ColumnasEsquemaTablas(*d);
        if (s == adSchemaViews) ColumnaEsquema(*d, "VIEW_DEFINITION", adLongVarWChar, INT_MAX);
        if (!prepara2("SELECT name, type, sql FROM sqlite_master WHERE type IN ('table','view') "
                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'tsql\\_tri\\_%' ESCAPE '\\' "
                      "AND name <> 'tsql_bitacora' ORDER BY type, name"))
            return nullptr;
        const QString tipoBuscado = criterio(3);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString nombre = TextoDe(st, 0);
            const QString tipo = TextoDe(st, 1) == "view" ? "VIEW" : "TABLE";
            if (s == adSchemaViews && tipo != "VIEW") continue;
            if (!tablaBuscada.isEmpty() && nombre.compare(tablaBuscada, Qt::CaseInsensitive) != 0) continue;
            if (!tipoBuscado.isEmpty() && tipo.compare(tipoBuscado, Qt::CaseInsensitive) != 0) continue;
            std::vector<Variant> fila{Variant(nombreBase_), Variant("dbo"), Variant(nombre), Variant(tipo)};
            if (s == adSchemaViews) fila.push_back(Variant(TextoDe(st, 2)));
            d->filas.push_back(std::move(fila));
        }
        sqlite3_finalize(st);
        return d;
    }
    if (s == adSchemaColumns) {
        ColumnasEsquemaColumnas(*d);
        // One table asked by an ASCII name: only its columns are read (NOCASE folds ASCII alone;
        // the comparison below stays the rule).
        bool unaTabla = !tablaBuscada.isEmpty();
        for (QChar c : tablaBuscada) unaTabla = unaTabla && c.unicode() < 0x80;
        if (!prepara2(unaTabla ? "SELECT m.name, p.name, p.cid, p.dflt_value, p.\"notnull\", p.type, p.pk "
                                 "FROM sqlite_master m, temp.pragma_table_info(m.name, 'main') p "
                                 "WHERE m.type IN ('table','view') AND m.name = ?1 COLLATE NOCASE "
                                 "AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                 "AND m.name NOT LIKE 'tsql\\_tri\\_%' ESCAPE '\\' AND m.name <> 'tsql_bitacora' "
                                 "ORDER BY m.name, p.cid"
                               : "SELECT m.name, p.name, p.cid, p.dflt_value, p.\"notnull\", p.type, p.pk "
                                 "FROM sqlite_master m, temp.pragma_table_info(m.name, 'main') p "
                                 "WHERE m.type IN ('table','view') AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                 "AND m.name NOT LIKE 'tsql\\_tri\\_%' ESCAPE '\\' AND m.name <> 'tsql_bitacora' "
                                 "ORDER BY m.name, p.cid"))
            return nullptr;
        const QByteArray nombreTabla = tablaBuscada.toUtf8();
        if (unaTabla) sqlite3_bind_text(st, 1, nombreTabla.constData(), int(nombreTabla.size()), SQLITE_STATIC);
        const QString columnaBuscada = criterio(3);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString tabla = TextoDe(st, 0), nombre = TextoDe(st, 1);
            if (!tablaBuscada.isEmpty() && tabla.compare(tablaBuscada, Qt::CaseInsensitive) != 0) continue;
            if (!columnaBuscada.isEmpty() && nombre.compare(columnaBuscada, Qt::CaseInsensitive) != 0) continue;
            const tsql::TipoAdo t = tsql::TipoDeclarado(TextoDe(st, 5));
            const bool texto = CategoriaDe(t.tipo) == Cat::Texto;
            const bool conDefecto = sqlite3_column_type(st, 3) != SQLITE_NULL;
            d->filas.push_back({Variant(nombreBase_), Variant("dbo"), Variant(tabla), Variant(nombre),
                                Variant(int64_t(sqlite3_column_int(st, 2) + 1)), Variant(conDefecto),
                                conDefecto ? Variant(TextoDe(st, 3)) : Variant::Null(),
                                Variant(sqlite3_column_int(st, 4) == 0 && sqlite3_column_int(st, 6) == 0),
                                Variant(int64_t(t.tipo)),
                                texto ? Variant(int64_t(t.tamano)) : Variant::Null(),
                                texto ? Variant::Null() : Variant(int64_t(t.precision)),
                                texto ? Variant::Null() : Variant(int64_t(t.escala))});
        }
        sqlite3_finalize(st);
        return d;
    }
    err.Append(Entrada(long(0x80040E53), 0, "HY000", "Object or data matching the name, range, or selection criteria was not found within the scope of this operation."));
    return nullptr;
}

}  // namespace ado
