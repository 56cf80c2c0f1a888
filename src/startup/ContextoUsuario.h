#pragma once
// The user context: who works, where, on which cash box and business unit, with which settings.
// Program-wide values filled once at start; every subsystem reads them here.
#include "platform/Currency.h"

#include <QString>
#include <cstdint>

// ---- Who and where ----
extern QString gUsuarioActual;       // application user
extern QString gClaveActual;         // its password (never logged)
extern bool gEsAdministrador;
extern QString gEstacion;            // workstation key, at most 50 characters
extern QString gCajaActual;          // cash box, "1" by default
extern QString gUnidadNegocio;       // business unit, right-justified to 4 ("   1")
extern QString gParametroAdicional;  // @ParametroAdicional
extern QString gParametroMenu;       // @Menu (kept, read by nothing)
extern QString gCadenaODBC;          // handed to the report runner
extern double gEstiloBarras;         // toolbar style (FlatToolbars)
extern int32_t gColorFondo;          // back colour of the focused field
extern int32_t gColorLetra;          // text colour of the focused field
extern int16_t gTimeOut;             // command time-out in seconds (45 by default)
extern QString gArchivoAyuda;        // the application's help file

// ---- Settings loaded at start (CfgMasUsadas) ----
extern bool gMostrarStockenConsultas;
extern QString gTituloClientes;
extern QString gTituloProveedores;
extern bool gExigeClaveConsultaLike;
extern QString gCantidadDecimales;
extern bool gConfidencialidad;
extern QString gUnidadMedidaKG;
extern int16_t gPeriodo;
extern bool gRazonSocialPorUneg;
extern bool gBloqueoActivo;
extern bool gUtilizarFechaDia;
extern bool gLoteAutomaticoIng;
extern bool gLoteAutomaticoIngOP;
// Weighed-item barcode template and its decimals: no setting fills them, a host may.
extern QString gPlantillaBalanza;
extern QString gDecimalesBalanza;
// Loaded for the suite's shared forms; nothing in this program reads them.
extern bool gUsaConsultaLike;
extern bool gUsaMultiplesMonedas;
extern bool gUsaFacturaProforma;
extern bool gUsaCCosto;
extern bool gUsaStkStockUdKg;
extern QString gClasePUsa;
extern QString gUnidadMedidaM3;
extern QString gUnidadMedidaBL;
extern bool gValidaCodigoBarra;
extern bool gModuloOrdenDeTrabajo;
extern bool gVModificaCPrecio;
extern bool gCModificaCPrecio;
extern bool gMaderera;
extern QString gMadTiras, gMadP2, gMadML, gMadM2, gMadHojas, gMadMLP2, gMadM2P2, gMadMLM2;
extern QString gCuentaCtroDist;
extern Currency gMaxDto;
extern Currency gMaxDtoProforma;
extern bool gPideClaveStockNeg;
extern bool gPideClaveMarkUpBase;
extern bool gPideClaveLimiteCredito;
extern QString gCondIvaEmpresaTexto;
extern int16_t gCondIvaEmpresa;
extern QString gTopDefault;

// Colours of the focused field.
constexpr int32_t kColorFondoPorDefecto = 16774118;  // red 230, green 243, blue 255
constexpr int32_t kColorCian = 16776960;
constexpr int32_t kColorFondoSiNegro = 15072511;     // red 255, green 252, blue 229

// Loads the settings of the configuration table and the user's row into the context.
void CfgMasUsadas(const QString& carpetaPrograma);

// Company data of a business unit, with the company-wide settings as fallbacks.
void ObtieneDatosEmpresa(const QString& unidad, QString& razonSocial, QString& cuit, QString& inicioActividades,
                         QString& ingresosBrutos, QString& condicionIva, QString& puntoDeVenta, QString& domicilio);

// Hands the context to the data layer (user, password, confidentiality; the log-in dialog
// publishes the user through it).
void EnlazarContextoConDatos();

// Tests: everything back to its value at start.
void ReiniciarContextoUsuario();
