// The caches of translations and of prepared statements, kept by the statement's shape; the least
// recently used quarter leaves a full cache.
#include "platform/ado/sqlite/MotorSqliteInterno.h"

#include "platform/ado/tsql/AliasEnWhere.h"

#include <algorithm>

namespace ado {

using namespace motorsqlite;

namespace {

constexpr int kMaxCache = 400;

// A full cache loses its least recently used quarter (entries carry the tick of their last use).
template <class Cache, class AlQuitar>
void PodaMenosUsados(Cache& cache, AlQuitar alQuitar) {
    std::vector<quint64> usos;
    usos.reserve(size_t(cache.size()));
    for (auto it = cache.cbegin(); it != cache.cend(); ++it) usos.push_back(it->uso);
    auto corte = usos.begin() + std::ptrdiff_t(usos.size() / 4);
    std::nth_element(usos.begin(), corte, usos.end());
    const quint64 limite = *corte;
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->uso <= limite) {
            alQuitar(*it);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

std::shared_ptr<const tsql::Lote> MotorSqlite::lote(const QString& clave, const QString& texto, size_t literales,
                                                    bool& repetido) {
    auto it = lotes_.find(clave);
    repetido = it != lotes_.end() && it->literales == literales;
    if (repetido) {
        it->uso = ++reloj_;
        return it->lote;
    }
    auto l = std::make_shared<const tsql::Lote>(tsql::Traduce(texto, ctx_));
    if (it == lotes_.end() && lotes_.size() >= kMaxCache) PodaMenosUsados(lotes_, [](const LoteUsado&) {});
    lotes_.insert(clave, LoteUsado{l, ++reloj_, literales});
    return l;
}

bool MotorSqlite::conocido(const QString& clave, size_t literales) const {
    const auto it = lotes_.constFind(clave);
    return it != lotes_.cend() && it->literales == literales;
}

void MotorSqlite::finalizaPreparadas() {
    for (const PreparadaUsada& p : std::as_const(preparadas_)) sqlite3_finalize(p.st);
    preparadas_.clear();
    metas_.clear();
}

sqlite3_stmt* MotorSqlite::prepara(const QString& sql, Errors& err, Clase& clase) {
    // A kept statement is prepared again by SQLite when the schema changed: from a clean state.
    muralla::Empieza();
    auto it = preparadas_.find(sql);
    if (it != preparadas_.end()) {
        it->uso = ++reloj_;
        return it->st;
    }
    // No statement of the cache is running here: each runs between its own prepara and termina.
    if (preparadas_.size() >= kMaxCache)
        PodaMenosUsados(preparadas_, [this](const PreparadaUsada& p) {
            metas_.remove(p.st);
            sqlite3_finalize(p.st);
        });
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        clase = fallo(rc, err);
        return nullptr;
    }
    if (!st) {  // only blanks or comments
        clase = Clase::Ninguna;
        return nullptr;
    }
    if (const QString alias = AliasSinColumna(db_, sql); !alias.isEmpty()) {
        sqlite3_finalize(st);
        err.Append(Entrada(kComando, 207, "42S22", QString("Invalid column name '%1'.").arg(alias)));
        clase = Clase::AbortaAmbito;
        return nullptr;
    }
    // A text seen once (literals differ every time) is not worth keeping prepared; one that a
    // command repeats (the lines of a posting share their text) is.
    if (guardar_ || vistasUnaVez_.contains(sql)) {
        preparadas_.insert(sql, PreparadaUsada{st, ++reloj_});
    } else {
        sueltas_.insert(st);
        vistasUnaVez_.insert(sql);
    }
    return st;
}

void MotorSqlite::termina(sqlite3_stmt* st) {
    if (sueltas_.remove(st)) {
        sqlite3_finalize(st);
        return;
    }
    // Its bindings stay: every run binds each of its parameters again before it steps.
    sqlite3_reset(st);
}

}  // namespace ado
