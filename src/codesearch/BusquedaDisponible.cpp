// The control's catalogue: whether it serves the table a box's Tag names and, if so, which table
// or view it reads, which columns hold the description and the code, and which condition
// restricts the rows. A fixed, ordered list of rules; nothing of it is configured.
#include "codesearch/BusquedaCodigo.h"

#include "data/ModGlobal.h"
#include "formkit/Controles.h"
#include "formkit/PictureBox.h"
#include "platform/Dialogos.h"
#include "platform/Nombres.h"

#include <QFrame>
#include <QLineEdit>
#include <initializer_list>

namespace {

// Drops a single final S, in either case: "ID" + "Rubros" becomes "IDRubro", and "IDTITULOs"
// becomes "IDTITULO".
QString SinSFinal(QString s) {
    if (s.endsWith(u'S', Qt::CaseInsensitive)) s.chop(1);
    return s;
}

// A value put inside a SQL text literal: its quotes doubled.
QString Literal(QString s) { return s.replace(u'\'', QStringLiteral("''")); }

// The code columns made from a name: "ID" and the part after the prefix, less a final S.
QString ReglaV(const QString& tb) {
    // Three names get fixed columns. Any other name takes what follows "V_TA_", less a final S:
    // "V_TA_Bancos" gives "IDBanco", and "V_TA_Unidad" gives "IDUnidad".
    if (Es(tb, "V_TA_CPRA_VTA")) return QStringLiteral("IDCOND_CPRA_VTA");
    if (Es(tb, "V_TA_TipoArticulo")) return QStringLiteral("IDTIPO");
    if (Es(tb, "V_TA_Cajas")) return QStringLiteral("IDCajas");
    const qsizetype i = tb.indexOf(QLatin1String("V_TA_"), 0, Qt::CaseInsensitive);
    return SinSFinal(QStringLiteral("ID") + tb.mid(i + 5));
}

// Assumes a five-character prefix ("P_TA_" or "P_MA_"). "P_TA_Grupos" gives "IDGrupo" and
// "P_MA_Empresas" gives "IDEmpresa". Only "P_TA_Areas" keeps its S, as "IDAreas".
QString ReglaP(const QString& tb) {
    const QString r = QStringLiteral("ID") + tb.mid(5);
    return Es(tb, "P_TA_Areas") ? r : SinSFinal(r);
}

// Works like ReglaV but after "TA_": "TA_Deposito" gives "IDDeposito" and "TA_Rubros" gives
// "IDRubro".
QString ReglaT(const QString& tb) {
    if (Es(tb, "TA_CPRA_VTA")) return QStringLiteral("IDCOND_CPRA_VTA");
    if (Es(tb, "TA_TipoArticulo")) return QStringLiteral("IDTIPO");
    const qsizetype i = tb.indexOf(QLatin1String("TA_"), 0, Qt::CaseInsensitive);
    return SinSFinal(QStringLiteral("ID") + tb.mid(i + 3));
}

// The tables whose code column comes from ReglaV. They are tested only after the named V_TA_ cases
// above them, so an earlier branch wins for any name listed in both places.
const std::initializer_list<const char*> kGrupoV = {
    "V_TA_ORIGEN", "V_TA_DESTINO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA", "V_TA_MotivoStock",
    "V_TA_Rubros", "V_TA_TipoArticulo", "V_TA_Unidad", "V_TA_Tareas", "V_TA_Tecnicos",
    "V_TA_Deposito", "V_TA_MotivoCpra", "V_TA_MotivoVta", "V_TA_Bancos", "V_TA_Cajas"};
const std::initializer_list<const char*> kGrupoP = {
    "P_TA_EstadoCivil", "P_TA_Parentesco", "P_TA_ESTADOPOSTULANTE", "P_TA_TITULOs", "P_TA_IDIOMAS",
    "P_TA_Areas", "P_TA_EstadoBusqueda", "P_TA_Grupos", "P_TA_MotivoEgreso", "P_TA_ObraSocial",
    "P_TA_ZONARESIDENCIA", "P_MA_Empresas", "P_TA_FormasDePago", "P_TA_CentroMedico",
    "P_TA_Categorizacion", "P_TA_CONOCIMIENTOS", "P_TA_NIVELESTUDIO"};
// The plain TA_ tables whose code column comes from ReglaT. They are matched before the generic
// "TA_" prefix rule, which would give them CODIGO instead.
const std::initializer_list<const char*> kGrupoT = {"TA_Rubros", "TA_TipoArticulo", "TA_MotivoStock",
                                                    "TA_Deposito", "TA_Categoria", "TA_CPRA_VTA"};

// The customers' phones that hold at least six digits and no letter, with the company name,
// and the phones written on the vouchers of the account.
QString TablaTelefonos(const QString& cuenta) {
    // Each nested REPLACE strips one digit, so the length difference counts digits. "011-4555 12"
    // holds 9 digits and passes; "int 123" fails on its letters.
    const QString q = QStringLiteral(
        "TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND "
        "(LEN(TELEFONO) - LEN(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
        "TELEFONO,'0',''),'1',''),'2',''),'3',''),'4',''),'5',''),'6',''),'7',''),'8',''),'9',''))) >= 6");
    // Customers and vouchers are joined by a UNION, which drops repeated rows. The whole text is
    // wrapped as derived table X so that it can stand in Tabla where a table name goes. The
    // account is trimmed and its quotes doubled.
    return QStringLiteral("(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) "
                          "AS TELEFONO FROM VT_CLIENTES WHERE ") +
           q +
           QStringLiteral(" UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, (TELEFONO + ISNULL(' - ' + "
                          "NULLIF(LTRIM(RTRIM(NOMBRE)), ''), '')) AS TELEFONO FROM V_MV_CPTE WHERE CUENTA = '") +
           Literal(cuenta.trimmed()) + QStringLiteral("' AND ") + q + QStringLiteral(") AS X");
}

// The error handler for every PasoConErrores step in this file: it answers each error with
// vbIgnore, so the next step still runs.
int Seguir(const ado::Error&) { return vbIgnore; }

}  // namespace

