#pragma once
// A copy of the demo database opened on the main connection, for the voucher-number routines:
// small book fixtures are written over it, and dialogs are answered by script.
#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "platform/Reloj.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "vouchers/Talonarios.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <optional>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class BaseTalonarios : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        gUsuarioActual = QStringLiteral("ADMIN");
        AbrirPrincipal();
    }
    // Opens the main connection on the demo copy that FONDERO_DATOS names (the newest one).
    void AbrirPrincipal() {
        ReiniciarInstanciasDB();
        DB_Dll& db = gDbPrincipal();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = QString::fromLatin1(BaseDemo::kPrincipal);
        db.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
        db.gEsAdmin = true;
        db.gLogErr = log.Archivo(QStringLiteral("VLERR.LOG"));
    }
    static void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }
    // First column of the first row; nullopt when there is no row.
    static std::optional<QString> Valor(const QString& sql) {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        if (rs->Eof()) return std::nullopt;
        return rs->Valor(0).toString();
    }
    static int Contar(const QString& sql) { return Valor(sql).value_or(QStringLiteral("0")).toInt(); }

    // One book with the columns of one letter; A_SUC_DEFAULT (the point-of-sale filter's
    // column) is the letter's point of sale unless given. Texts are SQL literals ("NULL" too).
    struct Libro {
        QString tipo;
        int talonario = 1;
        QString letra = QStringLiteral("X");
        int sucursal = 1;
        QString desde = QStringLiteral("1");
        QString hasta = QStringLiteral("99999999");
        QString ultimo = QStringLiteral("1");
        QString letras = QStringLiteral("'A,B,X'");
        QString unegocio = QStringLiteral("NULL");
        QString modifica = QStringLiteral("0");
        QString externo = QStringLiteral("0");
        QString vence = QStringLiteral("NULL");
        QString sistema = QStringLiteral("'Contable'");
        std::optional<int> sucursalA = std::nullopt;
    };
    static void Inserta(const Libro& l) {
        const QString L = l.letra;
        QString columnas = QStringLiteral("CODIGO, TALONARIO, EXTERNO, UNEGOCIO, LETRAS, Modificanumeracion, Sistema, ") +
                           L + "_SUC_DEFAULT, " + L + "_NRO_DESDE, " + L + "_NRO_HASTA, " + L + "_ULTIMO_NRO, Vence" + L;
        QString valores = "'" + l.tipo.rightJustified(4, u' ') + "', " + QString::number(l.talonario) + ", " +
                          l.externo + ", " + l.unegocio + ", " + l.letras + ", " + l.modifica + ", " + l.sistema + ", " +
                          QString::number(l.sucursal) + ", " + l.desde + ", " + l.hasta + ", " + l.ultimo + ", " + l.vence;
        if (L != u"A") {
            columnas += QStringLiteral(", A_SUC_DEFAULT");
            valores += ", " + QString::number(l.sucursalA.value_or(l.sucursal));
        }
        Sql("INSERT INTO V_TA_CPTE (" + columnas + ") VALUES (" + valores + ")");
    }
    // One entry line of a voucher (month 3, period 2, one account).
    static void Asiento(const QString& tc, const QString& numero, int nroAsiento, const QString& tipoReg = "CAJA",
                        const QString& fecha = "2024-03-15T00:00:00", const QString& letra = "X",
                        const QString& sucursal = "0001", int secuencia = 1) {
        Sql("INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, Periodo, TC, Sucursal, "
            "Numero, Letra, Tipo_Reg) VALUES ('" + fecha + "', 3, " + QString::number(nroAsiento) + ", '1101001', " +
            QString::number(secuencia) + ", 2, '" + tc + "', '" + sucursal + "', '" + numero + "', '" + letra + "', '" +
            tipoReg + "')");
    }
    static QString Titulo() { return QApplication::applicationName(); }

    EstadoLimpio estado;
    BaseDemoTemporal demo;
    CarpetaTemporal log;
    DialogosGuion guion;
};
