/*
 * Holds the signed-in user's and the workstation's session state as globals, and loads the most
 * used settings into them. CfgMasUsadas forces a configuration preload, then reads each setting
 * inside its own Paso: a read that throws leaves its global at its previous value, and loading
 * goes on. It also reads the user's TA_USUARIOS row and ends with ObtieneDatosEmpresa, which sets
 * the company's IVA condition globals. EnlazarContextoConDatos hands the data layer callbacks over
 * the user globals, and ReiniciarContextoUsuario puts the globals defined here back to their
 * starting values.
 */
#include "startup/ContextoUsuario.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Reloj.h"
#include "platform/ado/Ado.h"
#include "startup/Configuracion.h"

#include <cstdlib>

QString gUsuarioActual;
QString gClaveActual;
bool gEsAdministrador = false;
QString gEstacion;
QString gCajaActual;
QString gUnidadNegocio;
QString gParametroAdicional;
QString gParametroMenu;
QString gCadenaODBC;
double gEstiloBarras = 0;
int32_t gColorFondo = 0;
int32_t gColorLetra = 0;
int16_t gTimeOut = 45;
QString gArchivoAyuda;

bool gMostrarStockenConsultas = false;
QString gTituloClientes;
QString gTituloProveedores;
bool gExigeClaveConsultaLike = false;
QString gCantidadDecimales;
bool gConfidencialidad = false;
QString gUnidadMedidaKG;
int16_t gPeriodo = 0;
bool gRazonSocialPorUneg = false;
bool gBloqueoActivo = false;
bool gUtilizarFechaDia = false;
bool gLoteAutomaticoIng = false;
bool gLoteAutomaticoIngOP = false;
QString gPlantillaBalanza;
QString gDecimalesBalanza;
bool gUsaConsultaLike = false;
bool gUsaMultiplesMonedas = false;
bool gUsaFacturaProforma = false;
bool gUsaCCosto = false;
bool gUsaStkStockUdKg = false;
QString gClasePUsa;
QString gUnidadMedidaM3;
QString gUnidadMedidaBL;
bool gValidaCodigoBarra = false;
bool gModuloOrdenDeTrabajo = false;
bool gVModificaCPrecio = false;
bool gCModificaCPrecio = false;
bool gMaderera = false;
QString gMadTiras, gMadP2, gMadML, gMadM2, gMadHojas, gMadMLP2, gMadM2P2, gMadMLM2;
QString gCuentaCtroDist;
Currency gMaxDto;
Currency gMaxDtoProforma;
bool gPideClaveStockNeg = false;
bool gPideClaveMarkUpBase = false;
bool gPideClaveLimiteCredito = false;
QString gCondIvaEmpresaTexto;
int16_t gCondIvaEmpresa = 0;
QString gTopDefault;

