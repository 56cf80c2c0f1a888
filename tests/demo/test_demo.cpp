// The demo databases made from db/: objects and keys, the server behaviours the program
// relies on (2627, 8152, ISO dates, case and trailing blanks), encoded passwords.
#include "demo/BaseDemo.h"
#include "support/Q2Util.h"
#include "platform/ado/Ado.h"
#include "support/CarpetaTemporal.h"

#include <QDate>
#include <QFileInfo>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Each test gets its own temporary demo folder and a connection to its main database. The ASSERT
// in SetUp stops the test with the build error before any connection is tried.
class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(base.Ok()) << base.Error().toStdString();
        cn.Open(base.Conexion());
    }
    // Close only when open: several tests close the connection and reopen it, and an assertion
    // between the two would leave it closed.
    void TearDown() override {
        if (cn.State() == ado::adStateOpen) cn.Close();
    }

    // The native error of a statement that must fail, 0 when it runs.
    long Nativo(const QString& sql) {
        // Only ado::AdoError is caught and turned into its native number; any other exception
        // still fails the test.
        try {
            cn.Execute(sql);
        } catch (const ado::AdoError& e) {
            return e.error().NativeError;
        }
        return 0;
    }
    // First column of the first row as text, or "<ninguna>" when there are no rows. Cuenta turns
    // that text into 0, since QString::toLong yields 0 for text that is no number.
    QString Valor(const QString& sql) {
        auto rs = cn.ExecuteRecordset(sql);
        if (rs->Eof()) return QStringLiteral("<ninguna>");
        return rs->Valor(0).toString();
    }
    long Cuenta(const QString& sql) { return Valor(sql).toLong(); }

    // Members are destroyed in reverse order, so cn goes before the folder that base holds.
    BaseDemoTemporal base;
    ado::Connection cn;
};

// Creating the four files twice in one folder must replace them: the row added between the two
// runs has to be gone afterwards.
TEST(CreacionDemo, CreaLasCuatroBasesYReemplazaLasQueHay) {
    CarpetaTemporal dir;
    QString error;
    // CrearBasesDemo fills error when it fails; it is streamed so a failed creation shows why.
    ASSERT_TRUE(CrearBasesDemo(dir.Ruta(), &error)) << error.toStdString();
    for (const char* n : {BaseDemo::kPrincipal, BaseDemo::kEstadisticas, BaseDemo::kPuntoDeVenta, BaseDemo::kGrupo})
        EXPECT_TRUE(QFileInfo::exists(dir.Archivo(QString::fromLatin1(n) + ".sqlite"))) << n;

    {
        // Scoped so this connection is closed and destroyed before the second CrearBasesDemo
        // rewrites the files.
        ado::Connection cn;
        cn.Open(BaseDemo::Conexion(dir.Ruta()));
        cn.Execute("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  77', 'SOBRANTE')");
        cn.Close();
    }
    ASSERT_TRUE(CrearBasesDemo(dir.Ruta(), &error)) << error.toStdString();
    ado::Connection cn;
    cn.Open(BaseDemo::Conexion(dir.Ruta()));
    auto rs = cn.ExecuteRecordset("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IdCajas = '  77'");
    // A count of 0 shows the second run did not keep the earlier file's contents.
    EXPECT_EQ(rs->Valor(0).toInt64(), 0) << "the refreshed database keeps an old row";
}

// A copy of the demo files goes on where each file's IDENTITY counters stand: its first value
// inside a transaction follows the last one, no block skipped as for a file without its marks.
TEST(CreacionDemo, UnaCopiaSigueSusIdentityDondeEstaban) {
    BaseDemoTemporal base;
    ASSERT_TRUE(base.Ok()) << base.Error().toStdString();
    // The statistics file is left out of this loop; each of the three checked has TA_CONFIG_FORM.
    for (const char* nombre : {BaseDemo::kPrincipal, BaseDemo::kPuntoDeVenta, BaseDemo::kGrupo}) {
        SCOPED_TRACE(nombre);
        ado::Connection cn;
        cn.Open(BaseDemo::Conexion(base.Carpeta(), nombre));
        // Reads the first column of the first row as text and turns it into a long long, assuming
        // the query returns a row.
        auto valor = [&](const QString& sql) { return cn.ExecuteRecordset(sql)->Valor(0).toString().toLongLong(); };
        // ISNULL gives 0 for an empty table, so the expected next ID is antes + 1 either way. A
        // skipped block would show as a larger gap.
        const long long antes = valor("SELECT ISNULL(MAX(ID), 0) FROM TA_CONFIG_FORM");
        // One batch opens the transaction, inserts and commits, so the new ID is given out inside
        // a transaction.
        cn.Execute("BEGIN TRAN INSERT INTO TA_CONFIG_FORM (FORMULARIO) VALUES ('copia') COMMIT TRAN");
        EXPECT_EQ(valor("SELECT MAX(ID) FROM TA_CONFIG_FORM"), antes + 1);
    }
}

