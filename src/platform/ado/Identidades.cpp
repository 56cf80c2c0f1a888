/*
 * Keeps a SQLite database's AUTOINCREMENT counters from handing out a value twice, even after a
 * crash. An update hook records the lowest and highest rowid inserted into each table. Marca
 * writes those ranges, widened by kReserva, to a separate marks' database next to the main file.
 * Recupera later raises sqlite_sequence past every mark whose transaction never committed, and
 * Suelta drops marks the counter has reached. The commit hook can veto a commit, and FilaFallida
 * and Guarda make failed inserts use up values by pushing the counter forward.
 */
#include "platform/ado/Identidades.h"
#include "platform/ado/Muralla.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <tuple>
#include <vector>

namespace ado {

namespace {
// One statement run with text arguments; the first column of its first row, when it gives one.
bool Corre(sqlite3* db, const char* sql, const QList<QByteArray>& args, long long* primero = nullptr,
           QByteArray* texto = nullptr) {
    const muralla::Propias propias;
    sqlite3_stmt* st = nullptr;
    // A failed prepare returns false; finalizing the null statement it leaves behind does nothing.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    // Every argument is bound as text to ?1, ?2 and so on, so statements that need numbers CAST
    // them; SQLITE_TRANSIENT makes SQLite copy each value.
    for (int i = 0; i < args.size(); ++i)
        sqlite3_bind_text(st, i + 1, args[i].constData(), int(args[i].size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    const bool fila = rc == SQLITE_ROW;
    if (fila && primero) *primero = sqlite3_column_int64(st, 0);
    // A NULL column gives an empty array.
    if (fila && texto) *texto = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // Only one step is taken, so a query reports just its first row, and a write counts as success
    // when it ends with SQLITE_DONE.
    return fila || rc == SQLITE_DONE;
}

// Values marked at once, as a server reserves its identity values: a transaction that hands out
// fewer writes its mark once per table, and a crash skips at most this many.
constexpr long long kReserva = 1000;
}  // namespace

// Closing a null handle is a no-op, so this is safe when no marks' file was ever opened.
ContadorIdentidad::~ContadorIdentidad() { sqlite3_close(marcas_); }

// Resets every per-table record; an empty archivo leaves archivoMarcas_ empty, which turns every
// marks' operation off. For example "datos.db" gives "datos.db-identidad", which is opened lazily
// by AbreMarcas.
void ContadorIdentidad::Instala(sqlite3* db, const QString& archivo) {
    db_ = db;
    entregados_.clear();
    primeros_.clear();
    marcados_.clear();
    esIdentidad_.clear();
    sqlite3_close(marcas_);
    marcas_ = nullptr;
    archivoMarcas_ = archivo.isEmpty() ? QByteArray() : QFile::encodeName(archivo + QStringLiteral("-identidad"));
    if (db_) {
        sqlite3_update_hook(db_, &ContadorIdentidad::Gancho, this);
        sqlite3_commit_hook(db_, &ContadorIdentidad::AlConfirmar, this);
    }
}

// Runs inside SQLite for every row inserted, updated or deleted: it only takes note.
// No exception crosses SQLite: without memory the note is lost (the marks then reserve less).
void ContadorIdentidad::Gancho(void* yo, int op, const char* base, const char* tabla, long long fila) noexcept {
    // Only inserts into the main schema count; attached and temp databases are ignored.
    if (op != SQLITE_INSERT || std::strcmp(base, "main") != 0) return;
    auto* c = static_cast<ContadorIdentidad*>(yo);
    try {
        const std::string t(tabla);
        // Keeps the highest rowid per table in entregados_ and the lowest in primeros_: inserts of
        // 7, 5 and 9 leave 9 and 5.
        auto [it, nueva] = c->entregados_.try_emplace(t, fila);
        if (!nueva && it->second < fila) it->second = fila;
        auto [p, primera] = c->primeros_.try_emplace(t, fila);
        if (!primera && p->second > fila) p->second = fila;
    } catch (...) {
    }
}

bool ContadorIdentidad::AbreMarcas(bool crear) {
    if (marcas_) return true;
    // With crear false a missing file is not created, so the read-only paths never leave an empty
    // marks' file behind.
    if (archivoMarcas_.isEmpty() || (!crear && !QFile::exists(QFile::decodeName(archivoMarcas_)))) return false;
    sqlite3* m = nullptr;
    if (sqlite3_open_v2(archivoMarcas_.constData(), &m, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(m);
        return false;
    }
    // Waits up to 15 seconds for another connection holding the marks' file; FULL sync makes each
    // mark reach disk at its commit.
    sqlite3_busy_timeout(m, 15000);
    // A mark: a transaction handed out values of `tabla` from `desde` (up to `hasta` at most); it
    // ended well when the file's counter reached `desde`.
    if (sqlite3_exec(m,
                     "PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS marca (tabla TEXT NOT NULL PRIMARY KEY, "
                     "desde INTEGER NOT NULL, hasta INTEGER NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(m);
        return false;
    }
    marcas_ = m;
    return true;
}

// The table's counter, or 0 when it has no sqlite_sequence row or the query fails.
long long ContadorIdentidad::Contador(const std::string& tabla) {
    long long seq = 0;
    Corre(db_, "SELECT seq FROM sqlite_sequence WHERE name = ?1", {QByteArray::fromStdString(tabla)}, &seq);
    return seq;
}

// A table is marked again only when its highest value passes the hasta marked this session.
// Example: the first insert gets 41, giving the mark 41..1040; inserts up to 1040 are skipped, and
// 1041 writes 41..2040 because primeros_ still holds 41.
void ContadorIdentidad::Marca() {
    if (!db_ || archivoMarcas_.isEmpty()) return;
    std::vector<std::tuple<std::string, long long, long long>> nuevas;
    for (const auto& [tabla, valor] : entregados_) {
        const auto m = marcados_.find(tabla);
        if ((m != marcados_.end() && m->second >= valor) || !EsIdentidad(tabla)) continue;
        const auto p = primeros_.find(tabla);
        nuevas.emplace_back(tabla, p != primeros_.end() ? std::min(p->second, valor) : valor, valor + kReserva - 1);
    }
    if (nuevas.empty() || !AbreMarcas(true)) return;
    // Takes the write lock first so this round's marks commit together; if the lock fails nothing
    // is marked and the next call tries again.
    if (sqlite3_exec(marcas_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    bool bien = true;
    // After the first failure, no further statements run.
    for (const auto& [tabla, desde, hasta] : nuevas)
        bien = bien && Corre(marcas_,
                             "INSERT INTO marca (tabla, desde, hasta) VALUES (?1, CAST(?2 AS INTEGER), CAST(?3 AS INTEGER)) "
                             "ON CONFLICT (tabla) DO UPDATE SET desde = min(desde, excluded.desde), "
                             "hasta = max(hasta, excluded.hasta)",
                             {QByteArray::fromStdString(tabla), QByteArray::number(desde), QByteArray::number(hasta)});
    // marcados_ advances only after a successful commit.
    if (bien && sqlite3_exec(marcas_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        for (const auto& [tabla, desde, hasta] : nuevas) marcados_[tabla] = hasta;
    } else {
        sqlite3_exec(marcas_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void ContadorIdentidad::Recupera() {
    if (!db_ || !AbreMarcas(false)) return;
    std::vector<std::tuple<QByteArray, long long, long long>> marcas;
    sqlite3_stmt* st = nullptr;
    // All marks are read, and the statement is finalized, before any mark is deleted.
    if (sqlite3_prepare_v2(marcas_, "SELECT tabla, desde, hasta FROM marca", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            marcas.emplace_back(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2));
    sqlite3_finalize(st);
    for (const auto& [tabla, desde, hasta] : marcas) {
        // Example: with mark 41..1040 and counter 60 the mark is deleted; with counter 40 the
        // counter is raised to 1040.
        if (Contador(tabla.toStdString()) >= desde) {
            Corre(marcas_, "DELETE FROM marca WHERE tabla = ?1 AND desde = CAST(?2 AS INTEGER)",
                  {tabla, QByteArray::number(desde)});
            continue;
        }
        // Its transaction died: nothing it handed out is handed out again. The mark stays until
        // a commit carries the counter past it.
        const QByteArray v = QByteArray::number(hasta);
        // The update only ever raises an existing row, and the insert adds a row only when the
        // table has none.
        Corre(db_, "UPDATE sqlite_sequence SET seq = CAST(?2 AS INTEGER) WHERE name = ?1 AND seq < CAST(?2 AS INTEGER)",
              {tabla, v});
        Corre(db_,
              "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, CAST(?2 AS INTEGER) "
              "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)",
              {tabla, v});
    }
}

// For each table marked this session, deletes the marks whose desde the counter has reached, then
// clears marcados_ so the next Marca writes afresh. Marks the counter hasn't reached stay for
// Recupera.
void ContadorIdentidad::Suelta() {
    if (marcados_.empty()) return;
    if (db_ && AbreMarcas(false))
        for (const auto& [tabla, hasta] : marcados_)
            Corre(marcas_, "DELETE FROM marca WHERE tabla = ?1 AND desde <= CAST(?2 AS INTEGER)",
                  {QByteArray::fromStdString(tabla), QByteArray::number(Contador(tabla))});
    marcados_.clear();
}

// Runs inside SQLite before a commit: only the marks' file is read.
int ContadorIdentidad::AlConfirmar(void* yo) noexcept {
    auto* c = static_cast<ContadorIdentidad*>(yo);
    try {
        // A nonzero return turns SQLite's commit into a rollback, so true here vetoes the commit.
        return c->MarcaAlcanzada() ? 1 : 0;
    } catch (...) {
        return 0;  // as without a marks' file
    }
}

bool ContadorIdentidad::MarcaAlcanzada() {
    // Checked only when sola_ is set, something was inserted and a marks' file already exists.
    if (!sola_ || entregados_.empty() || !AbreMarcas(false)) return false;
    for (const auto& [tabla, ultimo] : entregados_) {
        const auto p = primeros_.find(tabla);
        const long long primero = p != primeros_.end() ? p->second : ultimo;
        long long desde = 0;
        sqlite3_stmt* st = nullptr;
        bool hay = false;
        if (sqlite3_prepare_v2(marcas_, "SELECT desde FROM marca WHERE tabla = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, tabla.data(), int(tabla.size()), SQLITE_TRANSIENT);
            hay = sqlite3_step(st) == SQLITE_ROW;
            if (hay) desde = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        // A mark the counter had not reached: this statement's values start where the dead
        // transaction's did.
        if (hay && primero <= desde && ultimo >= desde) return true;
    }
    return false;
}

// Only tables whose CREATE text contains AUTOINCREMENT in any letter case have a counter. The
// answer is cached in esIdentidad_ until Instala, including false after a failed query.
bool ContadorIdentidad::EsIdentidad(const std::string& tabla) {
    const QString t = QString::fromStdString(tabla);
    auto it = esIdentidad_.find(t);
    if (it != esIdentidad_.end()) return *it;
    long long n = 0;
    const bool si = Corre(db_,
                          "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 AND sql LIKE '%AUTOINCREMENT%'",
                          {QByteArray::fromStdString(tabla)}, &n) &&
                    n == 1;
    esIdentidad_.insert(t, si);
    return si;
}

// For a failed INSERT, sets the table's value one past the highest of the recorded value, the
// counter and the largest rowid, so Guarda burns it as a stored row would. Example: seq 10,
// largest rowid 12 and nothing recorded give 13.
void ContadorIdentidad::FilaFallida(const QString& sql) {
    if (!db_) return;
    // Accepts INSERT [OR action] INTO [main.]name, with the name double-quoted, bracketed,
    // backticked or bare; text that starts any other way is ignored.
    static const QRegularExpression re(
        QStringLiteral("^\\s*INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO\\s+(?:main\\s*\\.\\s*)?(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|`[^`]+`|\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch()) return;
    QString nombre = m.captured(1);
    // Strips the quotes, and doubled double quotes become one.
    if (nombre.startsWith(u'"')) nombre = nombre.mid(1, nombre.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else if (nombre.startsWith(u'[') || nombre.startsWith(u'`')) nombre = nombre.mid(1, nombre.size() - 2);
    // The table's own spelling, as the counters name it.
    QByteArray propio;
    // The lookup ignores case; a name that no table matches ends the call.
    if (!Corre(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", {nombre.toUtf8()},
               nullptr, &propio) ||
        propio.isEmpty())
        return;
    const std::string tabla = propio.toStdString();
    if (!EsIdentidad(tabla)) return;
    long long seq = 0, maximo = 0;
    Corre(db_, "SELECT seq FROM sqlite_sequence WHERE name = ?1", {propio}, &seq);
    // Identifiers can't be bound, so the name goes in quoted, with its inner quotes doubled.
    Corre(db_, ("SELECT coalesce(max(_rowid_), 0) FROM \"" + QByteArray(propio).replace("\"", "\"\"") + "\"").constData(), {},
          &maximo);
    // An absent entry starts at 0; primeros_ is left as it is.
    long long& e = entregados_[tabla];
    e = std::max({e, seq, maximo}) + 1;
}

// True when some identity table has a recorded value, which is when Guarda has something to write.
bool ContadorIdentidad::Pendientes() {
    if (!db_) return false;
    for (const auto& [tabla, valor] : entregados_)
        if (EsIdentidad(tabla)) return true;
    return false;
}

// Writes each identity table's recorded value into sqlite_sequence with the same raise-only pair
// as Recupera. entregados_ is kept afterwards.
void ContadorIdentidad::Guarda() {
    if (!db_) return;
    for (const auto& [tabla, valor] : entregados_) {
        if (!EsIdentidad(tabla)) continue;
        const QByteArray t = QByteArray::fromStdString(tabla);
        const QByteArray v = QByteArray::number(valor);
        Corre(db_, "UPDATE sqlite_sequence SET seq = CAST(?2 AS INTEGER) WHERE name = ?1 AND seq < CAST(?2 AS INTEGER)",
              {t, v});
        Corre(db_,
              "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, CAST(?2 AS INTEGER) "
              "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)",
              {t, v});
    }
}

}  // namespace ado
