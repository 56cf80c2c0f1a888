#pragma once
// The first value of a statement run on a database file directly, past the engine: what tests
// read of SQLite's own state (page count and size, integrity, the write-ahead log's checkpoint).
// The engine's T-SQL refuses SQLite's own statements, as the server does.
#include <QFile>
#include <QString>
#include <sqlite3.h>

inline QString SqliteDirecto(const QString& archivo, const char* sql) {
    sqlite3* db = nullptr;
    QString r;
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return r;
}