TEST(CreacionDemo, UnaCarpetaQueNoSePuedeCrearSeInforma) {
    QString error;
    // On Linux nothing can be created under /proc, so creation must fail and say why in error.
    EXPECT_FALSE(CrearBasesDemo("/proc/fondero-no-se-puede", &error));
    EXPECT_FALSE(error.isEmpty());
}

// Every object of the program's schema with the columns of its key (or the columns read).
struct Objeto {
    const char* nombre;
    const char* tipo;  // "TABLE" or "VIEW"
    const char* claves;
};
// Names are matched against the schema upper-cased, so their case here need not match the
// database. The type must match exactly.
const Objeto kObjetos[] = {
    {"TA_CONFIGURACION", "TABLE", "GRUPO, CLAVE, VALOR, VALORAUX, PoliticaNegocio, Descripcion"},
    {"TA_CONFIG_FORM", "TABLE", "ID, FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR"},
    {"TA_USUARIOS", "TABLE", "NOMBRE, SISTEMA, Password, Administrador, ADMINCENTRAL, UNegocio, IdCaja"},
    {"TA_TAREAS", "TABLE", "USUARIO, SISTEMA, TAREA"},
    {"TA_MENU", "TABLE", "Menu, Clave, Proceso, Nombre"},
    {"MA_CUENTAS_USUARIOS", "TABLE", "GRUPOUSER, CUENTA"},
    {"V_MV_CPTEACCIONES", "TABLE", "TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, SYSTEMUSER"},
    {"AUX_ERR", "TABLE", "Proceso, fecha, Error, Descripcion, sql, PC, Usuario"},
    {"Control_Acceso", "TABLE", "Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario"},
    {"V_TA_UNIDADNEGOCIO", "TABLE", "codigo, descripcion, razon_social, Cuit, PDV"},
    {"V_TA_CAJAS", "TABLE", "IdCajas, Descripcion, UNIDADNEGOCIO"},
    {"V_MV_CIERRECAJA", "TABLE", "idCaja, FechaOperativa, fechacierre"},
    {"V_MV_COMANDACAB", "TABLE", "COMANDA, Fecha, CERRADA"},
    {"MV_EJERCICIOS", "TABLE", "PERIODO, [FECHA DESDE], [FECHA HASTA], DESCRIPCION"},
    {"MA_CUENTAS", "TABLE", "CODIGO, CodigoOpcional, MedioDePago, TipoVista, TITULO, Moneda, CC_DIST, USACCOSTOS"},
    {"TA_CUENTASIVA", "TABLE", "CFI_IVARI"},
    {"V_TA_BANCOS", "TABLE", "IDBANCO, DESCRIPCION"},
    {"V_TA_CTRL_CHEQUERAS", "TABLE", "IdBanco, Serie, Talonario, CuentaBanco, CuentaBancoDiferido"},
    {"TA_MONEDAS", "TABLE", "CODIGO, Descripcion"},
    {"ta_Cotizacion", "TABLE", "fecha_hora, Moneda1, Moneda2, moneda3, moneda4, moneda5"},
    {"MV_CONCILIACIONES", "TABLE", "IDCONCILIACION, CUENTA, FECHAD, FECHAH, FINALIZADA"},
    {"TA_COMPROBANTES", "TABLE", "CODIGO, SISTEMA, TALONARIO, ModificaNumeracion, X_SUC_DEFAULT, X_ULTIMO_NRO"},
    {"V_TA_CPTE", "TABLE", "CODIGO, TALONARIO, EXTERNO, UNEGOCIO, LETRAS, Modificanumeracion, Sistema, "
                           "X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO, VenceX, FechaHora_Modificacion"},
    {"V_MV_CTROL_CPTE", "TABLE", "TC, SUCURSAL, NUMERO, LETRA"},
    {"MA_SUBDIARIOSCOMPROBANTES", "TABLE", "SUBDIARIO, TC"},
    {"MA_SUBDIARIOS", "TABLE", "CODIGO, DESCRIPCION"},
    {"MV_VIAJES", "TABLE", "TC, IDCOMPROBANTE"},
    {"V_MV_STOCK", "TABLE", "TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO"},
    {"C_MV_CPTE", "TABLE", "TC, IDCOMPROBANTE, CUENTA, SUCURSAL, NUMERO, LETRA"},
    {"V_MV_CPTE", "TABLE", "TC, IDCOMPROBANTE, IDCOMPLEMENTO, TELEFONO"},
    {"MV_ASIENTOS", "TABLE", "Cuenta, Secuencia, TC, Sucursal, Numero, Letra, [NUMERO ASIENTO], MES_OPERATIVO, "
                             "Periodo, Tipo_Reg, [DEBE-HABER], IdBanco, NroComprobanteBancario"},
    {"MV_ASIENTOSCCOSTO", "TABLE", "PERIODO, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO], CUENTA, [DEBE-HABER], "
                                   "SECUENCIA, CCosto"},
    {"TA_CCOSTO", "TABLE", "CODIGO, DESCRIPCION, Titulo"},
    {"MA_CUENTASCCOSTO", "TABLE", "CODIGO, CCOSTO, PORCENTAJE, VARIABLEPORUD, Pideconfirmacion"},
    {"MA_CUENTASCCOSTO_UNEG", "TABLE", "CODIGO, CCOSTO, UNEGOCIO, PORCENTAJE"},
    {"MA_CUENTAS_CCDIST", "TABLE", "ID, CODIGO, CCOSTO, NOMBRE, CONCEPTO, PIDECONFIRMACION"},
    {"AC_CUENTASDIARIO", "TABLE", "CUENTA"},
    {"AC_CUENTASDIARIO_CCOSTO", "TABLE", "CUENTA"},
    {"MA_CONTACTOS", "TABLE", "idContacto, Nombre_y_Apellido"},
    {"P_MA_Clientes", "TABLE", "IDCLIENTE, RAZON_SOCIAL"},
    {"MA_DESTINATARIOS", "TABLE", "Cliente, Codigo, Sucursal, Nombre"},
    {"TA_ESTADOS", "TABLE", "CODIGO, DESCRIPCION"},
    {"TA_CLASIFICACIONES", "TABLE", "CODIGO, DESCRIPCION"},
    {"TA_TIPOVEHICULO", "TABLE", "CODIGO, DESCRIPCION"},
    {"TA_MARCAVEHICULO", "TABLE", "CODIGO, DESCRIPCION"},
    {"TA_PAISES", "TABLE", "CODIGO, DESCRIPCION"},
    {"TA_TIPICOS", "TABLE", "CODIGO, DESCRIPCION"},
    {"TA_TIPODOCUMENTO", "TABLE", "CODIGO, DESCRIPCION"},
    {"V_TA_Categoria", "TABLE", "IDCategoria, DESCRIPCION"},
    {"V_TA_Cpra_Vta", "TABLE", "IDCOND_CPRA_VTA, DESCRIPCION, CantidadDias, HabilitadoPara, DtoMaximo"},
    {"V_TA_DEPOSITO", "TABLE", "IDDEPOSITO, Descripcion, Unidad"},
    {"V_TA_DESTINO", "TABLE", "IDDESTINO, DESCRIPCION"},
    {"V_TA_MotivoCpra", "TABLE", "IDMotivoCpra, DESCRIPCION"},
    {"V_TA_MotivoStock", "TABLE", "IDMotivoStock, DESCRIPCION"},
    {"V_TA_MotivoVta", "TABLE", "IDMotivoVta, DESCRIPCION"},
    {"V_TA_Origen", "TABLE", "IDOrigen, DESCRIPCION"},
    {"V_TA_STATUS", "TABLE", "CodigoEstado, Descripcion, Tipo"},
    {"V_TA_Tecnicos", "TABLE", "IDTecnico, NOMBRE"},
    {"V_TA_TIPOACEITES", "TABLE", "CODIGO, DESCRIPCION"},
    {"V_MA_MANTENIMIENTOS", "TABLE", "CODIGO, DESCRIPCION, CUENTA"},
    {"V_TA_VENDEDORES", "TABLE", "idvendedor, NOMBRE"},
    {"V_TA_Input_Compras", "TABLE", "IdMotivoCpra, CondIva, Repuestos, CB_ANTICIPOS, CFI_IVARI2"},
    {"V_TA_Input_Ventas", "TABLE", "IdMotivoVta, CondIva, Repuestos, CB_ANTICIPOS, V_DFI_IMPITC"},
    {"V_TA_PERCEPCION", "TABLE", "IDPERCEPCION"},
    {"V_TA_RETENCIONES", "TABLE", "IDRETENCION"},
    {"V_TA_Tareas", "TABLE", "IdTarea, Descripcion"},
    {"V_TA_CATEGORIAARTICULO", "TABLE", "idcategoria"},
    {"V_ta_PoliticaPrecios", "TABLE", "codigo, Descripcion"},
    {"TA_Categoria", "TABLE", "IDCategoria"},
    {"TA_Deposito", "TABLE", "IDDeposito"},
    {"TA_MotivoStock", "TABLE", "IDMotivoStock"},
    {"TA_TipoArticulo", "TABLE", "IDTIPO"},
    {"TA_Rubros", "TABLE", "IDRubro"},
    {"TA_CPRA_VTA", "TABLE", "IDCOND_CPRA_VTA"},
    {"TA_Cpte", "TABLE", "CODIGO, DESCRIPCION"},
    {"ta_codigospostales", "TABLE", "cp, LOCALIDAD"},
    {"P_TA_EstadoCivil", "TABLE", "IDEstadoCivil"},
    {"P_TA_Parentesco", "TABLE", "IDParentesco"},
    {"P_TA_ESTADOPOSTULANTE", "TABLE", "IDESTADOPOSTULANTE"},
    {"P_TA_TITULOs", "TABLE", "IDTITULO"},
    {"P_TA_IDIOMAS", "TABLE", "IDIDIOMA"},
    {"P_TA_Areas", "TABLE", "IDAreas"},
    {"P_TA_EstadoBusqueda", "TABLE", "IDEstadoBusqueda"},
    {"P_TA_Grupos", "TABLE", "IDGrupo"},
    {"P_TA_MotivoEgreso", "TABLE", "IDMotivoEgreso"},
    {"P_TA_ObraSocial", "TABLE", "IDObraSocial"},
    {"P_TA_ZONARESIDENCIA", "TABLE", "IDZONARESIDENCIA"},
    {"P_MA_Empresas", "TABLE", "IDEmpresa, NombreEmpresa"},
    {"P_TA_FormasDePago", "TABLE", "IDFormasDePago"},
    {"P_TA_CentroMedico", "TABLE", "IDCentroMedico"},
    {"P_TA_Categorizacion", "TABLE", "IDCategorizacion"},
    {"P_TA_CONOCIMIENTOS", "TABLE", "IDCONOCIMIENTO"},
    {"P_TA_NIVELESTUDIO", "TABLE", "IDNIVELESTUDIO"},
    {"P_SINDICATOS", "TABLE", "IdSindicato"},
    {"P_TA_Funciones", "TABLE", "IDFunciones"},
    {"MA_MODELOS", "TABLE", "TIPO_REG, NOMBRE, SECUENCIA"},
    {"MA_CHOFERES", "TABLE", "CODIGO, APELLIDO, NOMBRES"},
    {"MA_VEHICULOS", "TABLE", "PATENTE, MODELO, TIPO_VEHICULO, MARCA, TIPO"},
    {"MA_POSICIONES", "TABLE", "IDPOSICION"},
    {"MAPINFO_CALLES", "TABLE", "STREET"},
    {"MAPINFO_LOCALIDADES", "TABLE", "LOCALIDAD, PARTIDO, Cod_postal"},
    {"V_MA_EMAIL", "TABLE", "Evento"},
    {"V_MV_TROPA", "TABLE", "id, FechaDte, Dte, IdTropa, Patente, Chofer, NroGuia, CuitVendedor"},
    {"V_MV_TROPA_STOCK", "TABLE", "id, idTropa, categoria, secuencia, lado, kg, comprador, fecha, idPlanilla"},
    {"v_mv_mutuales", "TABLE", "ID, FECHAHORA_GRABACION, FECHAHORA_MODIFICACION"},
    {"V_MA_ARTICULOS", "TABLE", "Id, IDARTICULO, CODIGOBARRA, DESCRIPCION, PRECIO1, PRECIO8, PUNTOPEDIDO, SUSPENDIDO, "
                                "RutaImagen, Imagen"},
    {"Stk_Stock_UDKG", "TABLE", "IDArticulo, IdDeposito, CantidadUD"},
    {"V_MA_PRECIOS", "TABLE", "IDLISTA, TIPOLISTA, IDARTICULO, IDARTICULOPROVEEDOR, PRECIO, PRECIO8"},
    {"V_MA_PRECIOSCAB", "TABLE", "IDLISTA, TIPOLISTA, NOMBRE"},
    {"V_TA_RUBROS", "TABLE", "IDRUBRO, DESCRIPCION, PESABLE"},
    {"V_TA_TIPOARTICULO", "TABLE", "IDTIPO, DESCRIPCION"},
    {"V_TA_UNIDAD", "TABLE", "IDUNIDAD, DESCRIPCION"},
    {"V_TA_FAMILIAS", "TABLE", "IDFAMILIA, DESCRIPCION"},
    {"V_MV_FALTANTES", "TABLE", "FechaHora, IdArticulo, Descripcion, Usuario"},
    {"V_MV_COTIZAR", "TABLE", "IDARTICULO, COT_OBSERVACIONES"},
    {"MA_ARTICULOS", "TABLE", "IDARTICULO, DESCRIPCION"},
    {"V_TA_TPV", "TABLE", "CODIGO, SERVER, DBNAME, USUARIO, PASSWORD, INTERNET, BAJA, CONECTADO, ULTIMA_DETECCION"},
    {"V_ChequesEnCartera", "VIEW", "VENCIMIENTO, NroComprobanteBancario, IMPORTE, IdBanco, BANCO_DESCRIPCION, Clearing, "
                                   "CUENTA, CuentaOrigen, ChPropio, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], "
                                   "SECUENCIA, MES_OPERATIVO"},
    {"VT_CUENTAS_CONC", "VIEW", "CUENTA, FECHAD, FECHAH, IDCONCILIACION"},
    {"VT_MP_PAGOS", "VIEW", "Codigo, CodigoOpcional, Descripcion, MedioDePago"},
    {"VT_TA_Cpte", "VIEW", "Codigo, Descripcion"},
    {"VT_CLIENTES", "VIEW", "CODIGO, RAZON_SOCIAL, CONTACTO, Dada_De_Baja, NUMERO_DOCUMENTO, TELEFONO, IDVENDEDOR"},
    {"VT_CLIENTESvs", "VIEW", "CODIGO, RAZON_SOCIAL, TELEFONO"},
    {"VT_PROVEEDORES", "VIEW", "CODIGO, RAZON_SOCIAL, Dada_De_Baja, IDVENDEDOR"},
    {"VT_MAPINFO_CALLES", "VIEW", "STREET"},
    {"VT_MA_ARTICULOS", "VIEW", "IDARTICULO, DESCRIPCION, SUSPENDIDO, RutaImagen, PRECIO1, PUNTOPEDIDO, Stock"},
    {"STK_MA_ARTICULOS", "VIEW", "IDARTICULO, Deposito, Stock, PUNTOPEDIDO, RutaImagen, PRECIO8, DescMarca"},
    {"SS_MA_CUENTAS", "VIEW", "CODIGO, MedioDePago"},
    {"SS_V_TA_DEPOSITO", "VIEW", "IDDEPOSITO"},
    {"SS_MV_ASIENTOS", "VIEW", "Cuenta, [NUMERO ASIENTO]"},
    {"SS_V_TA_FAMILIAS", "VIEW", "IDFAMILIA"},
    {"SS_V_TA_CAJAS", "VIEW", "IdCajas, Descripcion"},
    {"SS_AC_CUENTASDIARIO", "VIEW", "CUENTA"},
    {"SS_AC_CUENTAS_DIARIO_CCOSTO", "VIEW", "CUENTA"},
};

