/*
 * Builds what each log-in test stands on: a temporary program folder, two seeded databases and the
 * open main connection. CarpetaProgramaDePrueba and BasesLogin each own a temporary folder and
 * point an environment variable at it for as long as they live. BasesLogin then creates two
 * database files ending in .sqlite through the ado layer and runs schema and seed statements in
 * them, keeping an error text instead of throwing. LoginConDemo declares estado_, demo_ and
 * programa_ in that order, so they are built in that order before SetUp and destroyed in reverse.
 * SetUp opens the shared main connection, which Filas and Ejecutar then use.
 */
#pragma once
// Shared fixture of the log-in tests: the demo databases, the main connection open on them,
// a fresh user context and a program folder of the test's own.
#include "data/DB_Dll.h"
#include "platform/ado/Motores.h"
#include "support/Q2Util.h"
#include "startup/ContextoUsuario.h"
#include "support/CarpetaTemporal.h"
#include "support/Entorno.h"
#include "support/EstadoLimpio.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

// Points FONDERO_CARPETA at a folder while it lives.
class CarpetaProgramaDePrueba {
public:
    // carpeta_ is declared before entorno_, so the folder exists before the variable names it, and
    // entorno_ goes first on destruction.
    CarpetaProgramaDePrueba() { entorno_.Poner("FONDERO_CARPETA", carpeta_.Ruta()); }
    QString Ruta() const { return carpeta_.Ruta(); }
    QString Archivo(const QString& n) const { return carpeta_.Archivo(n); }
private:
    CarpetaTemporal carpeta_;
    EntornoDePrueba entorno_;
};

// The tables of the log-in, made with the suite's DDL in two fresh database files (main and
// statistics) of a folder that FONDERO_DATOS names while it lives.
class BasesLogin {
public:
    // Each name serves both as the database name in Conexion and as the file stem, name plus
    // ".sqlite".
    static constexpr const char* kPrincipal = "LOGIN";
    static constexpr const char* kEstadisticas = "LOGIN_STATS";

    // The data variable is set before the first file is created. The main database holds four
    // users whose passwords are stored encoded by gUtil().Codificar, and DATOS rows that name
    // LOGIN_STATS as the statistics base with the user stats and that user's encoded password.
    BasesLogin() {
        entorno_.Poner("FONDERO_DATOS", carpeta_.Ruta());
        const QString clave = gUtil().Codificar(QStringLiteral("stats"));
        Crear(kPrincipal, {
            "CREATE TABLE TA_CONFIGURACION (GRUPO varchar(50) NOT NULL, CLAVE varchar(100) NOT NULL, "
            "VALOR varchar(8000) NULL, VALORAUX varchar(8000) NULL, PoliticaNegocio bit NULL, Descripcion varchar(100) NULL)",
            "CREATE TABLE TA_USUARIOS (NOMBRE varchar(50) NOT NULL, SISTEMA varchar(20) NOT NULL, Password varchar(100) NULL, "
            "Administrador smallint NOT NULL DEFAULT (0), UNegocio char(4) NULL, CONSTRAINT PK_TA_USUARIOS PRIMARY KEY (NOMBRE, SISTEMA))",
            "CREATE TABLE TA_TAREAS (USUARIO varchar(50) NOT NULL, SISTEMA varchar(20) NOT NULL, TAREA varchar(50) NOT NULL)",
            "CREATE TABLE TA_MENU (Menu varchar(50) NOT NULL, Clave varchar(50) NOT NULL, Proceso varchar(255) NULL, Nombre varchar(100) NULL)",
            "CREATE TABLE V_MV_CPTEACCIONES (TC char(4) NULL, IdComprobante varchar(13) NULL, IdComplemento int NULL, "
            "Tipo_accion varchar(2) NULL, FECHAHORA datetime NULL, Usuario varchar(50) NULL, PC varchar(64) NULL, "
            "SYSTEMUSER varchar(255) NULL, Proceso varchar(255) NULL, ProcesoLote varchar(25) NULL, Cuenta varchar(15) NULL)",
            "CREATE TABLE AUX_ERR (Proceso varchar(255) NULL, fecha datetime NULL, Error int NULL, Descripcion varchar(250) NULL, "
            "sql varchar(8000) NULL, PC varchar(64) NULL, Usuario varchar(50) NULL)",
            "CREATE TABLE Control_Acceso (Maquina varchar(64) NULL, Usuario varchar(50) NULL, Formulario varchar(100) NULL, "
            "Tarea varchar(100) NULL, Ingreso datetime NULL, NombreUsuario varchar(50) NULL)",
            "CREATE TABLE V_TA_CAJAS (IdCajas char(4) NOT NULL, Descripcion varchar(50) NULL, UNIDADNEGOCIO char(4) NULL, "
            "CONSTRAINT PK_V_TA_CAJAS PRIMARY KEY (IdCajas))",
            "CREATE TABLE V_TA_UNIDADNEGOCIO (codigo char(4) NOT NULL, descripcion varchar(50) NULL, "
            "razon_social varchar(100) NULL, Cuit varchar(20) NULL, PDV varchar(5) NULL)",
            "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador) VALUES "
            "('ADMIN', 'rt500mx', '" + gUtil().Codificar(QStringLiteral("admin")) + "', 1), "
            "('CAJERO', 'QUIM', '" + gUtil().Codificar(QStringLiteral("cajero")) + "', 0), "
            "('O''BRIEN', 'rt500mx', '" + gUtil().Codificar(QStringLiteral("obrien")) + "', 0), "
            "('OTRO', 'GESTION', '" + gUtil().Codificar(QStringLiteral("otro")) + "', 1)",
            "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('CAJERO', 'QUIM', 'D010301'), ('CAJERO', 'QUIM', 'D0205')",
            "INSERT INTO TA_MENU (Menu, Clave, Proceso, Nombre) VALUES ('QUIM', 'D010301', 'ALTA DIRECTA', 'ALTA DIRECTA DE TABLAS'), "
            "('QUIM', 'D0205', 'SHELL:fondero', 'MOVIMIENTOS DE FONDOS')",
            "INSERT INTO V_TA_CAJAS (IdCajas, Descripcion, UNIDADNEGOCIO) VALUES ('   1', 'CAJA PRINCIPAL', '   1'), "
            "('   2', 'CAJA NORTE', '   2'), ('   3', 'CAJA COMUN', NULL)",
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'STATS_BASE', 'LOGIN_STATS'), "
            "('DATOS', 'STATS_USUARIO', 'stats'), ('DATOS', 'STATS_CLAVE', '" + clave + "')",
        });
        // The statistics database holds only the TimeOut row, 30, which the statistics tests read
        // back.
        Crear(kEstadisticas, {
            "CREATE TABLE TA_CONFIGURACION (GRUPO varchar(50) NOT NULL, CLAVE varchar(100) NOT NULL, "
            "VALOR varchar(8000) NULL, VALORAUX varchar(8000) NULL, PoliticaNegocio bit NULL, Descripcion varchar(100) NULL)",
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('BaseDeDatos', 'TimeOut', '30')",
        });
    }
    // True only while no step of either Crear has recorded an error; a failure in the second call
    // replaces the first one's message.
    bool Ok() const { return error_.isEmpty(); }
    const QString& Error() const { return error_; }
    QString Carpeta() const { return carpeta_.Ruta(); }
    static QString Conexion(const char* nombre) {
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =") + QString::fromLatin1(nombre) + u';';
    }

