// ActualizaGEmpresas on copies of the demo databases: targets, families and flags, operations,
// permissions, the row condition, values that must arrive unchanged, and failure reports.
#include "articles/ModGruposEmp.h"
#include "formkit/Dll_Display.h"
#include "platform/Regional.h"
#include "support/DialogosGuion.h"
#include "support/ErrorLog.h"
#include "support/Q2Util.h"
#include "replica_comun.h"

#include <QFile>

namespace {

// Message for the point of sale that cannot be reached; it comes with the title kAviso.
const QString kSinConexion = QStringLiteral("No se pudo conectar al Punto de ventas LOCAL SIN CONEXION");
const QString kAviso = QStringLiteral("Aviso al operador");

// Pads the code to the column width, 25 by default, and quotes it as an SQL literal: the form in
// which the tests hand a key value to ActualizaGEmpresas.
QString Clave(const QString& id, int ancho = 25) {
    return gDbPrincipal().SQLValue(Variant(gUtil().FormatoCodigo(id, ancho)));
}

// Replication tests over the demo principal, point-of-sale and group databases, with the group
// enabled through GRP_Deshabilitado "0".
class ReplicaGrupos : public ReplicaDemo {
protected:
    void SetUp() override {
        ReplicaDemo::SetUp();
        Config(QStringLiteral("GRP_Deshabilitado"), QStringLiteral("0"));
    }
    // Only the reachable point of sale stays active.
    void SoloPuntoUno() { En(BaseDemo::kPrincipal, QStringLiteral("UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO <> '   1'")); }
    // Retires every point of sale, so only the group company can receive a row.
    void SinPuntos() { En(BaseDemo::kPrincipal, QStringLiteral("UPDATE V_TA_TPV SET BAJA = 1")); }
    // The CONECTADO flag of one point of sale, as text ("True" or "False").
    QString Conectado(const char* codigo) {
        return Valor(BaseDemo::kPrincipal,
                     QStringLiteral("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '%1'").arg(QString::fromLatin1(codigo)));
    }
    // The article's key, description, prices, flags and dates, so that copies are compared value
    // by value.
    QList<QStringList> Articulo(const char* base, const QString& id) {
        return Filas(base, QStringLiteral("SELECT IDARTICULO, CODIGOBARRA, DESCRIPCION, idRubro, CodigoArtProveedor, "
                                          "Costo, PRECIO1, PRECIO5, TasaIVA, Pesable, SUSPENDIDO, fhalta, fhultimocosto "
                                          "FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'")
                               .arg(gUtil().FormatoCodigo(id, 25)));
    }
    // Row count of a table, as text.
    QString Cuenta(const char* base, const QString& tabla) {
        return Valor(base, QStringLiteral("SELECT COUNT(*) FROM ") + tabla);
    }
};

TEST_F(ReplicaGrupos, ArticuloDeExtremoAExtremo) {
    DialogosGuion guion;
    // One box is expected for the unreachable point of sale, answered OK.
    guion.EsperaMsgBox(vbOK, kSinConexion, kAviso);
    QString tabla = QStringLiteral("@ADMIN_V_MA_ARTICULOS");
    // Operation 1 adds the article. The table name goes by reference, and the call strips its
    // "@ADMIN_" prefix.
    ActualizaGEmpresas(tabla, 1, Clave("101"));
    EXPECT_EQ(tabla, "V_MA_ARTICULOS");
    const auto local = Articulo(BaseDemo::kPrincipal, "101");
    ASSERT_EQ(local.size(), 1);
    EXPECT_EQ(Articulo(BaseDemo::kPuntoDeVenta, "101"), local);
    EXPECT_EQ(Articulo(BaseDemo::kGrupo, "101"), local);
    // "   1" and "   6" (flags Null) were reached, "   2" is marked unreachable, "   3" (retired),
    // "   4" (internet) and "   5" (no articles) were not tried.
    EXPECT_EQ(Conectado("   1"), "True");
    EXPECT_EQ(Conectado("   6"), "True");
    EXPECT_EQ(Conectado("   2"), "False");
    // Points not tried keep ULTIMA_DETECCION null and CONECTADO 0.
    for (const char* c : {"   3", "   4", "   5"})
        EXPECT_EQ(Valor(BaseDemo::kPrincipal,
                        QStringLiteral("SELECT COUNT(*) FROM V_TA_TPV WHERE CODIGO = '%1' AND ULTIMA_DETECCION IS NULL "
                                       "AND CONECTADO = 0").arg(QString::fromLatin1(c))),
                  "1")
            << c;
    // The point that was tried and failed gets a detection time.
    EXPECT_EQ(Valor(BaseDemo::kPrincipal,
                    QStringLiteral("SELECT COUNT(*) FROM V_TA_TPV WHERE CODIGO = '   2' AND ULTIMA_DETECCION IS NOT NULL")),
              "1");

    // A price change reaches both by update.
    En(BaseDemo::kPrincipal, QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 850.5, DESCRIPCION = 'ARROZ L''ARGO' "
                                            "WHERE IDARTICULO = '%1'").arg(gUtil().FormatoCodigo("101", 25)));
    // The unreachable point is tried again on each call, so its box is expected again.
    guion.EsperaMsgBox(vbOK, kSinConexion, kAviso);
    // Operation 2 is the update.
    ActualizaGEmpresas(tabla, 2, Clave("101"));
    const auto cambiado = Articulo(BaseDemo::kPrincipal, "101");
    EXPECT_NE(cambiado, local);
    EXPECT_EQ(Articulo(BaseDemo::kPuntoDeVenta, "101"), cambiado);
    EXPECT_EQ(Articulo(BaseDemo::kGrupo, "101"), cambiado);
    // Each target still holds one row, so the update did not insert a second copy.
    EXPECT_EQ(Cuenta(BaseDemo::kPuntoDeVenta, "V_MA_ARTICULOS"), "1");
    EXPECT_EQ(Cuenta(BaseDemo::kGrupo, "V_MA_ARTICULOS"), "1");
    // Every box that was expected was shown.
    EXPECT_EQ(guion.Pendientes(), 0);
}