TEST_F(Demo, CadaTablaYVistaExisteConSusColumnasDeClave) {
    // Maps each upper-cased table name from the schema rowset to its TABLE_TYPE. A name missing
    // from it reads as an empty type and fails the check below.
    QHash<QString, QString> tipos;
    auto rs = cn.OpenSchema(ado::adSchemaTables);
    for (; !rs->Eof(); rs->MoveNext())
        tipos.insert((*rs)["TABLE_NAME"].Value().toString().toUpper(), (*rs)["TABLE_TYPE"].Value().toString());
    for (const Objeto& o : kObjetos) {
        const QString nombre = QString::fromLatin1(o.nombre);
        EXPECT_EQ(tipos.value(nombre.toUpper()), QString::fromLatin1(o.tipo)) << o.nombre;
        try {
            // Only that the columns exist is checked: TOP 1 keeps the read small and the rows are
            // not looked at. A failing query is recorded, and the loop goes on to the next object.
            cn.ExecuteRecordset(QStringLiteral("SELECT TOP 1 %1 FROM %2").arg(QString::fromLatin1(o.claves), nombre));
        } catch (const ado::AdoError& e) {
            ADD_FAILURE() << o.nombre << ": " << e.Description().toStdString();
        }
    }
}

// A file made before an index was written in the schema gets it when the demo is brought up to
// date; its rows stay, and a file that is not there is passed over.
TEST_F(Demo, UnArchivoAnteriorRecibeLosIndicesQueLeFaltan) {
    const QString indice = "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'IX_V_MV_COMANDACAB_Fecha'";
    // The index must be there first, or finding it after the update would prove nothing.
    ASSERT_EQ(Cuenta(indice), 1);
    // A row written before the index is dropped, to show the update keeps data.
    cn.Execute("INSERT INTO V_MV_COMANDACAB (Fecha, CERRADA) VALUES ('2024-04-01T00:00:00', 1)");
    // The program's connection is closed before a raw SQLite handle opens the same file and drops
    // the index behind its back.
    cn.Close();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(base.Carpeta() + "/" + BaseDemo::kPrincipal + ".sqlite").constData(), &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "DROP INDEX IX_V_MV_COMANDACAB_Fecha", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Removing the group file makes the update meet a missing file, which it must pass over rather
    // than fail on.
    QFile::remove(base.Carpeta() + "/" + BaseDemo::kGrupo + ".sqlite");
    QString error;
    ASSERT_TRUE(ActualizarEsquemaDemo(base.Carpeta(), &error)) << error.toStdString();
    cn.Open(base.Conexion());
    EXPECT_EQ(Cuenta(indice), 1);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE Fecha = '2024-04-01T00:00:00'"), 1);
    // A second update over a folder already up to date succeeds as well.
    EXPECT_TRUE(ActualizarEsquemaDemo(base.Carpeta(), &error)) << error.toStdString();
}