private:
    void Crear(const char* nombre, std::initializer_list<QString> sentencias) {
        // When the empty file cannot be made, CreaBaseVacia fills error_ through the pointer and
        // no statement runs.
        if (!ado::CreaBaseVacia(carpeta_.Archivo(QString::fromLatin1(nombre) + QStringLiteral(".sqlite")), &error_)) return;
        try {
            ado::Connection c;
            c.Open(Conexion(nombre));
            // Statements run in list order, so the tables exist before the inserts; the first ado
            // error skips the rest and its description goes into error_.
            for (const QString& s : sentencias) c.Execute(s);
        } catch (const ado::AdoError& e) {
            error_ = e.Description();
        }
    }
    CarpetaTemporal carpeta_;
    EntornoDePrueba entorno_;
    QString error_;
};

class LoginConDemo : public ::testing::Test {
protected:
    // Stops the test first if the databases could not be built. It then points the global main
    // connection at the server "sqlite", the database LOGIN and the login "sa", which later tests
    // expect to see as user, and it requires gOpenFlag to be set after the open.
    void SetUp() override {
        ASSERT_TRUE(demo_.Ok()) << demo_.Error().toStdString();
        DB_Dll& db = gDbPrincipal();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = QString::fromLatin1(BasesLogin::kPrincipal);
        db.gUsuario = QStringLiteral("sa");
        db.OpenServerADODB(false, ado::adUseClient, QString(), false, true);
        ASSERT_TRUE(db.gOpenFlag);
    }
    // Every row of a query on the main connection, each column as text.
    static QList<QStringList> Filas(const QString& sql, ado::Connection* c = nullptr) {
        QList<QStringList> r;
        // A connection given runs the query instead of the main one, as the statistics helpers do;
        // every value becomes text, so counts compare as strings such as "1".
        auto rs = (c ? *c : gDbPrincipal().Cnn()).ExecuteRecordset(sql);
        while (!rs->Eof()) {
            QStringList fila;
            for (int i = 0; i < rs->Fields().Count(); ++i) fila << rs->Fields().Item(i).Value().toString();
            r << fila;
            rs->MoveNext();
        }
        return r;
    }
    // Runs a statement on the main connection and discards any result; a failure reaches the
    // caller as a thrown ado error.
    static void Ejecutar(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }

    EstadoLimpio estado_;
    BasesLogin demo_;
    CarpetaProgramaDePrueba programa_;
};
