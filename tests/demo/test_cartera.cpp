// The cheques in portfolio: the view read through the lines its triggers keep gives the rows
// the plain definition gives (every line checked against the whole account), whoever writes
// the lines: the program or a raw connection with the engine's extension loaded.
#include "demo/BaseDemo.h"
#include "platform/ado/Ado.h"
#include "support/FilasTexto.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The view as it was written before the portfolio had lines of its own.
const char* const kVistaAnterior =
    "CREATE VIEW V_CARTERA_ANTERIOR AS\n"
    "SELECT a.Vencimiento AS VENCIMIENTO, a.NroComprobanteBancario, a.Importe AS IMPORTE, a.IdBanco,\n"
    "       b.DESCRIPCION AS BANCO_DESCRIPCION, a.Clearing, a.Cuenta AS CUENTA, a.CuentaOrigen, a.ChPropio,\n"
    "       a.TC, a.Sucursal AS SUCURSAL, a.Numero AS NUMERO, a.Letra AS LETRA, a.[NUMERO ASIENTO],\n"
    "       a.Secuencia AS SECUENCIA, a.MES_OPERATIVO\n"
    "FROM MV_ASIENTOS a\n"
    "INNER JOIN MA_CUENTAS c ON c.CODIGO = a.Cuenta\n"
    "LEFT OUTER JOIN V_TA_BANCOS b ON b.IDBANCO = a.IdBanco\n"
    "WHERE a.[DEBE-HABER] = 'D' AND c.MedioDePago = 'CH' AND a.NroComprobanteBancario <> ''\n"
    "  AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS h\n"
    "                  WHERE h.[DEBE-HABER] = 'H' AND h.Cuenta = a.Cuenta AND h.IdBanco = a.IdBanco\n"
    "                    AND h.NroComprobanteBancario = a.NroComprobanteBancario AND h.Importe = a.Importe)";

const char* const kOrden = " ORDER BY CUENTA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], SECUENCIA, MES_OPERATIVO";
const char* const kClave =
    "CUENTA, SECUENCIA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, NroComprobanteBancario";

// One entry line of voucher type CT: the values that matter here, the rest fixed.
QString Linea(int numero, int secuencia, const char* cuenta, char lado, const char* banco, const char* nro,
              const char* importe) {
    auto texto = [](const char* v) { return v ? QStringLiteral("'%1'").arg(QString::fromUtf8(v)) : QStringLiteral("NULL"); };
    return QStringLiteral(
               "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, [DEBE-HABER], "
               "Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, IdBanco, NroComprobanteBancario, Clearing, "
               "ChPropio, Vencimiento) VALUES ('2024-03-20T00:00:00', 3, %1, '%2', %3, '%4', %5, 2, 'CT', '0001', "
               "'%6', 'X', 'CAJA', %7, %8, 48, 0, '2024-04-30T00:00:00')")
        .arg(100 + numero)
        .arg(QString::fromUtf8(cuenta))
        .arg(secuencia)
        .arg(QChar::fromLatin1(lado))
        .arg(QString::fromUtf8(importe))
        .arg(numero, 8, 10, QChar(u'0'))
        .arg(texto(banco), texto(nro));
}