namespace {
// These are exact comparisons without trimming: " SI" is not yes, and the " " that a missing key
// reads as is neither yes nor no.
bool EsSi(const QString& v) { return v.compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0; }
bool EsNo(const QString& v) { return v.compare(QStringLiteral("NO"), Qt::CaseInsensitive) == 0; }
// "false when blank or NO, else true"
bool NoBlancoNiNo(const QString& v) { return !v.trimmed().isEmpty() && !EsNo(v.trimmed()); }
// Every setting read through this helper is in group DATOS, which matches a row of any group.
QString CfgD(const char* clave) { return Cfg(QString::fromLatin1(clave), QStringLiteral("DATOS")); }

// Runs one loading step; a failing step leaves its variable unchanged.
template <class F>
void Paso(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

void ColoresDeFoco() {
    gColorFondo = int32_t(gUtil().ValorNumero(CfgD("CFondo")).RoundToInteger());
    gColorLetra = int32_t(gUtil().ValorNumero(CfgD("CLetra")).RoundToInteger());
    // When both colours read the same, for example both 0 from missing keys, the stored pair is
    // replaced by the default background and a text colour of 0, and this run takes the default
    // background.
    if (gColorFondo == gColorLetra) {
        GrabaCfg(QStringLiteral("CFondo"), Variant(kColorFondoPorDefecto), QString(), false, QStringLiteral("DATOS"));
        GrabaCfg(QStringLiteral("CLetra"), Variant(0), QString(), false, QStringLiteral("DATOS"));
        gColorFondo = kColorFondoPorDefecto;  // the text colour read stays for this run
    }
    // These checks run in order: the cyan value is replaced first, then a background of 0 is
    // replaced by kColorFondoSiNegro.
    if (gColorFondo == kColorCian) gColorFondo = kColorFondoPorDefecto;
    if (gColorFondo == 0) gColorFondo = kColorFondoSiNegro;
}
}  // namespace

void CfgMasUsadas(const QString& carpetaPrograma) {
    // Seeds the C random generator from the current time in milliseconds, truncated to unsigned.
    std::srand(unsigned(Reloj::Ahora().toMSecsSinceEpoch()));
    // The lower-case name reaches the same cache entries, because CfgCacheClave upper-cases the
    // table name.
    gTablaConfig = QStringLiteral("ta_configuracion");
    // The preload is forced, so a sales program reloads the whole table and answers the many reads
    // below from memory; other programs return at once.
    CfgCachePrecargarConfiguracion(true);

    Paso([] { gMostrarStockenConsultas = EsSi(CfgD("MostrarStockenConsultas")); });
    Paso([] { gTituloClientes = CfgD("TituloClientes").trimmed(); });
    Paso([] { gTituloProveedores = CfgD("TituloProveedores").trimmed(); });
    Paso([] { gExigeClaveConsultaLike = EsSi(CfgD("EXIGECLAVECONSULTALIKEARTICULOS")); });
    Paso([] { gCantidadDecimales = CfgD("CantidadDecimales"); });
    Paso([] { gConfidencialidad = EsSi(CfgD("SS_CONFIDENCIALIDAD")); });

    // The user's row.
    bool verProforma = false;
    Paso([&] {
        DB_Dll& db = gDbPrincipal();
        ado::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS with(nolock) WHERE NOMBRE = ") +
                              db.SQLValue(Variant(gUsuarioActual)),
                          rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.State() != ado::adStateOpen) return;
        if (!rs.Eof()) {
            const auto campo = [&](const char* n) {
                // A column missing from the row gives an empty text instead of failing the step.
                const int i = rs.Fields().Indice(QString::fromLatin1(n));
                return i < 0 ? QString() : rs.Valor(i).toString();
            };
            gUnidadNegocio = campo("UNegocio");
            verProforma = Variant(campo("verproforma")).toBool();
            // Commas are removed from the user's price classes, so "1,2" becomes "12".
            gClasePUsa = campo("CLASEPUSA").trimmed().remove(u',');
        }
        db.CierraRecordset(rs);
    });
    // This default is also used when the user's row is missing or the step failed, and
    // ObtieneDatosEmpresa receives it.
    if (gUnidadNegocio.isEmpty()) gUnidadNegocio = QStringLiteral("   1");

    Paso([] { gUnidadMedidaKG = CfgD("UNIDADDEMEDIDA_KG").trimmed(); });
    // A 16-bit integer as the platform makes one: rounded half to even; one past its range fails
    // the step, which is passed over.
    Paso([] { gPeriodo = Conv::CInt(Variant(Conv::Val(CfgD("PERIODO")))); });
    // The value is trimmed first, unlike most keys here, so a padded " SI " counts as yes.
    Paso([] { gRazonSocialPorUneg = EsSi(CfgD("RazonSocialPorUneg").trimmed()); });
    Paso(ColoresDeFoco);
    Paso([] { gBloqueoActivo = EsSi(CfgD("SS_BloqueoActivo")); });
    Paso([] { gUtilizarFechaDia = EsSi(CfgD("UTILIZARFECHADIA")); });
    Paso([] { gLoteAutomaticoIng = EsSi(CfgD("AsignacionAutomaticaDeLoteING")); });
    Paso([] { gLoteAutomaticoIngOP = EsSi(CfgD("AsignacionAutomaticaDeLoteINGOP")); });

