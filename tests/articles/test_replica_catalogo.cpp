// The replication catalogue: key columns by table, the tables that go to the group company, the
// columns a database has, and the group connection.
#include "articles/ModGruposEmp.h"
#include "startup/ContextoUsuario.h"
#include "support/DialogosGuion.h"
#include "support/Q2Util.h"
#include "replica_comun.h"

namespace {

// One case: a table name and the non-empty key columns expected for it, in order.
struct CasoClaves {
    const char* tabla;
    QStringList claves;
};

// Traced from the cases: case and the "@ADMIN_" prefix do not change the rule, but some keys copy
// the case of the table name ("v_ta_bancos" gives "IDbanco", "V_TA_Bancos" gives "IDBanco").
// Brackets matter: "[MA_CAJAS]" has two keys while "[MA_OTRA]" has none, though "MA_OTRA" has
// "Codigo". MV_STOCK and unknown tables have no key, and MV_ASIENTOS fills all eight slots.
TEST(ReplicaCatalogo, ClavesDeTablaPorRegla) {
    const CasoClaves casos[] = {
        {"@ADMIN_MA_CUENTAS", {"codigo"}},
        {"@admin_ma_cuentas", {"codigo"}},
        {"v_ta_bancos", {"IDbanco"}},
        {"V_TA_Bancos", {"IDBanco"}},
        {"V_TA_CAJAS", {"IDCajas"}},
        {"V_TA_MotivoStock", {"IDMotivoStock"}},
        {"V_TA_CPRA_VTA", {"IDCOND_CPRA_VTA"}},
        {"V_TA_TipoArticulo", {"IDTIPO"}},
        {"TA_MONEDAS", {"CODIGO"}},
        {"TA_Rubros", {"IDRubro"}},
        {"TA_TipoArticulo", {"IDTIPO"}},
        {"ta_configuracion", {"Clave"}},
        {"TA_MONEDAS_BILLETE", {"CUENTA", "DENOMINACION"}},
        {"MV_STOCK", {}},
        {"NO_NOMBRADA", {}},
        {"P_TA_Areas", {"IDAreas"}},
        {"P_MA_Empresas", {"IDEmpresa"}},
        {"P_TA_TITULOs", {"IDTITULO"}},
        {"P_TA_Funciones", {"IDFunciones"}},
        {"V_MA_ARTICULOS", {"IDARTICULO"}},
        {"ma_articulos", {"IDarticulo", "DESCRIPCION"}},
        {"s_ta_equiv", {"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"}},
        {"MA_PROVEEDORES", {"Codigo", "Razon_Social"}},
        {"MA_CLIENTES", {"Codigo", "Codigo_sucursal"}},
        {"MA_CONTACTOS_CUENTAS", {"IDCONTACTO", "CUENTA"}},
        {"MA_CONTACTOS_OTROS", {"id"}},
        {"MA_CUENTAS_USUARIOS", {"GrupoUser", "Cuenta"}},
        {"MA_CUENTASADIC", {"CODIGO"}},
        {"MA_CASH-GRUPO", {"CODIGO_CASH"}},
        {"MA_OTRA", {"Codigo"}},
        {"[MA_CAJAS]", {"Codigo", "nombre"}},
        {"[MA_OTRA]", {}},
        {"MV_PROYECTOS", {"ID", "ASUNTO"}},
        {"V_MV_CPTEACCIONES", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA", "SYSTEMUSER"}},
        {"MV_ASIENTOS",
         {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]", "MES_OPERATIVO"}},
        {"v_ta_vendedorescm", {"idvendedor"}},
    };
    // The returned list can hold empty entries, so only the set ones are compared.
    for (const auto& c : casos) {
        QStringList claves;
        for (const QString& k : ClavesDeTabla(QString::fromLatin1(c.tabla)))
            if (!k.isEmpty()) claves << k;
        EXPECT_EQ(claves, c.claves) << c.tabla;
    }
    // Every output is set, also those a shorter rule leaves out.
    QString k[8];
    // Each slot starts non-empty, so a slot the call left alone would fail the check below.
    for (QString& x : k) x = QStringLiteral("antes");
    // This overload writes eight outputs; TA_MONEDAS has a single key, so slots 1 to 7 must come
    // back empty.
    ClavesDeTabla(QStringLiteral("TA_MONEDAS"), k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]);
    EXPECT_EQ(k[0], "CODIGO");
    for (int i = 1; i < 8; ++i) EXPECT_TRUE(k[i].isEmpty()) << i;
}

// Reuses ReplicaDemo's copies of the demo databases and its helpers Config, En, Valor and Filas.
class ReplicaCatalogoDemo : public ReplicaDemo {};

TEST_F(ReplicaCatalogoDemo, TablaReplicaGrupoSegunLosAjustes) {
    // One combination of settings and the answer TablaReplicaGrupo must give for one table.
    struct Caso {
        const char* deshabilitado;  // nullptr: the key is missing
        // Value stored under GRP_Tablas: table names separated by "|".
        const char* tablas;
        // Value stored under GRP_CHECKS.
        const char* checks;
        // Value placed in gParametroAdicional before the call.
        const char* parametro;
        const char* tabla;
        bool replica;
    };
    // Traced: "1", a missing key or a blank all give false, and only "0" lets anything through. A
    // table must be in the list (V_MA_PRECIOS is not), "@ADMIN_" and case are ignored,
    // V_MV_CPTEACCIONES goes only when V_MA_ARTICULOS is listed, and two contact and account
    // tables go even with an empty list. With checks "011", MA_CUENTAS is refused only when the
    // parameter is "1"; with "110", MA_CUENTASADIC needs the parameter "1"; with empty checks,
    // MA_CUENTAS goes.
    const Caso casos[] = {
        {"1", "|V_MA_ARTICULOS|", "111", "", "V_MA_ARTICULOS", false},
        {nullptr, "|V_MA_ARTICULOS|", "111", "", "V_MA_ARTICULOS", false},
        {" ", "|V_MA_ARTICULOS|", "111", "", "V_MA_ARTICULOS", false},
        {"1", "", "111", "", "ma_contactos_cuentas", false},
        {"0", "V_MA_ARTICULOS|V_MA_PRECIOS", "111", "", "V_MA_ARTICULOS", true},
        {"0", "V_MA_ARTICULOS|V_MA_PRECIOS", "111", "", "V_MA_PRECIOS", false},
        {"0", "|V_MA_ARTICULOS|", "111", "", "@ADMIN_v_ma_articulos", true},
        {"0", "|V_MA_ARTICULOS|", "111", "", "V_MV_CPTEACCIONES", true},
        {"0", "", "111", "", "V_MV_CPTEACCIONES", false},
        {"0", "", "111", "", "ma_contactos_cuentas", true},
        {"0", "", "111", "", "MA_CUENTAS_SERVICIOS", true},
        {"0", "|MA_CUENTAS|", "011", "1", "MA_CUENTAS", false},
        {"0", "|MA_CUENTAS|", "011", "", "MA_CUENTAS", true},
        {"0", "|MA_CUENTAS|", "011", "2", "MA_CUENTAS", true},
        {"0", "|MA_CUENTASADIC|", "110", "", "MA_CUENTASADIC", false},
        {"0", "|MA_CUENTASADIC|", "110", "1", "MA_CUENTASADIC", true},
        {"0", "|MA_CUENTAS|", "", "1", "MA_CUENTAS", true},
    };
    DialogosGuion guion;
    for (const auto& c : casos) {
        // A null QString is written when the case has no value for the key.
        Config(QStringLiteral("GRP_Deshabilitado"), c.deshabilitado ? QString::fromLatin1(c.deshabilitado) : QString());
        Config(QStringLiteral("GRP_Tablas"), QStringLiteral(""), QString::fromLatin1(c.tablas));
        Config(QStringLiteral("GRP_CHECKS"), QString::fromLatin1(c.checks));
        // gParametroAdicional is global state, so it is set again for each case before the call
        // reads it.
        gParametroAdicional = QString::fromLatin1(c.parametro);
        EXPECT_EQ(TablaReplicaGrupo(QString::fromLatin1(c.tabla)), c.replica)
            << c.tabla << " deshabilitado=" << (c.deshabilitado ? c.deshabilitado : "(falta)") << " tablas=" << c.tablas
            << " checks=" << c.checks << " parametro=" << c.parametro;
    }
}

// The table is made in the point-of-sale database, and the group connection is pointed at that
// database so VerificaCampos reads it.
TEST_F(ReplicaCatalogoDemo, VerificaCamposListaLasColumnasDeLaBase) {
    DialogosGuion guion;
    En(BaseDemo::kPuntoDeVenta,
       QStringLiteral("CREATE TABLE TA_PRUEBACAMPOS (IDARTICULO varchar(25) NULL, Id int NULL, Imagen image NULL, "
                      "DESCRIPCION varchar(50) NULL)"));
    ConectarGrupoEmpresa(QStringLiteral("sqlite"), QString::fromLatin1(BaseDemo::kPuntoDeVenta), QStringLiteral("tpv"),
                         QStringLiteral("tpv"));
    ASSERT_TRUE(gDbGrupo().gOpenFlag);
    QString tipos;
    // Names are excluded in any case: "Id" and "Imagen" match "ID" and "IMAGEN". The rest come
    // comma-separated in table order, and tipos gets their ADO type codes in the same order, here
    // two varchars.
    EXPECT_EQ(VerificaCampos(QStringLiteral("TA_PRUEBACAMPOS"), gDbGrupo(), "ID", "IMAGEN", "TRANSMISION", "RECEPCION",
                             false, tipos, "OBSERVACIONES"),
              "IDARTICULO,DESCRIPCION");
    EXPECT_EQ(tipos, QStringLiteral("%1,%1").arg(int(ado::adVarChar)));
    // With the flag true each name is bracketed; the table name's case does not matter, and with
    // no exclusions all four columns and four types come back.
    EXPECT_EQ(VerificaCampos(QStringLiteral("ta_pruebacampos"), gDbGrupo(), "", "", "", "", true, tipos),
              "[IDARTICULO],[Id],[Imagen],[DESCRIPCION]");
    EXPECT_EQ(tipos.split(u',').size(), 4);
    // A missing table gives empty names, clears tipos and shows no dialog.
    EXPECT_EQ(VerificaCampos(QStringLiteral("NO_EXISTE"), gDbGrupo(), "", "", "", "", false, tipos), "");
    EXPECT_EQ(tipos, "");
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ReplicaCatalogoDemo, ConectarGrupoEmpresaTomaLosAjustesYCortaElPuerto) {
    DialogosGuion guion;
    // With empty arguments the server, database, user and password come from the settings.
    ConectarGrupoEmpresa(QString(), QString(), QString(), QString());
    EXPECT_TRUE(gDbGrupo().gOpenFlag);
    EXPECT_EQ(gDbGrupo().gServidor, "sqlite");
    EXPECT_EQ(gDbGrupo().gDBName, BaseDemo::kGrupo);
    EXPECT_EQ(gDbGrupo().gUsuario, "grupo");
    // Stored encoded, used decoded.
    EXPECT_EQ(gDbGrupo().gUserPassWord, "grupo");

    // The second call closes the first connection and opens the host without its port.
    ConectarGrupoEmpresa(QStringLiteral("sqlite:1433"), QString::fromLatin1(BaseDemo::kPuntoDeVenta),
                         QStringLiteral("tpv"), QStringLiteral("tpv"));
    EXPECT_TRUE(gDbGrupo().gOpenFlag);
    EXPECT_EQ(gDbGrupo().gServidor, "sqlite");
    EXPECT_EQ(gDbGrupo().Cnn().State(), ado::adStateOpen);
    EXPECT_EQ(gDbGrupo().Cnn().DefaultDatabase(), BaseDemo::kPuntoDeVenta);
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST(ReplicaLiteral, UnaFormaPorTipoDeColumna) {
    EstadoLimpio estado;
    // A decimal comma and a thousands point are set so that number handling is shown not to follow
    // the regional settings.
    Regional coma;
    coma.decimal = u',';
    coma.miles = u'.';
    Regional::Fijar(coma);
    struct Caso {
        Variant valor;
        long tipo;
        const char* literal;
    };
    // Traced: Null gives NULL for every type. Text is quoted with inner quotes doubled, and "null"
    // stays text. As a Boolean, "SI" gives 1 and "NO" or empty gives 0. Numbers use a point even
    // when they come as "10,5". Timestamps are quoted in ISO form, with milliseconds only when
    // they are not zero.
    const Caso casos[] = {
        {Variant::Null(), ado::adVarChar, "NULL"},
        {Variant::Null(), ado::adInteger, "NULL"},
        {Variant::Null(), ado::adBoolean, "NULL"},
        {Variant(QStringLiteral("O'HIGGINS")), ado::adVarChar, "'O''HIGGINS'"},
        {Variant(QStringLiteral("null")), ado::adVarChar, "'null'"},
        {Variant(QStringLiteral("")), ado::adVarChar, "''"},
        {Variant(QStringLiteral("SI")), ado::adBoolean, "1"},
        {Variant(QStringLiteral("NO")), ado::adBoolean, "0"},
        {Variant(QStringLiteral("")), ado::adBoolean, "0"},
        {Variant(true), ado::adBoolean, "1"},
        {Variant(false), ado::adBoolean, "0"},
        {Variant(int64_t(42)), ado::adInteger, "42"},
        {Variant(Currency::FromDouble(850.5)), ado::adCurrency, "850.5"},
        {Variant(QStringLiteral("10,5")), ado::adNumeric, "10.5"},
        {Variant(1234.125), ado::adDouble, "1234.125"},
        {Variant(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7))), ado::adDBTimeStamp, "'2024-02-29T13:05:07'"},
        {Variant(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 250))), ado::adDBTimeStamp, "'2024-02-29T13:05:07.250'"},
    };
    // The value, as text, names the failing case.
    for (const auto& c : casos) EXPECT_EQ(LiteralReplica(c.valor, c.tipo), c.literal) << c.valor.toString().toStdString();
}

}  // namespace
