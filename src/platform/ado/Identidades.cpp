#include "platform/ado/Identidades.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace ado {

namespace {
// One statement run with text arguments; the first column of its first row, when it gives one.
bool Corre(sqlite3* db, const char* sql, const QList<QByteArray>& args, long long* primero = nullptr,
           QByteArray* texto = nullptr) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    for (int i = 0; i < args.size(); ++i)
        sqlite3_bind_text(st, i + 1, args[i].constData(), int(args[i].size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    const bool fila = rc == SQLITE_ROW;
    if (fila && primero) *primero = sqlite3_column_int64(st, 0);
    if (fila && texto) *texto = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return fila || rc == SQLITE_DONE;
}
}  // namespace

void ContadorIdentidad::Instala(sqlite3* db) {
    db_ = db;
    entregados_.clear();
    esIdentidad_.clear();
    if (db_) sqlite3_update_hook(db_, &ContadorIdentidad::Gancho, this);
}

// Runs inside SQLite for every row inserted, updated or deleted: it only takes note.
void ContadorIdentidad::Gancho(void* yo, int op, const char* base, const char* tabla, long long fila) {
    if (op != SQLITE_INSERT || std::strcmp(base, "main") != 0) return;
    auto& e = static_cast<ContadorIdentidad*>(yo)->entregados_;
    auto [it, nueva] = e.try_emplace(tabla, fila);
    if (!nueva && it->second < fila) it->second = fila;
}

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

void ContadorIdentidad::FilaFallida(const QString& sql) {
    if (!db_) return;
    static const QRegularExpression re(
        QStringLiteral("^\\s*INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO\\s+(?:main\\s*\\.\\s*)?(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|`[^`]+`|\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch()) return;
    QString nombre = m.captured(1);
    if (nombre.startsWith(u'"')) nombre = nombre.mid(1, nombre.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else if (nombre.startsWith(u'[') || nombre.startsWith(u'`')) nombre = nombre.mid(1, nombre.size() - 2);
    // The table's own spelling, as the counters name it.
    QByteArray propio;
    if (!Corre(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", {nombre.toUtf8()},
               nullptr, &propio) ||
        propio.isEmpty())
        return;
    const std::string tabla = propio.toStdString();
    if (!EsIdentidad(tabla)) return;
    long long seq = 0, maximo = 0;
    Corre(db_, "SELECT seq FROM sqlite_sequence WHERE name = ?1", {propio}, &seq);
    Corre(db_, ("SELECT coalesce(max(_rowid_), 0) FROM \"" + QByteArray(propio).replace("\"", "\"\"") + "\"").constData(), {},
          &maximo);
    long long& e = entregados_[tabla];
    e = std::max({e, seq, maximo}) + 1;
}

bool ContadorIdentidad::Pendientes() {
    if (!db_) return false;
    for (const auto& [tabla, valor] : entregados_)
        if (EsIdentidad(tabla)) return true;
    return false;
}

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