// The Tag is written to the search box before anything else, so it is recorded even when every
// search is disabled and the call returns false at once.
bool BusquedaCodigo::BusquedaDisponible(QString TB) {
    SetTag(TxtBusqueda, TB);
    if (DeshabilitarBCTodos) return false;
    // The calendar is hidden for every table; only the FECHA branch shows it again through
    // CargarCalendario.
    Calendar->hide();
    // The default table is the trimmed Tag. The branches below replace it where the table or view
    // to read differs from the name.
    Tabla = TB.trimmed();
    bool resultado = true;

    auto columnas = [this](const char* descripcion, const QString& cod) {
        CampoDescripcion = QLatin1String(descripcion);
        CampoCodigo = cod;
    };
    // The first six characters, used by the MA_ families and the "[MA_CA" and "MV_PRO" cases.
    const QString seis = TB.left(6);
    // First pass, on the name as the Tag holds it.
    if (Es(TB, "vt_clientes") || Es(TB, "vt_proveedores")) {
        columnas("Razon_Social", QStringLiteral("Codigo"));
    } else if (Es(TB, "VT_CLIENTES_TEL")) {
        columnas("TELEFONO", QStringLiteral("CODIGO"));
        Tabla = TablaTelefonos(Cuenta);
    } else if (EsUno(TB, {"V_TA_Cpte", "TA_COMPROBANTES"})) {
        columnas("Descripcion", QStringLiteral("Codigo"));
        Tabla = QStringLiteral("VT_TA_Cpte");
    } else if (Es(TB, "V_TA_PERCEPCION")) {
        columnas("DESCRIPCION", QStringLiteral("IDPERCEPCION"));
    } else if (Es(TB, "V_TA_RETENCIONES")) {
        columnas("DESCRIPCION", QStringLiteral("IDRETENCION"));
    } else if (Es(TB, "V_TA_UNIDADNEGOCIO")) {
        columnas("DESCRIPCION", QStringLiteral("CODIGO"));
    } else if (Es(TB, "V_ta_PoliticaPrecios")) {
        columnas("Descripcion", QStringLiteral("codigo"));
    } else if (Es(TB, "V_TA_CATEGORIAARTICULO")) {
        columnas("DESCRIPCION", QStringLiteral("idcategoria"));
    } else if (EsUno(TB, kGrupoV)) {
        columnas(Es(TB, "V_TA_Tecnicos") ? "NOMBRE" : "DESCRIPCION", ReglaV(TB));
    } else if (EsUno(TB, kGrupoP)) {
        columnas(Es(TB, "P_MA_Empresas") ? "NombreEmpresa" : "Descripcion", ReglaP(TB));
    } else if (Es(TB, "P_SINDICATOS")) {
        columnas("Descripcion", QStringLiteral("IdSindicato"));
    } else if (Es(TB, "P_TA_Funciones")) {
        columnas("DESCRIPCION", QStringLiteral("ID") + TB.mid(5));
    } else if (EsUno(TB, kGrupoT)) {
        columnas("DESCRIPCION", ReglaT(TB));
    } else if (Es(TB, "P_MA_Clientes")) {
        columnas("RAZON_SOCIAL", QStringLiteral("IDCLIENTE"));
    } else if (Es(TB, "TA_Cpte")) {
        columnas("DESCRIPCION", QStringLiteral("CODIGO"));
    } else if (Es(TB, "V_MA_MANTENIMIENTOS")) {
        columnas("DESCRIPCION", QStringLiteral("CODIGO"));
    } else if (Es(TB, "V_TA_VENDEDORES")) {
        columnas("NOMBRE", QStringLiteral("idvendedor"));
    } else if (Es(TB, "V_MA_ARTICULOS")) {
        // "ID" + "ARTICULOS" less its S gives "IDARTICULO". When article search is disabled, the
        // call returns here, after the columns are set but before the second pass and the
        // connection.
        columnas("DESCRIPCION", SinSFinal(QStringLiteral("ID") + TB.mid(5)));
        if (DeshabilitarBCArticulos) return false;
    } else if (Es(TB, "V_MV_COTIZAR")) {
        columnas("COT_OBSERVACIONES", QStringLiteral("IDARTICULO"));
    } else if (Es(TB, "MA_ARTICULOS")) {
        // Also gives "IDARTICULO", from "ARTICULOS". This name must be tested before the generic
        // MA_ branch, which would otherwise give Descripcion and Codigo.
        columnas("DESCRIPCION", SinSFinal(QStringLiteral("ID") + TB.mid(3)));
    } else if (Es(TB, "MA_MODELOS")) {
        columnas("NOMBRE", QStringLiteral("NOMBRE"));
    } else if (Es(TB, "MA_CHOFERES")) {
        columnas("APELLIDO", QStringLiteral("CODIGO"));
    } else if (Es(TB, "MA_DESTINATARIOS")) {
        columnas("NOMBRE", QStringLiteral("CODIGO"));
    } else if (Es(TB, "MA_VEHICULOS")) {
        columnas("PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO", QStringLiteral("PATENTE"));
    } else if (Es(TB, "MV_EJERCICIOS")) {
        columnas("DESCRIPCION", QStringLiteral("PERIODO"));
    } else if (Es(TB, "TA_USUARIOS")) {
        columnas("NOMBRE", QStringLiteral("NOMBRE"));
    } else if (Es(TB.left(3), "TA_") || Es(TB.mid(4, 3), "TA_")) {
        columnas("DESCRIPCION", QStringLiteral("CODIGO"));
        if (Empieza(TB, "FIS_")) {
            Tabla = TB.mid(4);
            if (Es(Tabla, "TA_COMPROBANTES_1")) Tabla = QStringLiteral("TA_COMPROBANTES");
        }
    } else if (Es(TB.left(3), "MA_")) {
        // These families hold companies or people, so the description is Razon_Social; for example
        // "MA_PROVEEDORES" starts with "MA_PRO".
        const bool razon = EsUno(seis, {"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE", "MA_CLI"});
        columnas(razon ? "Razon_Social" : "Descripcion", QStringLiteral("Codigo"));
    } else if (Es(TB.left(3), "[MA")) {
        if (Es(seis, "[MA_CA")) columnas("nombre", QStringLiteral("Codigo"));
    } else if (Es(TB.left(3), "MV_")) {
        if (Es(seis, "MV_PRO")) columnas("ASUNTO", QStringLiteral("ID"));
    } else if (EsUno(TB, {"SERIE", "MPAGO"})) {
        columnas("Descripcion", QStringLiteral("CodigoOpcional"));
        Tabla = QStringLiteral("VT_MP_PAGOS");
    } else if (Es(TB, "TC")) {
        columnas("DESCRIPCION", QStringLiteral("CODIGO"));
        Tabla = QStringLiteral("TA_COMPROBANTES");
    } else if (Es(TB, "V_TA_MOTIVOS")) {
        columnas("DESCRIPCION", QStringLiteral("CODIGO"));
        Tabla = TB;
    } else if (Es(TB, "FECHA")) {
        // Date fields get the calendar in place of columns. The result stays true, so the caller
        // opens the control.
        PasoConErrores([this] { CargarCalendario(); }, Seguir);
    } else {
        // An unknown name is refused here, but the second pass can still accept it (see
        // V_TA_FAMILIAS and the MA_CUENTAS aliases).
        resultado = false;
    }

    // Second pass, on the table the first one left.
    FiltroBusqueda.clear();
    // Cleared first so that the condition of the previous table does not carry over. The
    // MA_CUENTAS aliases already got Descripcion and Codigo from the MA_ prefix rule; here they
    // map to MA_CUENTAS with their own row condition.
    if (Es(Tabla, "MA_CUENTAS_TESOFONDO")) {
        FiltroBusqueda = QStringLiteral("and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND TESOFONDO = 1");
        Tabla = QStringLiteral("MA_CUENTAS");
        resultado = true;
    } else if (EsUno(Tabla, {"MA_CUENTAS_BANCARIAS", "MA_CUENTAS_CHEQUERAS"})) {
        // The bank accounts of a bank movement: current accounts, or those that issue cheques.
        FiltroBusqueda = QStringLiteral(" and TipoVista = N'bc' AND MedioDePago = '") +
                         (Es(Tabla, "MA_CUENTAS_CHEQUERAS") ? QStringLiteral("CH") : QStringLiteral("DB")) +
                         QStringLiteral("' ");
        Tabla = QStringLiteral("MA_CUENTAS");
        resultado = true;
    } else if (Es(Tabla, "MA_CUENTAS")) {
        FiltroBusqueda = QStringLiteral(" and Dada_De_Baja = 0 ");
        resultado = true;
    } else if (Es(Tabla, "MA_CUENTAS/SOLOIMPUTABLES")) {
        FiltroBusqueda = QStringLiteral(
            " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO = "
            "'RI' OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ");
        Tabla = QStringLiteral("MA_CUENTAS");
        resultado = true;
    } else if (EsUno(Tabla, {"VT_PROVEEDORES", "VT_CLIENTES"})) {
        // Only inactive rows are filtered here. CondicionVendedor may then append a salesman
        // condition; if it fails, the search keeps just this one.
        FiltroBusqueda = QStringLiteral("and Dada_De_Baja = 0");
        PasoConErrores([this] { CondicionVendedor(); }, Seguir);
    } else if (EsUno(Tabla, {"V_MA_ARTICULOS", "VT_MA_ARTICULOS"})) {
        FiltroBusqueda = QStringLiteral("and SUSPENDIDO = 0");
        resultado = true;
    } else if (Es(Tabla, "MA_CONTACTOS")) {
        // Replaces the Razon_Social and Codigo that the MA_ prefix rule gave "MA_CON" names in the
        // first pass.
        columnas("Nombre_y_Apellido", QStringLiteral("IdContacto"));
        resultado = true;
    } else if (Es(Tabla, "V_TA_FAMILIAS")) {
        columnas("DESCRIPCION", QStringLiteral("IDFAMILIA"));
        Tabla = TB;
        resultado = true;
    }

    // The connection is opened once per control and reused by later calls, even when no table was
    // accepted.
    if (!ConexionAbierta) AbrirConexion();
    // The quick-add picture depends on the table just chosen, so it is recomputed on every call.
    PasoConErrores([this] { imgMas->setVisible(AltaDisponible()); }, Seguir);
    TxtBusqueda->setMaxLength(50);
    // The pending search text is shown trimmed only when a table is set and there is text to show.
    if (!Tabla.isEmpty() && !Buscar.isEmpty()) PasoConErrores([this] { TxtBusqueda->setText(Buscar.trimmed()); }, Seguir);
    return resultado;
}

