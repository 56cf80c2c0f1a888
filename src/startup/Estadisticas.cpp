/*
 * Reconnects the statistics database (gDbStats) on the main connection's server, using the STATS_*
 * settings, and takes the program-wide command time-out from that database's TimeOut setting. Two
 * helpers go with it: one pulls the host out of a server string, and one measures elapsed seconds
 * on a timer that wraps at midnight.
 */
#include "startup/Estadisticas.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Reloj.h"
#include "startup/ContextoUsuario.h"
#include "startup/Configuracion.h"

#include <cmath>

void VerificaConexionVL() {
    // Setting 45 first means every early return leaves a usable time-out.
    gTimeOut = 45;
    DB_Dll& st = gDbStats();
    try {
        // Errors while closing are swallowed, so a broken connection is still reset and reopened.
        if (st.gOpenFlag && st.gCnn && st.Cnn().State() == ado::adStateOpen) st.Cnn().Close();
    } catch (...) {
    }
    st.gOpenFlag = false;
    try {
        st.gProveedor = DB_Dll::pSQLOLEDB();
        st.gServidor = gDbPrincipal().gServidor;
        st.gDBName = Cfg(QStringLiteral("STATS_BASE"));
        st.gUsuario = Cfg(QStringLiteral("STATS_USUARIO")).trimmed();
        st.gUserPassWord = gUtil().Decodificar(Cfg(QStringLiteral("STATS_CLAVE")).trimmed());
        // Without STATS_BASE the connection stays closed and the time-out stays at 45.
        if (st.gDBName.trimmed().isEmpty()) return;
        st.gDBName = st.gDBName.trimmed();
        st.OpenServerADODB(false, ado::adUseClient, QString(), true, false);
        if (st.gOpenFlag && st.Cnn().State() == ado::adStateOpen) {
            try { st.Cnn().SetDefaultDatabase(st.gDBName); } catch (...) {}
            QString aux;
            const QString texto = CfgVL(QStringLiteral("TimeOut"), aux).trimmed();
            // The number the text begins with; one that does not fit 16 bits fails the step and
            // leaves the 45 seconds, as does a negative one.
            const int16_t leido = Conv::CInt(Variant(Conv::Val(texto)));
            if (leido < 0) return;
            gTimeOut = leido;
            // Only a missing, blank or zero key is written as 0: a text the row holds stays.
            const auto numero = Conv::LeerNumero(texto);
            if (gTimeOut == 0 && (texto.isEmpty() || (numero && numero->valor == 0)))
                GrabaCfgVL(QStringLiteral("TimeOut"), Variant(0), QString(), false, QStringLiteral("BaseDeDatos"));
        }
    } catch (...) {
    }
    // A zero from the row, or from a failed read, becomes 45 for the session; this happens after
    // the 0 has been written back.
    if (gTimeOut == 0) gTimeOut = 45;
}

QString ObtieneIP(const QString& Servidor) {
    QString s = Servidor;
    if (const qsizetype k = s.indexOf(u'/'); k >= 0) s = s.mid(k + 1);
    if (const qsizetype k = s.indexOf(u':'); k >= 0) s = s.left(k);
    return s;
}

float SegundosTranscurridos(float Inicio) {
    const float ahora = float(Reloj::Timer());
    // Differences under 0.01 s count as zero. A negative difference gets 86400 added, as if the
    // timer restarted at midnight: a start of 86399.5 and a current reading of 0.5 give 1.0.
    if (std::fabs(ahora - Inicio) < 0.01f) return 0.0f;
    float t = ahora - Inicio;
    if (t < 0) t += 86400.0f;
    return t;
}

void LogPerf(const QString&, float, const QString&) {}
