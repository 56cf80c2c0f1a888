#pragma once
// A fresh SQLite database file for each test, reached through a connection text.
#include "support/CarpetaTemporal.h"
#include "support/FilasTexto.h"
#include "support/SqliteDirecto.h"
#include "platform/ado/Ado.h"
#include "platform/ado/Motores.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Debian's sqlite3 shell started by a test: under the address sanitizer it loads the engine's
// extension only with the sanitizer's runtime preloaded.
inline void PreparaShell(QProcess& p) {
#ifdef FONDERO_RUNTIME_ASAN
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("LD_PRELOAD", FONDERO_RUNTIME_ASAN);
    p.setProcessEnvironment(entorno);
#else
    (void)p;
#endif
}

class BaseSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        archivo_ = carpeta_.Archivo("prueba.sqlite");
        ASSERT_TRUE(ado::CreaBaseVacia(archivo_));
        cn.Open(Texto());
    }
    QString Texto() const {
        return "PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo_ + ";UId=sa;Pwd=x;Connect Timeout=5;";
    }
    // Runs a statement and returns the error natives of the list (empty = success).
    std::vector<long> Nativos(const QString& sql, ado::Connection* c = nullptr) {
        ado::Connection& k = c ? *c : cn;
        try {
            k.Execute(sql);
        } catch (const ado::AdoError&) {
        }
        std::vector<long> r;
        for (const ado::Error& e : k.Errors()) r.push_back(e.NativeError);
        return r;
    }
    // First column of every row, as text.
    QStringList Columna(const QString& sql, ado::Connection* c = nullptr) {
        ado::Recordset rs;
        rs.Open(sql, c ? *c : cn);
        QStringList r;
        while (!rs.Eof()) {
            r << rs[0].Value().toString();
            rs.MoveNext();
        }
        return r;
    }
    // Every row as its values joined by the column separator, rows joined by the row separator.
    QString Filas(const QString& sql, QChar entreColumnas, QChar entreFilas) {
        return FilasTexto(cn, sql, entreColumnas, entreFilas);
    }
    CarpetaTemporal carpeta_;
    QString archivo_;
    ado::Connection cn;
};