class Cartera : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(base.Ok()) << base.Error().toStdString();
        cn.Open(base.Conexion());
        cn.Execute(QString::fromLatin1(kVistaAnterior));
        const QByteArray archivo = QFile::encodeName(base.Carpeta() + "/" + BaseDemo::kPrincipal + ".sqlite");
        ASSERT_EQ(sqlite3_open(archivo.constData(), &crudo), SQLITE_OK);
        sqlite3_busy_timeout(crudo, 5000);
        sqlite3_db_config(crudo, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        char* error = nullptr;
        ASSERT_EQ(sqlite3_load_extension(crudo, FONDERO_EXTENSION_TSQL, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
    void TearDown() override {
        sqlite3_close(crudo);
        if (cn.State() == ado::adStateOpen) cn.Close();
    }
    QString Filas(const QString& sql) { return FilasTexto(cn, sql); }
    // SQLite's own SQL on the raw connection; the error text when it fails.
    QString Crudo(const QString& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(crudo, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const QString r = rc == SQLITE_OK ? QString() : QString::fromUtf8(error ? error : "error");
        sqlite3_free(error);
        return r;
    }

    BaseDemoTemporal base;
    ado::Connection cn;
    sqlite3* crudo = nullptr;
};

// Each step writes through the program or the raw connection; after it the view, and the kept
// table itself, give the rows of the plain definition, and the portfolio holds the count given
// (-1: not counted).
TEST_F(Cartera, LaVistaDaLasFilasDeLaDefinicionPlanaTrasCadaEscritura) {
    struct Paso {
        const char* nombre;
        QString sql;
        bool crudo;
        int cheques;
    };
    const QString deposito = "UPDATE MV_ASIENTOS SET Importe = 200 WHERE Numero = '00000002' AND TC = 'CT'";
    const Paso pasos[] = {
        {"la demo", QString(), false, 3},
        {"cheque recibido", Linea(1, 1, "1101002", 'D', "  11", "Z-1", "200") + "\n" +
                                Linea(1, 2, "4101001", 'H', nullptr, nullptr, "200"), false, 4},
        {"deposito de otro importe", Linea(2, 1, "1101002", 'H', "  11", "Z-1", "150"), false, 4},
        {"el importe corregido lo saca (conexion cruda)", deposito, true, 3},
        {"deposito borrado (conexion cruda)", "DELETE FROM MV_ASIENTOS WHERE Numero = '00000002' AND TC = 'CT'", true, 4},
        {"deposito de otro banco", Linea(3, 1, "1101002", 'H', "  12", "Z-1", "200"), false, 4},
        {"sin banco: nada lo saca", Linea(4, 1, "1101002", 'D', nullptr, "N-1", "10"), false, 5},
        {"sin numero: no es cheque", Linea(5, 1, "1101002", 'D', "   7", "", "10"), false, 5},
        {"numero en minusculas y con blancos", Linea(6, 1, "1101002", 'H', "   7", "a-00012345 ", "250"), false, 4},
        {"cuenta que no es de cheques", Linea(7, 1, "1101001", 'D', "   7", "E-1", "30"), false, 4},
        {"la cuenta pasa a ser de cheques", "UPDATE MA_CUENTAS SET MedioDePago = 'CH' WHERE CODIGO = '1101001'", false, 5},
        {"y deja de serlo (conexion cruda)", "UPDATE MA_CUENTAS SET MedioDePago = 'EF' WHERE CODIGO = '1101001'", true, 4},
        {"numero cambiado (conexion cruda)",
         "UPDATE MV_ASIENTOS SET NroComprobanteBancario = 'Z-2' WHERE Numero = '00000001' AND TC = 'CT' AND "
         "[DEBE-HABER] = 'D'", true, 4},
        {"cuenta cambiada (conexion cruda)",
         "UPDATE MV_ASIENTOS SET Cuenta = '1101001' WHERE Numero = '00000004' AND TC = 'CT'", true, 3},
        {"varias lineas en una sentencia (conexion cruda)",
         "INSERT INTO MV_ASIENTOS (MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, [DEBE-HABER], Importe, TC, "
         "Sucursal, Numero, Letra, IdBanco, NroComprobanteBancario) VALUES "
         "(3, 120, '1101002', 1, 'D', 5, 'CT', '0001', '00000020', 'X', '   9', 'M-1'), "
         "(3, 120, '1101002', 2, 'D', 6, 'CT', '0001', '00000020', 'X', '   9', 'M-1'), "
         "(3, 121, '1101002', 1, 'H', 5, 'CT', '0001', '00000021', 'X', '   9', 'M-1')", true, 4},
        {"cheque recibido borrado (conexion cruda)",
         "DELETE FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero = '00000004' AND [DEBE-HABER] = 'D'", true, 3},
        {"la cuenta de cheques pasa a otro medio (conexion cruda)",
         "UPDATE MA_CUENTAS SET MedioDePago = 'EF' WHERE CODIGO = '1101002'", true, -1},
        {"y vuelve a ser de cheques", "UPDATE MA_CUENTAS SET MedioDePago = 'CH' WHERE CODIGO = '1101002'", false, 3},
        {"cuenta de cheques borrada (conexion cruda)", "DELETE FROM MA_CUENTAS WHERE CODIGO = '1101002'", true, -1},
        {"y dada de alta otra vez",
         "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago) VALUES ('1101002', 'VALORES', 'CH')", false, 3},
        {"codigo cambiado (conexion cruda)", "UPDATE MA_CUENTAS SET CODIGO = '1101099' WHERE CODIGO = '1101002'", true, -1},
        {"y devuelto", "UPDATE MA_CUENTAS SET CODIGO = '1101002' WHERE CODIGO = '1101099'", false, 3},
        {"otro cheque recibido", Linea(30, 1, "1101002", 'D', "  11", "R-1", "70"), false, 4},
        // SQLite's REPLACE removes the line it replaces without firing a trigger.
        {"la misma linea sin numero por INSERT OR REPLACE (conexion cruda)",
         Linea(30, 1, "1101002", 'D', "  11", "", "70").replace("INSERT INTO", "INSERT OR REPLACE INTO"), true, 3},
        {"y luego con otro numero (conexion cruda)",
         "UPDATE MV_ASIENTOS SET NroComprobanteBancario = 'R-2', Importe = 71 WHERE TC = 'CT' AND Numero = '00000030'",
         true, 4},
        {"un deposito por INSERT OR REPLACE sobre la linea (conexion cruda)",
         Linea(30, 1, "1101002", 'H', "  11", "R-2", "71").replace("INSERT INTO", "INSERT OR REPLACE INTO"), true, 3},
        // Two cheques of one bank and number: a removed deposit puts back only the one of its
        // amount, the other being in portfolio already.
        {"deposito del de 250 borrado con el de 100 en cartera (conexion cruda)",
         "DELETE FROM MV_ASIENTOS WHERE TC = 'CT' AND Numero = '00000006'", true, 4},
        {"deposito del de 100", Linea(40, 1, "1101002", 'H', "   7", "A-00012345", "100"), false, 3},
        {"el de 100 recibido, editado despues de depositado (conexion cruda)",
         "UPDATE MV_ASIENTOS SET Clearing = 24 WHERE TC = 'IC' AND Numero = '00000002' AND Cuenta = '1101002' AND "
         "Importe = 100",
         true, 3},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        if (!p.sql.isEmpty()) {
            if (p.crudo) ASSERT_EQ(Crudo(p.sql), QString());
            else cn.Execute(p.sql);
        }
        const QString filas = Filas(QStringLiteral("SELECT * FROM V_ChequesEnCartera") + kOrden);
        EXPECT_EQ(filas, Filas(QStringLiteral("SELECT * FROM V_CARTERA_ANTERIOR") + kOrden));
        // The kept table itself, not only the view that checks each of its lines again.
        EXPECT_EQ(Filas(QStringLiteral("SELECT ") + kClave + " FROM MV_CHEQUESCARTERA" + kOrden),
                  Filas(QStringLiteral("SELECT ") + kClave + " FROM V_CARTERA_ANTERIOR" + kOrden));
        if (p.cheques >= 0) {
            EXPECT_EQ(filas.isEmpty() ? 0 : int(filas.count(u'\n')) + 1, p.cheques) << filas.toStdString();
        }
    }
    // The columns too, named as before.
    ado::Recordset a, b;
    a.Open("SELECT * FROM V_ChequesEnCartera", cn);
    b.Open("SELECT * FROM V_CARTERA_ANTERIOR", cn);
    ASSERT_EQ(a.Fields().Count(), b.Fields().Count());
    for (int i = 0; i < a.Fields().Count(); ++i) EXPECT_EQ(a[i].Name(), b[i].Name());
}

// A file made before the portfolio kept its lines gets them, with the cheques already there,
// when the demo is brought up to date; from then on its triggers keep them.
TEST_F(Cartera, UnArchivoAnteriorRecibeLaCarteraConSusCheques) {
    ASSERT_EQ(Crudo("DROP VIEW V_ChequesEnCartera; DROP TRIGGER TR_MV_ASIENTOS_CARTERA_INSERT; "
                    "DROP TRIGGER TR_MV_ASIENTOS_CARTERA_UPDATE; DROP TRIGGER TR_MV_ASIENTOS_CARTERA_DELETE; "
                    "DROP TRIGGER TR_MA_CUENTAS_CARTERA_INSERT; DROP TRIGGER TR_MA_CUENTAS_CARTERA_UPDATE; "
                    "DROP TABLE MV_CHEQUESCARTERA; DROP INDEX IX_MV_ASIENTOS_CHEQUE"),
              QString());
    cn.Execute(QString::fromLatin1(kVistaAnterior).replace("V_CARTERA_ANTERIOR", "V_ChequesEnCartera"));
    // A cheque received while the file had no portfolio table.
    cn.Execute(Linea(1, 1, "1101002", 'D', "  11", "Z-1", "200"));
    cn.Close();
    QString error;
    ASSERT_TRUE(ActualizarEsquemaDemo(base.Carpeta(), &error)) << error.toStdString();
    cn.Open(base.Conexion());
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MV_CHEQUESCARTERA"), "4");
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM V_ChequesEnCartera") + kOrden),
              Filas(QStringLiteral("SELECT * FROM V_CARTERA_ANTERIOR") + kOrden));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_MV_ASIENTOS_CHEQUE'"), "1");
    // The deposit of the unit 2 cheque, written after the update, takes it out.
    cn.Execute(Linea(2, 1, "1101002", 'H', "  12", "C-00000055", "80"));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_ChequesEnCartera"), "3");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_ChequesEnCartera WHERE NroComprobanteBancario = 'C-00000055'"), "0");
    // Brought up to date again, nothing changes.
    cn.Close();
    ASSERT_TRUE(ActualizarEsquemaDemo(base.Carpeta(), &error)) << error.toStdString();
    cn.Open(base.Conexion());
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MV_CHEQUESCARTERA"), "3");
}