    Paso([] { gUsaConsultaLike = EsSi(CfgD("UsaConsultaLike")); });
    Paso([] { gUsaMultiplesMonedas = EsSi(CfgD("UsaMultilesMonedas")); });
    // Uses verProforma from the user-row step above. A failed step or a missing row leaves it
    // false, which keeps proforma invoicing off.
    Paso([&] { gUsaFacturaProforma = EsSi(CfgD("UsaFacturaProforma")) && verProforma; });
    Paso([] { gUsaCCosto = EsSi(CfgD("USACCOSTO")); });
    Paso([] { gUsaStkStockUdKg = EsSi(CfgD("USA_STK_STOCK_UDKG")); });
    Paso([] { gUnidadMedidaM3 = CfgD("UNIDADDEMEDIDA_M3").trimmed(); });
    Paso([] { gUnidadMedidaBL = CfgD("UNIDADDEMEDIDA_BL").trimmed(); });
    Paso([] {
        const QString v = CfgD("VALIDACODIGOBARRA");
        gValidaCodigoBarra = !v.trimmed().isEmpty() && EsSi(v.trimmed());
    });
    // The test is inverted: a missing key reads " ", which trims to empty and is not NO, so the
    // module is on unless the key is set to NO.
    Paso([] { gModuloOrdenDeTrabajo = !EsNo(CfgD("ModuloOrdenDeTrabajo").trimmed()); });
    Paso([] { gVModificaCPrecio = NoBlancoNiNo(CfgD("V_ModificaCPrecio")); });
    Paso([] { gCModificaCPrecio = NoBlancoNiNo(CfgD("C_ModificaCPrecio")); });
    Paso([] { gMaderera = NoBlancoNiNo(CfgD("MADERERA")); });
    Paso([] { gMadTiras = CfgD("MAD_TIRAS").trimmed(); });
    Paso([] { gMadP2 = CfgD("MAD_P2").trimmed(); });
    Paso([] { gMadML = CfgD("MAD_ML").trimmed(); });
    Paso([] { gMadM2 = CfgD("MAD_M2").trimmed(); });
    Paso([] { gMadHojas = CfgD("MAD_HOJAS").trimmed(); });
    Paso([] { gMadMLP2 = CfgD("MAD_ML_P2").trimmed(); });
    Paso([] { gMadM2P2 = CfgD("MAD_M2_P2").trimmed(); });
    Paso([] { gMadMLM2 = CfgD("MAD_ML_M2").trimmed(); });
    Paso([] { gCuentaCtroDist = CfgD("CuentaCtroDist").trimmed(); });
    Paso([] { gMaxDto = gUtil().ValorNumero(CfgD("MaxDto")); });
    Paso([] { gMaxDtoProforma = gUtil().ValorNumero(CfgD("MaxDtoProforma")); });
    Paso([] { gPideClaveStockNeg = NoBlancoNiNo(CfgD("PideClave_StockNeg")); });
    Paso([] { gPideClaveMarkUpBase = NoBlancoNiNo(CfgD("PideClave_MarkUpBase")); });
    Paso([] { gPideClaveLimiteCredito = NoBlancoNiNo(CfgD("PideClave_LimiteCredito")); });
    // The step that follows sets gCondIvaEmpresa again from the company data. This value remains
    // only if that step throws before its last lines.
    Paso([] { gCondIvaEmpresa = Conv::CInt(Variant(Conv::Val(CfgD("CONDIVAEMPRESA")))); });

    Paso([] {
        QString razon, cuit, inicio, iibb, condIva, pdv, domicilio;
        // Called for its effect on gCondIvaEmpresaTexto and gCondIvaEmpresa; the texts it returns
        // are dropped.
        ObtieneDatosEmpresa(gUnidadNegocio, razon, cuit, inicio, iibb, condIva, pdv, domicilio);
    });
    Paso([] {
        gTopDefault = CfgD("Top_Default");
        // A missing key reads as " ", which trims to empty, so it also falls back to 1000.
        if (gTopDefault.trimmed().isEmpty()) gTopDefault = QStringLiteral("1000");
    });
    (void)carpetaPrograma;
}

