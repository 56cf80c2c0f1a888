// The quick add on a real database: who is offered it, the next code, the stored description,
// the statements, the account rows of a new reason, and what a failure leaves (nothing).
#include "BaseBusqueda.h"

#include "codesearch/AltaDirecta.h"
#include "formkit/PictureBox.h"
#include "platform/Reloj.h"
#include "platform/Teclas.h"

#include <QTest>
#include <sqlite3.h>

namespace {

const QString kError = "ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.";

class Alta : public BaseBusqueda {
protected:
    void SetUp() override {
        BaseBusqueda::SetUp();
        control->Usuario = "CAJERO";
    }
    // The quick add of a text typed into the control set up for the table.
    void Agregar(const QString& tabla, const QString& texto) {
        ASSERT_TRUE(control->BusquedaDisponible(tabla)) << tabla.toStdString();
        control->TxtBusqueda->setText(texto);
        control->imgMas_Click();
    }
    QStringList Filas(const QString& sql) {
        if (!cn) Sql("SELECT 1");
        QStringList r;
        auto rs = cn->ExecuteRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs->Fields().Count(); ++i) campos << rs->Valor(i).toString();
            r << campos.join('|');
        }
        return r;
    }
};

// The plus image shows for the listed tables to a user holding their task; a blank user is
// offered nothing.
TEST_F(Alta, WhoIsOfferedIt) {
    Sql("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('O''HARA', 'QUIM', 'D010160')");
    struct Caso {
        const char* usuario;
        const char* tabla;
        bool ofrecida;
        short largo;
    };
    const Caso casos[] = {
        {"CAJERO", "V_TA_Bancos", true, 4},
        {"cajero", "v_ta_bancos", true, 4},
        {"CAJERO", "TA_ESTADOS", true, 4},
        {"SUPERVISOR", "V_TA_Bancos", false, 4},
        {"", "V_TA_Bancos", false, 4},
        {"   ", "V_TA_Bancos", false, 4},
        // Their own tasks, which the cashier lacks.
        {"CAJERO", "V_TA_VENDEDORES", false, 4},
        {"CAJERO", "V_MA_MANTENIMIENTOS", false, 25},
        {"O'HARA", "V_TA_VENDEDORES", true, 4},
        // Not a quick-add table.
        {"CAJERO", "TC", false, 4},
        {"CAJERO", "MA_CUENTAS", false, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + c.tabla);
        control->Usuario = c.usuario;
        ASSERT_TRUE(control->BusquedaDisponible(c.tabla));
        EXPECT_EQ(!control->imgMas->isHidden(), c.ofrecida);
        EXPECT_EQ(control->LargoCodigo, c.largo);
    }
}

// The next code: the greatest of those beginning with a blank or a 9, plus one, right-aligned.
TEST_F(Alta, TheNextCode) {
    struct Caso {
        const char* filas;  // codes already in TA_PAISES
        const char* codigo;
    };
    const Caso casos[] = {
        {"", "   1"},
        {"'0005', 'A1'", "   1"},
        {"'   1', '  12', '9001'", "9002"},
        {"'   5', '1000'", "   6"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filas);
        Sql("DELETE FROM TA_PAISES");
        int n = 0;
        for (const QString& cod : QString(c.filas).split(", ", Qt::SkipEmptyParts))
            Sql(QString("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES (%1, 'PAIS %2')").arg(cod).arg(++n));
        elegidos.clear();
        Agregar("TA_PAISES", "PAIS NUEVO");
        EXPECT_EQ(elegidos, QStringList({QString(c.codigo).trimmed()}));
        EXPECT_EQ(control->TxtBusqueda->text(), c.codigo);
        EXPECT_EQ(Filas("SELECT CODIGO FROM TA_PAISES WHERE DESCRIPCION = 'PAIS NUEVO'"), QStringList({c.codigo}));
    }
    EXPECT_TRUE(guion.Mostrados().empty());

    EXPECT_EQ(CodigoSiguiente(Variant("9999"), 4), "10000");
    EXPECT_EQ(CodigoSiguiente(Variant(), 25), QString(24, ' ') + "1");
    EXPECT_EQ(CodigoSiguiente(Variant(" x"), 4), "   1");
    EXPECT_THROW(CodigoSiguiente(Variant("2147483647"), 4), ado::AdoError);
}