// A folder with none of the files, missing or empty, is told: there was nothing to bring up to date.
TEST(CreacionDemo, UnaCarpetaSinBasesNoSeDaPorActualizada) {
    CarpetaTemporal dir;
    // Two cases: a path that does not exist and an existing empty folder. Both must return false
    // with a message that starts with the folder's path.
    for (const QString& carpeta : {dir.Archivo("no-existe"), dir.Ruta()}) {
        SCOPED_TRACE(carpeta.toStdString());
        QString error;
        EXPECT_FALSE(ActualizarEsquemaDemo(carpeta, &error));
        EXPECT_TRUE(error.startsWith(carpeta + " no tiene bases de demostracion")) << error.toStdString();
    }
}

TEST_F(Demo, LasClavesSonRestriccionesQueDan2627) {
    struct Caso {
        const char* sql;
        long nativo;
    };
    // Rows come in near-identical pairs: the one matching a taken key except for letter case or
    // trailing blanks gives 2627, and its neighbour that differs in a key column gives 0. For
    // example, TA_CONFIGURACION 'datos'/'piva' collides, while 'OTRO'/'PIVA' does not.
    const Caso casos[] = {
        // The voucher number taken meanwhile, also written in other letter case or with trailing blanks.
        {"INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  EC', '0001', '00000002', 'X')", 2627},
        {"INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  ec', '0001', '00000002', 'x')", 2627},
        {"INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  EC', '0001 ', '00000002', 'X')", 2627},
        // Leading blanks count: another type.
        {"INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('EC  ', '0001', '00000002', 'X')", 0},
        {"INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  EC', '0001', '00000003', 'X')", 0},
        // Two saves given one entry number.
        {"INSERT INTO MV_ASIENTOS (Fecha, UNegocio, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, [DEBE-HABER], "
         "Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg) VALUES ('2024-03-16T00:00:00', '   1', 3, 7, "
         "'1101001', 1, 'D', 5, 2, 'IC', '0001', '00000099', 'X', 'CAJA')", 2627},
        // A voucher number reused under another entry number.
        {"INSERT INTO MV_ASIENTOS (Fecha, UNegocio, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, [DEBE-HABER], "
         "Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg) VALUES ('2024-03-16T00:00:00', '   1', 3, 20, "
         "'1101001', 1, 'D', 5, 2, 'IC', '0001', '00000001', 'X', 'CAJA')", 2627},
        {"INSERT INTO MV_ASIENTOS (Fecha, UNegocio, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, [DEBE-HABER], "
         "Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg) VALUES ('2024-03-16T00:00:00', '   1', 3, 20, "
         "'1101001', 1, 'D', 5, 2, 'IC', '0001', '00000099', 'X', 'CAJA')", 0},
        {"INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, [NUMERO ASIENTO], [DEBE-HABER], Tipo_Reg, MES_OPERATIVO, CUENTA, "
         "SECUENCIA, CCosto) VALUES (2, 8, 'D', 'CAJA', 3, '5101002', 1, '1')", 2627},
        {"INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, [NUMERO ASIENTO], [DEBE-HABER], Tipo_Reg, MES_OPERATIVO, CUENTA, "
         "SECUENCIA, CCosto) VALUES (2, 8, 'H', 'CAJA', 3, '5101002', 1, '1')", 0},
        {"INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('                      101', 'OTRO')", 2627},
        {"INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO) VALUES ('   1', 'v', '                      101')", 2627},
        {"INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('datos', 'piva', '10')", 2627},
        {"INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('OTRO', 'PIVA', '10')", 0},
        {"INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES ('cajero', 'quim')", 2627},
        {"INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES ('CAJERO', 'rt500mx')", 0},
        {"INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional) VALUES ('1101099', 'caja')", 2627},
        {"INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional) VALUES ('1101099', '')", 0},
        {"INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   7', 'OTRO')", 2627},
        // Logs never fail on a repeated row.
        {"INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Tipo_accion, FECHAHORA) VALUES ('', '', 'A', "
         "'2024-03-15T10:00:00'); INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Tipo_accion, FECHAHORA) "
         "VALUES ('', '', 'A', '2024-03-15T10:00:00')", 0},
    };
    // Statements run in order, so a case that inserts is seen by the ones after it.
    for (const Caso& c : casos) EXPECT_EQ(Nativo(QString::fromUtf8(c.sql)), c.nativo) << c.sql;
    // Exactly one row keeps this key, the demo's own: each 2627 insert wrote nothing, and 'EC  ',
    // whose blanks are trailing, is not '  EC'.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  EC' AND NUMERO = '00000002'"), 1);
}