// A file whose portfolio triggers have other bodies (an older program's) gets the present ones
// when the demo is brought up to date, and its kept table is made again from the lines.
TEST_F(Cartera, UnArchivoConOtrosTriggersRecibeLosActuales) {
    const QString triggers = "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'TR%CARTERA%' ORDER BY name";
    const QString actuales = Filas(triggers);
    ASSERT_EQ(Crudo("DROP TRIGGER TR_MV_ASIENTOS_CARTERA_INSERT; DROP TRIGGER TR_MA_CUENTAS_CARTERA_DELETE; "
                    "CREATE TRIGGER TR_MV_ASIENTOS_CARTERA_INSERT AFTER INSERT ON MV_ASIENTOS BEGIN SELECT 1; END; "
                    "INSERT INTO MV_CHEQUESCARTERA VALUES ('1101002', 1, 'CT', '0001', '00000077', 'X', 1, 1, 'VIEJO')"),
              QString());
    cn.Close();
    QString error;
    ASSERT_TRUE(ActualizarEsquemaDemo(base.Carpeta(), &error)) << error.toStdString();
    cn.Open(base.Conexion());
    EXPECT_EQ(Filas(triggers), actuales);
    EXPECT_EQ(Filas(QStringLiteral("SELECT ") + kClave + " FROM MV_CHEQUESCARTERA" + kOrden),
              Filas(QStringLiteral("SELECT ") + kClave + " FROM V_CARTERA_ANTERIOR" + kOrden));
    cn.Execute(Linea(1, 1, "1101002", 'D', "  11", "Z-1", "200"));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MV_CHEQUESCARTERA WHERE NroComprobanteBancario = 'Z-1'"), "1");
}

}  // namespace