void ObtieneDatosEmpresa(const QString& unidad, QString& razonSocial, QString& cuit, QString& inicioActividades,
                         QString& ingresosBrutos, QString& condicionIva, QString& puntoDeVenta, QString& domicilio) {
    DB_Dll& db = gDbPrincipal();
    // A blank unit skips the unit view and goes straight to the company-wide keys below.
    if (!unidad.isEmpty()) {
        ado::Recordset rs;
        if (db.ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), gUtil().FormatoCodigo(unidad, 4), QStringLiteral("codigo"),
                             &rs)) {
            razonSocial = rs[QStringLiteral("razon_social")].Value().toString();
            cuit = rs[QStringLiteral("Cuit")].Value().toString();
            // A unit with a CUIT takes its details from per-unit keys, such as
            // INICIO_ACTIVIDADES_UN_ followed by the trimmed unit. Without a CUIT, every field
            // except the point of sale is cleared and then filled from the company-wide keys.
            if (!cuit.isEmpty()) {
                const QString u = unidad.trimmed();
                inicioActividades = Cfg(QStringLiteral("INICIO_ACTIVIDADES_UN_") + u).trimmed();
                ingresosBrutos = Cfg(QStringLiteral("INGRESOS_BRUTOS_UN_") + u).trimmed();
                condicionIva = Cfg(QStringLiteral("CONDICIONIVA_UN_") + u).trimmed();
                domicilio = Cfg(QStringLiteral("DOMICILIO_UN_") + u).trimmed();
            } else {
                razonSocial.clear();
                inicioActividades.clear();
                ingresosBrutos.clear();
                condicionIva.clear();
                domicilio.clear();
            }
            // The point of sale comes only from the unit row and has no company-wide fallback.
            puntoDeVenta = rs[QStringLiteral("PDV")].Value().toString().trimmed();
        }
        if (rs.State() == ado::adStateOpen) rs.Close();
    }
    // Each field that is still empty takes the company-wide key. Razon social, CUIT and IVA
    // condition keep that result untrimmed, so a missing key leaves them as " ".
    if (razonSocial.isEmpty()) razonSocial = Cfg(QStringLiteral("NOMBRE"));
    if (cuit.isEmpty()) cuit = Cfg(QStringLiteral("cuit"));
    if (condicionIva.isEmpty()) condicionIva = Cfg(QStringLiteral("CONDIVAEMPRESA"));
    if (inicioActividades.isEmpty()) inicioActividades = Cfg(QStringLiteral("INICIOACTIVIDADES")).trimmed();
    if (ingresosBrutos.isEmpty()) ingresosBrutos = Cfg(QStringLiteral("NROINGRESOSBRUTOS")).trimmed();
    // The address joins street, a space, number, two spaces, floor, a space and apartment, each
    // read as its own key.
    if (domicilio.isEmpty())
        domicilio = Cfg(QStringLiteral("CALLE")) + u' ' + Cfg(QStringLiteral("NUMERO")) + QStringLiteral("  ") +
                    Cfg(QStringLiteral("PISO")) + u' ' + Cfg(QStringLiteral("Departamento"));
    gCondIvaEmpresaTexto = condicionIva;
    gCondIvaEmpresa = Conv::CInt(Variant(condicionIva));  // not a number: stops here, the caller goes on
    // gCondIvaEmpresa is never left at 0 once this line is reached.
    if (gCondIvaEmpresa == 0) gCondIvaEmpresa = 1;
}

void EnlazarContextoConDatos() {
    ContextoUsuarioDatos c;
    // Each callback reads the global when it is called, not when it is registered, so later
    // changes of user or confidentiality are seen.
    c.UsuarioActual = [] { return gUsuarioActual; };
    c.ClaveActual = [] { return gClaveActual; };
    c.Confidencialidad = [] { return gConfidencialidad; };
    c.PublicarUsuario = [](const QString& usuario, const QString& clave) {
        gUsuarioActual = usuario;
        gClaveActual = clave;
    };
    RegistrarContextoUsuario(std::move(c));
}

void ReiniciarContextoUsuario() {
    // The values match the definitions above, gTimeOut included. gUnidadNegocio goes back to
    // empty, not to the "   1" that CfgMasUsadas gives it.
    gUsuarioActual.clear(); gClaveActual.clear(); gEsAdministrador = false; gEstacion.clear();
    gCajaActual.clear(); gUnidadNegocio.clear(); gParametroAdicional.clear(); gParametroMenu.clear();
    gCadenaODBC.clear(); gEstiloBarras = 0; gColorFondo = 0; gColorLetra = 0; gTimeOut = 45; gArchivoAyuda.clear();
    gMostrarStockenConsultas = false; gTituloClientes.clear(); gTituloProveedores.clear();
    gExigeClaveConsultaLike = false; gCantidadDecimales.clear(); gConfidencialidad = false; gUnidadMedidaKG.clear();
    gPeriodo = 0; gRazonSocialPorUneg = false; gBloqueoActivo = false; gUtilizarFechaDia = false;
    gLoteAutomaticoIng = false; gLoteAutomaticoIngOP = false; gUsaConsultaLike = false; gUsaMultiplesMonedas = false;
    gUsaFacturaProforma = false; gUsaCCosto = false; gUsaStkStockUdKg = false; gClasePUsa.clear();
    gUnidadMedidaM3.clear(); gUnidadMedidaBL.clear(); gValidaCodigoBarra = false; gModuloOrdenDeTrabajo = false;
    gVModificaCPrecio = false; gCModificaCPrecio = false; gMaderera = false;
    for (QString* s : {&gMadTiras, &gMadP2, &gMadML, &gMadM2, &gMadHojas, &gMadMLP2, &gMadM2P2, &gMadMLM2}) s->clear();
    gCuentaCtroDist.clear(); gMaxDto = Currency(); gMaxDtoProforma = Currency(); gPideClaveStockNeg = false;
    gPideClaveMarkUpBase = false; gPideClaveLimiteCredito = false; gCondIvaEmpresaTexto.clear(); gCondIvaEmpresa = 0;
    gTopDefault.clear();
    gPlantillaBalanza.clear(); gDecimalesBalanza.clear();
}