TEST_F(Demo, UnTextoMasLargoQueSuColumnaDa8152YNoSeGraba) {
    // The cases read Descripcion of V_TA_CAJAS as 50 wide: 50 X's fit, and a 51st letter gives
    // 8152. IdCajas holds four characters, like '   1', so '12345' fails. Other cases go one past
    // other columns, such as a nine-digit NUMERO.
    const QString cincuenta(50, u'X');
    struct Caso {
        QString sql;
        long nativo;
    };
    const Caso casos[] = {
        {"INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  50', '" + cincuenta + "')", 0},
        {"INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  51', '" + cincuenta + "Y')", 8152},
        // Trailing blanks beyond the width do not count, as on the server.
        {"INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  52', '" + cincuenta + "   ')", 0},
        {"INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('12345', 'CINCO')", 8152},
        {"INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  IC', '0001', '000000099', 'X')", 8152},
        {"UPDATE MV_ASIENTOS SET DETALLE = '" + QString(101, u'D') + "' WHERE Cuenta = '1101001'", 8152},
        {"UPDATE MA_CUENTAS SET CODIGO = '1234567890123456' WHERE CODIGO = '5101099'", 8152},
    };
    for (const Caso& c : casos) EXPECT_EQ(Nativo(c.sql), c.nativo) << c.sql.toStdString();
    // '1234' is what '12345' would be if cut to four characters. The count shows that neither the
    // long value nor a cut one was stored.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IdCajas IN ('  51', '1234')"), 0);
    // The failed UPDATE of CODIGO leaves the row under its old code.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '5101099'"), 1);
}