TEST_F(ReplicaGrupos, FamiliasYMarcasDecidenLosPuntosDeVenta) {
    // "1" keeps the group company out, so only points of sale are exercised below.
    Config(QStringLiteral("GRP_Deshabilitado"), QStringLiteral("1"));
    {
        // A table of no family reaches no point of sale, whatever the flags.
        DialogosGuion guion;
        QString tabla = QStringLiteral("MV_ASIENTOS");
        // The key value is passed already quoted.
        ActualizaGEmpresas(tabla, 1, QStringLiteral("'1101001'"));
        EXPECT_TRUE(guion.Mostrados().empty());
        // The point was never contacted, so its flag stays false.
        EXPECT_EQ(Conectado("   1"), "False");
    }
    {
        // The configuration goes to every point of sale, even one that excludes every family.
        En(BaseDemo::kPrincipal, QStringLiteral("UPDATE V_TA_TPV SET OL_EXCEPTOARTICULOS = 1, OL_EXCEPTOPRECIOS = 1, "
                                                "OL_EXCEPTOCUENTAS = 1, OL_EXCEPTOTABLAS = 1"));
        // One point cannot be reached even for the configuration, so its box is expected.
        DialogosGuion guion;
        guion.EsperaMsgBox(vbOK, kSinConexion, kAviso);
        QString tabla = QStringLiteral("TA_CONFIGURACION");
        ActualizaGEmpresas(tabla, 1, QStringLiteral("'PIVA'"));
        // Point 5, which has no articles, was reached too.
        EXPECT_EQ(Conectado("   5"), "True");
        EXPECT_EQ(Valor(BaseDemo::kPuntoDeVenta, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PIVA'")),
                  Valor(BaseDemo::kPrincipal, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PIVA'")));
        // An article is kept out of them all.
        En(BaseDemo::kPrincipal, QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0"));
        // CONECTADO was reset above, so a point reached by this call would read True again.
        tabla = QStringLiteral("V_MA_ARTICULOS");
        ActualizaGEmpresas(tabla, 1, Clave("101"));
        EXPECT_EQ(Conectado("   1"), "False");
        // The point of sale holds no articles, so the article was not sent.
        EXPECT_EQ(Cuenta(BaseDemo::kPuntoDeVenta, "V_MA_ARTICULOS"), "0");
    }
}

TEST_F(ReplicaGrupos, LaOperacionYLaFilaDelDestinoDecidenLaSentencia) {
    // Only point 1 is active, and the group is kept out, so no box is expected.
    SoloPuntoUno();
    Config(QStringLiteral("GRP_Deshabilitado"), QStringLiteral("1"));
    DialogosGuion guion;
    QString tabla = QStringLiteral("V_MA_ARTICULOS");
    const QString id = gUtil().FormatoCodigo("102", 25);
    auto descripcion = [&] {
        return Valor(BaseDemo::kPuntoDeVenta,
                     QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(id));
    };
    auto cambiar = [&](const char* d) {
        En(BaseDemo::kPrincipal, QStringLiteral("UPDATE V_MA_ARTICULOS SET DESCRIPCION = '%1' WHERE IDARTICULO = '%2'")
                                     .arg(QString::fromLatin1(d), id));
    };
    ActualizaGEmpresas(tabla, 2, Clave("102"));  // update asked, the target lacks it: insert
    EXPECT_EQ(descripcion(), "FIDEOS TIRABUZON 500G");
    cambiar("FIDEOS MONO");
    ActualizaGEmpresas(tabla, 1, Clave("102"));  // insert asked, the target has it: update
    EXPECT_EQ(descripcion(), "FIDEOS MONO");
    cambiar("FIDEOS OTROS");
    // Operations 0 and 4 leave the target row as it was, though point 1 is still contacted.
    for (long op : {0L, 4L}) {
        ActualizaGEmpresas(tabla, op, Clave("102"));
        EXPECT_EQ(descripcion(), "FIDEOS MONO") << op;
        EXPECT_EQ(Conectado("   1"), "True");
    }
    // Operation 3 deletes; Valor gives "<SIN FILA>" when the query returns no row.
    ActualizaGEmpresas(tabla, 3, Clave("102"));
    EXPECT_EQ(descripcion(), "<SIN FILA>");
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ReplicaGrupos, PermisosDelGrupo) {
    // With no point of sale active, only the group company's permissions decide.
    SinPuntos();
    DialogosGuion guion;
    QString tabla = QStringLiteral("V_MA_ARTICULOS");
    // "110": inserts and updates, no deletes.
    ActualizaGEmpresas(tabla, 1, Clave("101"));
    EXPECT_EQ(Cuenta(BaseDemo::kGrupo, "V_MA_ARTICULOS"), "1");
    // The delete is not allowed, so the row stays.
    ActualizaGEmpresas(tabla, 3, Clave("101"));
    EXPECT_EQ(Cuenta(BaseDemo::kGrupo, "V_MA_ARTICULOS"), "1");
    // No permission string: nothing at all.
    Config(QStringLiteral("GRP_Tipos"), QString());
    // Article 102 is not added.
    ActualizaGEmpresas(tabla, 1, Clave("102"));
    EXPECT_EQ(Cuenta(BaseDemo::kGrupo, "V_MA_ARTICULOS"), "1");
    En(BaseDemo::kPrincipal, QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 1 WHERE IDARTICULO = '%1'")
                                 .arg(gUtil().FormatoCodigo("101", 25)));
    // The change to 101 is not applied either; the group keeps the price of 800.
    ActualizaGEmpresas(tabla, 1, Clave("101"));
    EXPECT_EQ(Valor(BaseDemo::kGrupo, QStringLiteral("SELECT PRECIO1 FROM V_MA_ARTICULOS")), "800");
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ReplicaGrupos, LaCondicionSaleDeLasClavesYDeCondicion) {
    SoloPuntoUno();
    Config(QStringLiteral("GRP_Deshabilitado"), QStringLiteral("1"));
    DialogosGuion guion;
    QString tabla = QStringLiteral("V_MA_ARTICULOS");
    // "where " in lower case: used as it stands.
    ActualizaGEmpresas(tabla, 1, QString(), QString(), QString(), QString(), QString(), QString(),
                       QStringLiteral("where DESCRIPCION LIKE 'ARROZ%'"));
    EXPECT_EQ(Filas(BaseDemo::kPuntoDeVenta, QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS")),
              QList<QStringList>({{"ARROZ LARGO FINO 1KG"}}));
    // Without WHERE it gets one; a key value is added with AND.
    ActualizaGEmpresas(tabla, 1, Clave("102"), QString(), QString(), QString(), QString(), QString(),
                       QStringLiteral("DESCRIPCION LIKE 'FIDEOS%'"));
    EXPECT_EQ(Cuenta(BaseDemo::kPuntoDeVenta, "V_MA_ARTICULOS"), "2");
    // Neither: nothing is sent (a statement without condition would touch every row).
    En(BaseDemo::kPrincipal, QStringLiteral("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'TODOS'"));
    ActualizaGEmpresas(tabla, 1, QString());
    // The point of sale keeps its own descriptions.
    EXPECT_EQ(Valor(BaseDemo::kPuntoDeVenta, QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE DESCRIPCION = 'TODOS'")),
              "0");
    EXPECT_TRUE(guion.Mostrados().empty());
    // A key and a condition that select no local row: the target refuses the empty insert.
    guion.EsperaMsgBoxCon(vbOK, QStringLiteral("Error en base de datos "), QStringLiteral("Atencion"));
    ActualizaGEmpresas(tabla, 1, Clave("999"), QString(), QString(), QString(), QString(), QString(),
                       QStringLiteral("DESCRIPCION = 'NINGUNA'"));
    EXPECT_EQ(guion.Pendientes(), 0);
}

TEST_F(ReplicaGrupos, UnGrupoInalcanzableSeInformaUnaVezYNoRecibeNada) {
    SinPuntos();
    // The group database named here cannot be reached.
    Config(QStringLiteral("GRP_Base"), QStringLiteral("NO_HAY_GRUPO"));
    // The password is stored encoded, as the settings hold it.
    Config(QStringLiteral("GRP_Password"), gUtil().Codificar(QStringLiteral("Clave-Del-Grupo")));
    DialogosGuion guion;
    // The data layer's connection box, answered No; nothing else follows for that target.
    guion.EsperaMsgBoxCon(vbNo, QStringLiteral("Desea Intentarlo Nuevamente"),
                          QStringLiteral(" Error de Conexion a Base de Datos"));
    QString tabla = QStringLiteral("V_MA_ARTICULOS");
    ActualizaGEmpresas(tabla, 1, Clave("101"));
    // A single box was shown for the group.
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    // The connection message does not carry the group password.
    EXPECT_FALSE(guion.Mostrados().front().texto.contains(QStringLiteral("Clave-Del-Grupo")));
    EXPECT_FALSE(gDbGrupo().gOpenFlag);
}

// A table of the test's own, replicated to the group company only; the group's copy lacks NOTA
// and refuses amounts from 100000 up.
class ReplicaValores : public ReplicaGrupos {
protected:
    // All points of sale are retired, the group list names only the test's table, and "111" allows
    // insert, update and delete. Known passwords are set for the group and the points, so that the
    // failure test can search for them. The tables differ on the group side: NOTA is missing, and
    // IMPORTE has a CHECK that refuses 100000 and up.
    void SetUp() override {
        ReplicaGrupos::SetUp();
        SinPuntos();
        Config(QStringLiteral("GRP_Tablas"), QStringLiteral(""), QStringLiteral("|TA_PRUEBAREPLICA|"));
        Config(QStringLiteral("GRP_Tipos"), QStringLiteral("111"));
        Config(QStringLiteral("GRP_Password"), gUtil().Codificar(kClaveGrupo));
        En(BaseDemo::kPrincipal, QStringLiteral("UPDATE V_TA_TPV SET PASSWORD = '%1'").arg(kClavePunto));
        En(BaseDemo::kPrincipal,
           QStringLiteral("CREATE TABLE TA_PRUEBAREPLICA (ID int IDENTITY(1,1) NOT NULL, CODIGO varchar(10) NOT NULL, "
                          "DESCRIPCION varchar(50) NULL, NOTA varchar(50) NULL, IMPORTE decimal(18,4) NULL, "
                          "PRECIO money NULL, ALTA datetime NULL, ACTIVO bit NULL, FOTO image NULL)"));
        En(BaseDemo::kGrupo,
           QStringLiteral("CREATE TABLE TA_PRUEBAREPLICA (ID int IDENTITY(1,1) NOT NULL, CODIGO varchar(10) NOT NULL, "
                          "DESCRIPCION varchar(50) NULL, IMPORTE decimal(18,4) NULL CHECK (IMPORTE < 100000), "
                          "PRECIO money NULL, ALTA datetime NULL, ACTIVO bit NULL, FOTO image NULL)"));
        // A decimal comma is set so that amounts must still reach the target with their exact
        // values.
        Regional coma;
        coma.decimal = u',';
        coma.miles = u'.';
        Regional::Fijar(coma);
    }
    // ID is left out because each database numbers its own identities; NOTA is missing on the
    // group, and FOTO is checked on its own.
    QList<QStringList> Fila(const char* base) {
        return Filas(base, QStringLiteral("SELECT CODIGO, DESCRIPCION, IMPORTE, PRECIO, ALTA, ACTIVO FROM TA_PRUEBAREPLICA "
                                          "ORDER BY CODIGO"));
    }
    // The code is quoted by SQLValue and not padded, unlike Clave.
    void Replicar(long op, const QString& codigo) {
        QString tabla = QStringLiteral("TA_PRUEBAREPLICA");
        ActualizaGEmpresas(tabla, op, gDbPrincipal().SQLValue(Variant(codigo)));
    }
    static inline const QString kClaveGrupo = QStringLiteral("Clave-Del-Grupo");
    static inline const QString kClavePunto = QStringLiteral("Clave-Del-Punto");
};

TEST_F(ReplicaValores, LlegaIgualPorAltaYPorModificacion) {
    DialogosGuion guion;
    En(BaseDemo::kPrincipal, QStringLiteral("INSERT INTO TA_PRUEBAREPLICA (CODIGO, DESCRIPCION, NOTA, IMPORTE, PRECIO, ALTA, ACTIVO) "
                                            "VALUES ('A''1', 'O''HIGGINS', 'nota', 1234.5678, 10.25, '2024-02-29T13:05:07', 1), "
                                            "('B2', NULL, NULL, NULL, NULL, NULL, NULL)"));
    // A picture is never copied as text. (A Boolean read as the word "SI" is the literal test's.)
    {
        // The picture is written through a recordset, with a NUL byte, a 0xff byte and a quote in
        // it, and not through SQL text.
        ado::Connection c;
        c.Open(BaseDemo::Conexion(demo_.Carpeta(), QString::fromLatin1(BaseDemo::kPrincipal)));
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM TA_PRUEBAREPLICA WHERE CODIGO = 'B2'"), c, ado::adOpenDynamic,
                ado::adLockOptimistic);
        rs.Fields().Item(QStringLiteral("FOTO")).SetValue(Variant(QByteArray("\x00\xff'", 3)));
        rs.Update();
    }
    Replicar(1, QStringLiteral("A'1"));
    Replicar(1, QStringLiteral("B2"));
    // Both group rows end up with no picture.
    EXPECT_EQ(Valor(BaseDemo::kGrupo, QStringLiteral("SELECT COUNT(*) FROM TA_PRUEBAREPLICA WHERE FOTO IS NULL")), "2");
    ASSERT_EQ(Fila(BaseDemo::kPrincipal).size(), 2);
    EXPECT_EQ(Fila(BaseDemo::kGrupo), Fila(BaseDemo::kPrincipal));

    // Every value changes, values become Null and Nulls become values.
    En(BaseDemo::kPrincipal, QStringLiteral("UPDATE TA_PRUEBAREPLICA SET DESCRIPCION = NULL, IMPORTE = 99.5, PRECIO = NULL, "
                                            "ALTA = '2025-12-31T23:59:58', ACTIVO = 0 WHERE CODIGO = 'A''1'"));
    En(BaseDemo::kPrincipal, QStringLiteral("UPDATE TA_PRUEBAREPLICA SET DESCRIPCION = 'D''ARTAGNAN', IMPORTE = 0.0001, "
                                            "PRECIO = 7, ALTA = '2024-01-01T00:00:00', ACTIVO = 1 WHERE CODIGO = 'B2'"));
    Replicar(2, QStringLiteral("A'1"));
    Replicar(2, QStringLiteral("B2"));
    EXPECT_EQ(Fila(BaseDemo::kGrupo), Fila(BaseDemo::kPrincipal));
    EXPECT_EQ(Valor(BaseDemo::kGrupo, QStringLiteral("SELECT COUNT(*) FROM TA_PRUEBAREPLICA WHERE FOTO IS NULL")), "2");
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ReplicaValores, UnaModificacionRechazadaSeInformaSinClaves) {
    // Amount 5 meets the group's CHECK, so the first copy goes through without a box.
    En(BaseDemo::kPrincipal, QStringLiteral("INSERT INTO TA_PRUEBAREPLICA (CODIGO, IMPORTE) VALUES ('C3', 5)"));
    {
        DialogosGuion guion;
        Replicar(1, QStringLiteral("C3"));
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    // 500000 breaks the group's CHECK, so the update is refused there.
    En(BaseDemo::kPrincipal, QStringLiteral("UPDATE TA_PRUEBAREPLICA SET IMPORTE = 500000"));
    DialogosGuion guion;
    guion.EsperaMsgBoxCon(vbOK, QStringLiteral("\r\nNo se pudo actualizar la base de datos DEMO_GRUPO Server: sqlite"),
                          QStringLiteral("Atención"));
    // A "Grabando" notice is open when the failure happens; the test checks it is gone afterwards.
    gCartel().CartelInicio(QStringLiteral("Grabando"), false);
    Replicar(2, QStringLiteral("C3"));
    ASSERT_EQ(guion.Pendientes(), 0);
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    // The icon bits of the box style (mask 0x70) must be the critical icon.
    EXPECT_EQ(guion.Mostrados().front().botones & 0x70, int(vbCritical));
    EXPECT_EQ(gCartel().Forma(), nullptr);
    // The group keeps the earlier amount.
    EXPECT_EQ(Valor(BaseDemo::kGrupo, QStringLiteral("SELECT IMPORTE FROM TA_PRUEBAREPLICA")), "5");

    // The failure is logged in AUX_ERR: the process ends with the server name, the error code is
    // 547, and the statement is kept from its start.
    const auto aux = Filas(BaseDemo::kPrincipal, QStringLiteral("SELECT Proceso, Error, Descripcion, sql FROM AUX_ERR"));
    ASSERT_EQ(aux.size(), 1);
    EXPECT_TRUE(aux[0][0].endsWith(QStringLiteral("/sqlite"))) << aux[0][0].toStdString();
    EXPECT_EQ(aux[0][1], "547");
    EXPECT_TRUE(aux[0][3].startsWith(QStringLiteral("UPDATE TA_PRUEBAREPLICA SET IMPORTE=500000"))) << aux[0][3].toStdString();

    // No password in what was shown, written to AUX_ERR or logged, nor in a configuration table.
    QStringList vistos;
    for (const auto& m : guion.Mostrados()) vistos << m.texto << m.titulo;
    for (const auto& f : aux) vistos << f;
    // Both log files are read when they exist, and any text found in them is searched.
    for (const QString& log : {programa_.Archivo(QStringLiteral("VLERR.LOG")), ErrorLog::RutaTemporal()}) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly)) vistos << QString::fromLatin1(f.readAll());
    }
    // Neither password may appear in what was shown or logged, or in TA_CONFIGURACION of the
    // principal or statistics database; "%%1%" becomes "%password%" after arg.
    for (const QString& clave : {kClaveGrupo, kClavePunto}) {
        for (const QString& v : vistos) EXPECT_FALSE(v.contains(clave)) << v.toStdString();
        for (const char* base : {BaseDemo::kPrincipal, BaseDemo::kEstadisticas})
            EXPECT_EQ(Valor(base, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE VALOR LIKE '%%1%'").arg(clave)),
                      "0");
    }
}

// A code with a quote, a semicolon and "--" in it goes through insert, update and delete, and the
// group ends with the same rows and then none.
TEST_F(ReplicaValores, UnCodigoConComillaNoRompeNada) {
    DialogosGuion guion;
    En(BaseDemo::kPrincipal, QStringLiteral("INSERT INTO TA_PRUEBAREPLICA (CODIGO, DESCRIPCION) VALUES ('X''; --', 'uno')"));
    Replicar(1, QStringLiteral("X'; --"));
    En(BaseDemo::kPrincipal, QStringLiteral("UPDATE TA_PRUEBAREPLICA SET DESCRIPCION = 'dos'"));
    Replicar(2, QStringLiteral("X'; --"));
    EXPECT_EQ(Fila(BaseDemo::kGrupo), Fila(BaseDemo::kPrincipal));
    Replicar(3, QStringLiteral("X'; --"));
    EXPECT_EQ(Cuenta(BaseDemo::kGrupo, "TA_PRUEBAREPLICA"), "0");
    EXPECT_TRUE(guion.Mostrados().empty());
}

}  // namespace
