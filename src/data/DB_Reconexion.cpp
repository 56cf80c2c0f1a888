// Noticing a lost connection, reconnecting silently, asking, and the reconnect dialog.
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "data/frmReconectar.h"

#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "platform/Salida.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>
#include <cstdint>

namespace {
// Compares only the low 32 bits as a signed value. A number held as a large positive long
// therefore matches the same constant as its negative 32-bit form.
bool EsConexionPerdida(long numero) {
    const int32_t n = int32_t(uint32_t(uint64_t(numero)));
    return n == ado::adErrObjectClosed || n == ado::adErrInvalidConnection || n == int32_t(0x80004005);
}
}  // namespace

// Closes gCnn if it is open, ignoring any error from that. Then opens Cnn() with gConnString, or
// with the connection's own string when that is empty, and adds a five-second connect timeout if
// the text sets none. FinDelPrograma passes through; any other failure gives false. gOpenFlag
// always ends equal to the result.
bool DB_Dll::ReintentaConectar() {
    gOpenFlag = false;
    try {
        QString texto = gConnString;
        try {
            if (gCnn && gCnn->State() != ado::adStateClosed) gCnn->Close();
        } catch (...) {
        }
        if (texto.isEmpty()) texto = Cnn().ConnectionString;
        if (texto.isEmpty()) return false;
        if (!texto.contains(QStringLiteral("Connect Timeout="), Qt::CaseInsensitive))
            texto += QStringLiteral(";Connect Timeout=5");
        ado::Connection& c = Cnn();
        c.ConnectionTimeout = 5;
        c.CommandTimeout = 10;
        c.Open(texto);
        gOpenFlag = c.State() == ado::adStateOpen;
        return gOpenFlag;
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        gOpenFlag = false;
        return false;
    }
}

void DB_Dll::PreguntaHastaReconectar() {
    const QString crlf = QStringLiteral("\r\n");
    const QString texto = crlf + crlf + crlf + QStringLiteral("Se perdio la conexion con la base de datos ") +
                          gDbPrincipal().gDBName + crlf + QStringLiteral(" Servidor ") + gDbPrincipal().gServidor +
                          crlf + crlf + QStringLiteral("Elija SI para reintentar conectarse") + crlf +
                          QStringLiteral("Elija NO para cerrar la aplicacion") + crlf + crlf + crlf;
    // No ends the program. Yes tries again, and the question repeats until a reconnection
    // succeeds.
    do {
        if (MsgBox(texto, vbYesNo + vbCritical, QStringLiteral("AVISO AL OPERADOR")) != vbYes) Salida::Terminar(0);
    } while (!ReintentaConectar());
}

// Opens the connection with gConnString only when it is not open. A lost connection is first
// retried silently through EvaluaErrorConexion. After three silent retries, or for any other
// error, the user sees the error and chooses retry or abort; abort returns false.
bool DB_Dll::AsegurarConexion() {
    const QString rutina = QStringLiteral("AsegurarConexion");
    bool abierta = false;
    int silenciosos = 0;  // bounded, like a statement's (see AbrirRecordset)
    PasoConErrores(
        [&] {
            ado::Connection& c = Cnn();
            if (c.State() != ado::adStateOpen) c.Open(gConnString);
            gOpenFlag = c.State() == ado::adStateOpen;
            abierta = gOpenFlag;
        },
        [&](const ado::Error& e) -> int {
            if (silenciosos >= 3) return MostrarErrorUtil(e, rutina) == vbRetry ? vbRetry : vbAbort;
            // 1 means reconnected, so the open is tried again. 2 means the user chose to close the
            // program.
            switch (EvaluaErrorConexion(e.Number, contadorAsegurar_, rutina)) {
            case 1: ++silenciosos; return vbRetry;
            case 2: Salida::Terminar(0);
            default: return MostrarErrorUtil(e, rutina) == vbRetry ? vbRetry : vbAbort;
            }
        });
    return abierta;
}

// Returns 0 for other errors, 1 once reconnected, and 2 when the user declines or the dialog
// fails. Contador carries across calls: starting from 0, the first two lost connections each try
// once, and the third goes straight to the question. Any success resets it to 0.
long DB_Dll::EvaluaErrorConexion(long NumeroError, short& Contador, const QString& Rutina) {
    if (!EsConexionPerdida(NumeroError)) return 0;
    if (Contador < 2) {
        ++Contador;
        if (ReintentaConectar()) {
            Contador = 0;
            return 1;
        }
    }
    // If a question is already on screen it is not asked again, and the error is left to the
    // caller's own dialog.
    if (preguntando_) return 0;
    preguntando_ = true;
    const QString crlf = QStringLiteral("\r\n");
    const int r = MsgBox(QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") + gDbPrincipal().gServidor +
                             QStringLiteral(") ") + crlf + crlf + QStringLiteral("¿Querés que intentemos reconectar (Sí) ") +
                             crlf + QStringLiteral("o cerrar la aplicación (No)?"),
                         vbYesNo + vbCritical, QStringLiteral("Conexión a la base de datos"));
    preguntando_ = false;
    if (r != vbYes) return 2;
    if (ReconectarConDialogo(10, Rutina)) {
        Contador = 0;
        return 1;
    }
    return 2;
}

// Each round makes n attempts half a second apart. The bar fills to i*100/n percent (3 of 10 shows
// 30), and Reintentar is enabled only on the last attempt. Cancel, or an open connection, closes
// the dialog with the result. Reintentar or an exhausted round starts a new round, always of 10.
bool DB_Dll::ReconectarConDialogo(short Intentos, const QString& Rutina) {
    frmReconectar f;
    bool exito = false;
    int n = Intentos;
    for (;;) {
        f.Cancelar = false;
        f.Reintentar = false;
        f.lblMensaje->setText(QStringLiteral("Intentando reconectar con el servidor...") + QStringLiteral("\r\n") + Rutina);
        f.prgIntentos->setValue(0);
        f.update();
        f.show();
        f.update();
        DoEvents();
        for (int i = 1; i <= n; ++i) {
            if (f.Cancelar || f.Reintentar) break;
            f.prgIntentos->setValue(int(std::lround(double(i) * 100.0 / double(n))));
            f.CmdReintentar->setEnabled(i == n);
            DoEvents();
            if (ReintentaConectar()) {
                exito = true;
                break;
            }
            Reloj::Dormir(500);
            DoEvents();
        }
        if (f.Cancelar || gOpenFlag) {
            f.hide();
            return exito;
        }
        f.prgIntentos->setValue(0);
        n = 10;
    }
}