TEST_F(Demo, UnaFechaEnTextoRegionalSeLeeDiaPrimeroOSeRechaza) {
    // The suite's logins read day before month; a text that is no date is never stored.
    EXPECT_EQ(Nativo("INSERT INTO V_MV_CIERRECAJA (idCaja, FechaOperativa) VALUES ('   3', '15/13/2024')"), 242);
    EXPECT_EQ(Nativo("UPDATE MV_ASIENTOS SET Fechahora_Grabacion = '15/03 a las 10' WHERE Cuenta = '1101001'"), 241);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE idCaja = '   3'"), 0);

    EXPECT_EQ(Nativo("INSERT INTO V_MV_CIERRECAJA (idCaja, FechaOperativa) VALUES ('   3', '15/03/2024')"), 0);
    // '15/03/2024' is read day first and comes back in the ISO form 2024-03-15T00:00:00.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE idCaja = '   3' AND FechaOperativa = '2024-03-15T00:00:00'"), 1);
}

TEST_F(Demo, LosTextosSeComparanSinMayusculasNiBlancosFinales) {
    // Stores a description with two trailing blanks. The lower-case lookup without them finds the
    // row, and reading it back returns the blanks as stored.
    cn.Execute("UPDATE V_TA_CAJAS SET Descripcion = 'CAJA PRINCIPAL  ' WHERE IdCajas = '   1'");
    EXPECT_EQ(Valor("SELECT IdCajas FROM V_TA_CAJAS WHERE Descripcion = 'caja principal'"), "   1");
    EXPECT_EQ(Valor("SELECT Descripcion FROM V_TA_CAJAS WHERE IdCajas = '   1'"), "CAJA PRINCIPAL  ");
    // Leading blanks of a code count.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IdCajas = '1'"), "0");
    // char(n) comes back padded to its width; the per-user views read the same rows.
    cn.Execute("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('9', 'BANCO NUEVO')");
    // '9' was written into a four-wide IDBANCO and comes back as '9   '.
    EXPECT_EQ(Valor("SELECT IDBANCO FROM V_TA_BANCOS WHERE DESCRIPCION = 'banco nuevo'"), "9   ");
    // SS_V_TA_CAJAS returns the same description, trailing blanks included.
    EXPECT_EQ(Valor("SELECT Descripcion FROM SS_V_TA_CAJAS WHERE IdCajas = '   1'"), "CAJA PRINCIPAL  ");
}