// Reads the salesman tied to the application user. It leaves FiltroBusqueda unchanged when the
// user name is blank, no connection can be opened, no user row exists, or its IdVendedor is empty.
void BusquedaCodigo::CondicionVendedor() {
    // Made on first use and kept for later calls.
    if (!UtilBusqueda) UtilBusqueda = std::make_unique<Q2Util>();
    const QString usuario = UtilBusqueda->LeerCampo(Variant(Usuario)).toString();
    if (usuario.trimmed().isEmpty()) return;
    if (!ConexionAbierta) AbrirConexion();
    if (!ConexionBusqueda) return;
    ado::Recordset rs;
    // The user's name is compared trimmed on both sides, with quotes in it doubled.
    rs.Open(QStringLiteral("select IdVendedor from ta_USUARIOS where LTRIM(RTRIM(NOMBRE)) = '") + Literal(usuario) +
                u'\'',
            *ConexionBusqueda, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Only the first matching row is read.
    if (rs.Eof()) return;
    const QString vendedor = FieldVal(rs[QStringLiteral("IdVendedor")]).toString();
    if (vendedor.isEmpty()) return;
    // Appended after the inactive-row condition: salesman "07" gives "and Dada_De_Baja = 0 and
    // IDVENDEDOR = '07'".
    FiltroBusqueda += QStringLiteral(" and IDVENDEDOR = '") + Literal(vendedor) + u'\'';
}