// The maintenance table: codes of 25, its own task, the control's account (blank: empty).
TEST_F(Alta, MaintenanceCodesAreTwentyFiveWide) {
    Sql("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('CAJERO', 'QUIM', 'D010180')");
    control->Cuenta = "  ";
    Agregar("V_MA_MANTENIMIENTOS", "CAMBIO DE ACEITE");
    EXPECT_EQ(elegidos, QStringList({"1"}));
    EXPECT_EQ(Filas("SELECT CODIGO, CUENTA FROM V_MA_MANTENIMIENTOS"), QStringList({QString(24, ' ') + "1|"}));
    control->Cuenta = " 5101001 ";
    Agregar("V_MA_MANTENIMIENTOS", "FILTROS");
    EXPECT_EQ(Filas("SELECT CUENTA FROM V_MA_MANTENIMIENTOS WHERE DESCRIPCION LIKE 'FILTROS%'"), QStringList({"5101001"}));
}

// Stored fitted to fifty characters without commas and quotes; compared as typed and as stored,
// so a second try adds nothing.
TEST_F(Alta, TheStoredDescription) {
    struct Caso {
        QString tecleado;
        QString guardado;
    };
    const Caso casos[] = {
        {QString(60, 'X'), QString(50, 'X')},
        {"  CORTO  ", "CORTO" + QString(45, ' ')},
        {"A,B'C", "ABC" + QString(45, ' ')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado.toStdString());
        Sql("DELETE FROM TA_ESTADOS");
        Agregar("TA_ESTADOS", c.tecleado);
        EXPECT_EQ(Filas("SELECT DESCRIPCION FROM TA_ESTADOS"), QStringList({c.guardado}));
    }
    EXPECT_TRUE(guion.Mostrados().empty());
    for (const QString& tecleado : {QString("A,B'C"), QString("ABC"), QString(" A'B,C ")}) {
        SCOPED_TRACE(tecleado.toStdString());
        guion.EsperaMsgBox(vbOK, "El detalle ingresado ya existe, seleccionelo de la lista", "");
        Agregar("TA_ESTADOS", tecleado);
        ASSERT_EQ(guion.Pendientes(), 0);
    }
    Sql("DELETE FROM TA_ESTADOS");
    Agregar("TA_ESTADOS", QString(60, 'X'));
    guion.EsperaMsgBox(vbOK, "El detalle ingresado ya existe, seleccionelo de la lista", "");
    Agregar("TA_ESTADOS", QString(55, 'X'));
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(Filas("SELECT CODIGO FROM TA_ESTADOS ORDER BY CODIGO"), QStringList({"   1"}));
}

// The check reads what the search reads: a row the user's own view hides is no duplicate.
TEST_F(Alta, TheCheckReadsTheUsersView) {
    Sql("DROP VIEW SS_V_TA_CAJAS");
    Sql("CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS WHERE DESCRIPCION NOT LIKE 'CAJA OCULTA%'");
    Sql("INSERT INTO V_TA_CAJAS (IDCajas, DESCRIPCION) VALUES ('  40', 'CAJA OCULTA')");
    ASSERT_TRUE(Buscar("V_Ta_Cajas", "OCULTA"));
    EXPECT_TRUE(Codigos().isEmpty());
    Agregar("V_Ta_Cajas", "CAJA OCULTA");
    EXPECT_EQ(elegidos.size(), 1);
    EXPECT_TRUE(guion.Mostrados().empty());
    // An administrator reads the table itself.
    gDbPrincipal().gEsAdmin = true;
    guion.EsperaMsgBox(vbOK, "El detalle ingresado ya existe, seleccionelo de la lista", "");
    Agregar("V_Ta_Cajas", "CAJA OCULTA");
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(elegidos.size(), 1);
}

// A description equal but for blanks is already there: said, nothing written, no code.
TEST_F(Alta, ADuplicateIsRefused) {
    Sql("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('  20', '  BANCO DEL SUR  ')");
    guion.EsperaMsgBox(vbOK, "El detalle ingresado ya existe, seleccionelo de la lista", "");
    Agregar("V_TA_Bancos", "banco del sur");
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(guion.Mostrados().back().botones, vbOKOnly);
    EXPECT_TRUE(elegidos.isEmpty());
    EXPECT_EQ(control->TxtBusqueda->text(), "banco del sur");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_TA_BANCOS"), QStringList({"4"}));
}

TEST_F(Alta, AnEmptyBoxDoesNothing) {
    Agregar("V_TA_Bancos", "   ");
    EXPECT_TRUE(elegidos.isEmpty());
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_TA_BANCOS"), QStringList({"3"}));
}