TEST_F(Demo, LasClavesDeDemostracionSeGuardanCodificadas) {
    // O''BRIEN is the SQL spelling of the name; it is pasted into the query as is, so its doubled
    // quote keeps the literal valid.
    const std::pair<const char*, const char*> usuarios[] = {
        {"ADMIN", "admin"}, {"CAJERO", "cajero"}, {"SUPERVISOR", "super"}, {"OTRO", "otro"}, {"O''BRIEN", "obrien"}};
    for (const auto& [nombre, clave] : usuarios) {
        const QString guardada = Valor(QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = '%1'").arg(nombre));
        // The stored text must differ from the plain password, and gUtil().Decodificar must give
        // the plain password back.
        EXPECT_NE(guardada, QString::fromLatin1(clave)) << nombre;
        EXPECT_EQ(gUtil().Decodificar(guardada), QString::fromLatin1(clave)) << nombre;
    }
    const QString stats = Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'STATS_CLAVE'");
    EXPECT_EQ(gUtil().Decodificar(stats), "stats");
    // Checked with LIKE, so the text found anywhere inside a value counts.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE VALOR LIKE '%@@CLAVE%'"), 0);
}

TEST_F(Demo, LosNombresQueGuardaLaDemoLlevanASusBases) {
    // The statistics database named by STATS_BASE, with its time-out.
    const QString stats = Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE GRUPO = 'DATOS' AND CLAVE = 'STATS_BASE'");
    // The value must be the statistics file's own name, so the connection string below reaches
    // that file. Its TA_CONFIGURACION must give TimeOut 30 under BaseDeDatos.
    EXPECT_EQ(stats, BaseDemo::kEstadisticas);
    ado::Connection est;
    est.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;").arg(stats));
    auto rs = est.ExecuteRecordset("SELECT VALOR FROM TA_CONFIGURACION WHERE GRUPO = 'BaseDeDatos' AND CLAVE = 'TimeOut'");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Valor(0).toString(), "30");

    // The reachable point of sale and the group company have the article tables.
    for (const QString& sql : {QStringLiteral("SELECT DBNAME FROM V_TA_TPV WHERE CODIGO = '   1'"),
                               QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'GRP_Base'")}) {
        // Each name read from the main database must open a database where V_MA_PRECIOS can be
        // queried. Its count is expected to be 0, so the table is there and empty.
        ado::Connection remota;
        remota.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;").arg(Valor(sql)));
        EXPECT_EQ(remota.ExecuteRecordset("SELECT COUNT(*) FROM V_MA_PRECIOS")->Valor(0).toInt64(), 0);
    }
}

TEST_F(Demo, LosDatosCubrenLosCasosDeLasPantallas) {
    // Cheques in portfolio: both cheques of one bank and number; the deposited one is gone.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_ChequesEnCartera WHERE IdBanco = '   7' AND "
                     "NroComprobanteBancario = 'A-00012345'"), 2);
    // B-00000777 must not be in the view at all, and the cheque of 250 must carry its bank's
    // description from the join.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_ChequesEnCartera WHERE NroComprobanteBancario = 'B-00000777'"), 0);
    EXPECT_EQ(Valor("SELECT BANCO_DESCRIPCION FROM V_ChequesEnCartera WHERE IMPORTE = 250"), "BANCO NACION");
    // Only the finished reconciliation locks.
    EXPECT_EQ(Valor("SELECT IDCONCILIACION FROM VT_CUENTAS_CONC WHERE CUENTA = '1102007'"), "3");
    // Every payment-means class is in the chart.
    for (const char* mp : {"EF", "CH", "TJ", "DC", "DB", "RI", "RG", "RB", "RO"})
        EXPECT_GE(Cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE MedioDePago = '%1' AND TITULO = 0")
                             .arg(mp)), 1) << mp;
    // The movement kinds name voucher types that exist.
    auto rs = cn.ExecuteRecordset("SELECT CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE LIKE 'EQU[_]FDX[_]%'");
    // [_] in the LIKE pattern is a literal underscore in the server's syntax, so only keys
    // starting with EQU_FDX_ count, and eight are expected.
    EXPECT_EQ(rs->RecordCount(), 8);
    for (; !rs->Eof(); rs->MoveNext()) {
        // Codes are stored right-aligned in four characters: a value 'IC' becomes '  IC' before
        // the lookup. A value already padded is trimmed first, so it is not padded twice.
        const QString tc = rs->Valor(1).toString().trimmed().rightJustified(4, u' ');
        EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM TA_COMPROBANTES WHERE CODIGO = '" + tc + "'"), 1)
            << rs->Valor(0).toString().toStdString();
    }
    // Today falls in a period, and no two periods overlap.
    const QString hoy = QDate::currentDate().toString("yyyy-MM-dd") + "T12:00:00";
    // Dates are compared as ISO text, and noon of today must fall in exactly one period, so this
    // result depends on the day the test runs.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_EJERCICIOS WHERE [FECHA DESDE] <= '" + hoy + "' AND [FECHA HASTA] >= '" +
                     hoy + "'"), 1);
    // a.PERIODO < b.PERIODO pairs each two periods once. They overlap when each starts no later
    // than the other ends, and no such pair may exist.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_EJERCICIOS a INNER JOIN MV_EJERCICIOS b ON a.PERIODO < b.PERIODO "
                     "AND a.[FECHA HASTA] >= b.[FECHA DESDE] AND b.[FECHA HASTA] >= a.[FECHA DESDE]"), 0);
}

}  // namespace