// The sale terms carry their fixed values and today at midnight as a date literal.
TEST_F(Alta, SaleTermsCarryTodayAsADate) {
    Reloj::InstalarAhora([] { return QDateTime(QDate(2024, 3, 5), QTime(15, 42, 7)); });
    control->AbrirConexion();
    ado::Connection c;
    c.Open(demo.Conexion());
    PlanAlta plan;
    const DatosAlta datos{"V_TA_Cpra_Vta", "IDCOND_CPRA_VTA", "DESCRIPCION", "CONTADO", "", 4};
    ASSERT_EQ(AltaDirecta::Armar(c, datos, plan).estado, ResultadoAlta::Estado::Hecho);
    EXPECT_EQ(plan.Insert,
              "INSERT INTO V_TA_Cpra_Vta(IDCOND_CPRA_VTA,DESCRIPCION,CantidadDias,HabilitadoPara,DtoMaximo,"
              "FechaHora_Grabacion) VALUES ('   1','CONTADO" + QString(43, ' ') + "',1,'VC',100,'2024-03-05T00:00:00')");
    EXPECT_TRUE(plan.LoteCuentas.isEmpty());
    Agregar("V_TA_Cpra_Vta", "CONTADO");
    EXPECT_EQ(elegidos, QStringList({"1"}));
    EXPECT_EQ(Filas("SELECT CantidadDias, HabilitadoPara, DtoMaximo FROM V_TA_Cpra_Vta"), QStringList({"1|VC|100"}));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_TA_Cpra_Vta WHERE FechaHora_Grabacion = '2024-03-05T00:00:00'"),
              QStringList({"1"}));
}

// A new sale reason takes eight account rows copied from the lowest reason; with none to copy,
// the reason alone.
TEST_F(Alta, ANewSaleReasonTakesItsAccountRows) {
    Sql("INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, Repuestos, COSTO_MERCADERIA) VALUES ('   5', '   2', 'X', 'Y')");
    Agregar("V_TA_MotivoVta", "VENTA MAYORISTA");
    EXPECT_EQ(elegidos, QStringList({"2"}));
    EXPECT_EQ(Filas("SELECT CondIva, Repuestos, V_DFI_CTAVTA, DFI_IVARI, COSTO_MERCADERIA FROM V_TA_Input_Ventas "
                    "WHERE IdMotivoVta = '   2' ORDER BY CondIva"),
              QStringList({"   1|4101001|4101001|1104001|", "   2|4101001|4101001|1104001|",
                           "   3|4101001|4101001|1104001|", "   4|4101001|4101001|1104001|",
                           "   5|4101001|4101001|1104001|", "   6|4101001|4101001|1104001|",
                           "   7|4101001|4101001|1104001|", "   8|4101001|4101001|1104001|"}));
    // Purchases alike, on their own table.
    Agregar("V_TA_MotivoCpra", "COMPRA DE INSUMOS");
    EXPECT_EQ(Filas("SELECT COUNT(*), MIN(C_CFI_CTACPRA), MAX(CFI_IVARI) FROM V_TA_Input_Compras WHERE IdMotivoCpra = '   2'"),
              QStringList({"8|5101001|1104001"}));

    Sql("DELETE FROM V_TA_Input_Ventas");
    Agregar("V_TA_MotivoVta", "VENTA MINORISTA");
    EXPECT_EQ(elegidos.last(), "3");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_TA_Input_Ventas"), QStringList({"0"}));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_TA_MotivoVta"), QStringList({"3"}));
    EXPECT_TRUE(guion.Mostrados().empty());
}

// An account row that fails undoes the reason too: the message names the table and the
// statement, the box shows what was typed, the host gets no code.
TEST_F(Alta, AFailingAccountRowLeavesNothing) {
    // A row already there for the code the reason will take.
    Sql("INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva) VALUES ('   2', '   3')");
    const QString insert = "INSERT INTO V_TA_MotivoVta(IDMotivoVta,DESCRIPCION) VALUES ('   2','VENTA MAYORISTA" +
                           QString(35, ' ') + "')";
    guion.EsperaMsgBox(vbOK, kError + "\r\nV_TA_MotivoVta" + insert, "");
    Agregar("V_TA_MotivoVta", "VENTA MAYORISTA");
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(elegidos.isEmpty());
    EXPECT_EQ(control->TxtBusqueda->text(), "VENTA MAYORISTA");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_TA_MotivoVta"), QStringList({"1"}));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_TA_Input_Ventas"), QStringList({"2"}));
}

// An INSERT that writes no row: the message with the table and the statement on lines of their
// own, and no code.
TEST_F(Alta, AnInsertThatWritesNoRow) {
    // A view whose inserts are swallowed, made straight on the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((demo.Carpeta() + "/DEMO.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    const char* sql = "DROP TABLE TA_TIPICOS; CREATE TABLE TA_TIPICOS_REAL (CODIGO char(4), DESCRIPCION varchar(50));"
                      "CREATE VIEW TA_TIPICOS AS SELECT CODIGO, DESCRIPCION FROM TA_TIPICOS_REAL;"
                      "CREATE TRIGGER TA_TIPICOS_NADA INSTEAD OF INSERT ON TA_TIPICOS BEGIN SELECT 1; END;";
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
    const QString insert = "INSERT INTO TA_TIPICOS(CODIGO,DESCRIPCION) VALUES ('   1','LOCRO" + QString(45, ' ') + "')";
    guion.EsperaMsgBox(vbOK, kError + "\r\nTA_TIPICOS\r\n" + insert, "");
    Agregar("TA_TIPICOS", "LOCRO");
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(elegidos.isEmpty());
    EXPECT_EQ(control->TxtBusqueda->text(), "LOCRO");
}

// Two stations compute the same code: the first adds it with its rows, the second fails whole.
TEST_F(Alta, TwoStationsAtOnce) {
    ado::Connection a, b;
    a.Open(demo.Conexion());
    b.Open(demo.Conexion());
    PlanAlta planA, planB;
    ASSERT_EQ(AltaDirecta::Armar(a, {"V_TA_MotivoVta", "IDMotivoVta", "DESCRIPCION", "UNO", "", 4}, planA).estado,
              ResultadoAlta::Estado::Hecho);
    ASSERT_EQ(AltaDirecta::Armar(b, {"V_TA_MotivoVta", "IDMotivoVta", "DESCRIPCION", "DOS", "", 4}, planB).estado,
              ResultadoAlta::Estado::Hecho);
    EXPECT_EQ(planA.Codigo, planB.Codigo);
    EXPECT_EQ(planA.LoteCuentas.count("\r\nINSERT INTO [dbo].[V_TA_Input_Ventas]([IdMotivoVta],[CondIva],[Repuestos],"), 8);
    EXPECT_EQ(AltaDirecta::Ejecutar(a, planA).estado, ResultadoAlta::Estado::Hecho);
    const ResultadoAlta r = AltaDirecta::Ejecutar(b, planB);
    EXPECT_EQ(r.estado, ResultadoAlta::Estado::Error);
    EXPECT_EQ(r.Sentencia, planB.Insert);
    EXPECT_EQ(Filas("SELECT DESCRIPCION FROM V_TA_MotivoVta WHERE IDMotivoVta = '   2'"),
              QStringList({"UNO" + QString(47, ' ')}));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_TA_Input_Ventas WHERE IdMotivoVta = '   2'"), QStringList({"8"}));
    // The second connection is left without an open transaction.
    b.Execute("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('  30', 'OTRO')");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_TA_BANCOS"), QStringList({"4"}));
}

// Enter on a text not found, Yes to the question: added and handed over.
TEST_F(Alta, EnterAndYesAdd) {
    control->show();
    ASSERT_TRUE(control->BusquedaDisponible("V_TA_Bancos"));
    ASSERT_FALSE(control->imgMas->isHidden());
    control->TxtBusqueda->setText("BANCO DEL OESTE");
    ASSERT_EQ(control->LstBusqueda->count(), 0);
    guion.EsperaMsgBox(vbYes, "Bancos\r\nDesea dar de alta un registro nuevo?", "Aviso al operador");
    QTest::keyClick(control->TxtBusqueda, Qt::Key_Return);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(elegidos, QStringList({"13"}));
    EXPECT_EQ(Filas("SELECT IDBANCO FROM V_TA_BANCOS WHERE DESCRIPCION = 'BANCO DEL OESTE'"), QStringList({"  13"}));
    // The image adds without a question.
    control->TxtBusqueda->setText("BANCO DEL ESTE");
    QTest::mouseClick(control->imgMas, Qt::LeftButton);
    EXPECT_EQ(elegidos, QStringList({"13", "14"}));
}

}  // namespace
