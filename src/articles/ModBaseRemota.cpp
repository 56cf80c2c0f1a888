#include "articles/ModBaseRemota.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "startup/Configuracion.h"
#include "startup/Estadisticas.h"
#include "startup/IniEstacion.h"
#include "startup/Utilidades.h"
#include "support/Q2Util.h"

#include <functional>

QString OcultarSecretos(QString texto, const DB_Dll& db) {
    for (const QString& secreto : {db.gConnString, db.gUserPassWord})
        if (!secreto.trimmed().isEmpty()) texto.replace(secreto, QStringLiteral("****"));
    return texto;
}

ado::Error OcultarSecretos(ado::Error error, const DB_Dll& db) {
    error.Description = OcultarSecretos(error.Description, db);
    return error;
}

namespace {

const QString kRutina = QStringLiteral("Conexion Base Remota");

// The error model of the routine: closing what is already closed (3704) is passed over; any other
// error asks Retry or Cancel, and Cancel ends the call with False.
class Pasos {
public:
    bool operator()(const std::function<void()>& paso) {
        if (salir_) return false;
        if (!PasoConErrores(paso, [](const ado::Error& e) {
                if (e.Number == ado::adErrObjectClosed) return int(vbIgnore);
                return int(InformarError(OcultarSecretos(e, gDbRemota()), vbRetryCancel, kRutina));
            }))
            salir_ = true;
        return !salir_;
    }
    bool Salir() const { return salir_; }

private:
    bool salir_ = false;
};

// Sets the connection fields and tries once, silently; on success the database becomes the
// default one and commands may take six minutes.
bool Abrir(Pasos& paso, const QString& servidor, const QString& base, const QString& usuario, const QString& clave) {
    DB_Dll& r = gDbRemota();
    bool abierta = false;
    paso([&] {
        r.gProveedor = gDbPrincipal().pSQLOLEDB();
        r.gServidor = ObtieneIP(servidor.trimmed());
        r.gDBName = base.trimmed();
        r.gUsuario = usuario.trimmed();
        r.gUserPassWord = clave.trimmed();
    });
    // Pending events run before the attempt, but no user input: no second command may start here.
    paso([] {
        RetenerEntrada retener;
        DoEvents();
    });
    paso([&] {
        r.OpenServerADODB(false, ado::adUseClient, QString(), true, false);
        abierta = r.gOpenFlag;
    });
    if (!abierta || paso.Salir()) return false;
    paso([&] { r.Cnn().SetDefaultDatabase(r.gDBName); });
    paso([&] { r.Cnn().CommandTimeout = 360; });
    return !paso.Salir();
}

// The point of sale's V_TA_TPV row, its code in the stored form.
QString CondicionTerminal(const QString& codigo) {
    return QStringLiteral(" WHERE CODIGO = ") + gDbPrincipal().SQLValue(Variant(gUtil().FormatoCodigo(codigo)));
}

bool ConectaTerminal(Pasos& paso, const QString& servidor, const QString& base, const QString& usuario,
                     const QString& clave, const QString& codigo) {
    if (Abrir(paso, servidor, base, usuario, clave)) {
        if (!codigo.isEmpty())
            gDbPrincipal().EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1") +
                                              CondicionTerminal(codigo));
        return true;
    }
    if (paso.Salir() || codigo.isEmpty()) return false;
    // This program maintains none of the data a terminal may have pending, so only the attempt
    // itself is recorded.
    gDbPrincipal().EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = ") +
                                      DB_Dll::adodate(FechaServidor()) + CondicionTerminal(codigo));
    return false;
}

// The statistics server: the first set of keys, then the fallback set. Blank keys are completed
// from the installation defaults and written back, except the password, which stays out of the
// configuration table.
bool ConectaEstadisticas(Pasos& paso) {
    const IniEstacion::InstalacionEstadisticas inst = IniEstacion::LeerInstalacionEstadisticas();
    auto grabar = [](const QString& clave, const QString& valor) {
        GrabaCfgVL(clave, Variant(valor), QString(), false, QStringLiteral("DATOS"), true);
    };
    for (int conjunto = 0; conjunto < 2; ++conjunto) {
        const QString sufijo = conjunto == 0 ? QString() : QStringLiteral("1");
        const QString kServidor = QStringLiteral("grServer") + sufijo, kBase = QStringLiteral("grdbname") + sufijo,
                      kUsuario = QStringLiteral("gruser") + sufijo;
        QString servidor, base, usuario, clave;
        paso([&] {
            QString aux;
            servidor = CfgVL(kServidor, aux);
            base = CfgVL(kBase, aux);
            usuario = CfgVL(kUsuario, aux);
            clave = gUtil().Decodificar(CfgVL(QStringLiteral("grpass") + sufijo, aux).trimmed());
        });
        if (paso.Salir()) return false;
        if (conjunto == 0 && !inst.Servidor.isEmpty() &&
            inst.ServidoresRetirados.contains(servidor.trimmed(), Qt::CaseInsensitive)) {
            servidor = inst.Servidor;
            grabar(kServidor, servidor);
        }
        auto completar = [&](QString& valor, const QString& defecto, const QString& clave) {
            if (!valor.trimmed().isEmpty() || defecto.isEmpty()) return;
            valor = defecto;
            if (!clave.isEmpty()) grabar(clave, defecto);
        };
        completar(servidor, conjunto == 0 ? inst.Servidor : inst.ServidorAlternativo, kServidor);
        completar(base, inst.Base, kBase);
        completar(usuario, inst.Usuario, kUsuario);
        completar(clave, gUtil().Decodificar(inst.Clave), QString());
        // A set without a server or a database cannot be tried.
        if (servidor.trimmed().isEmpty() || base.trimmed().isEmpty()) continue;
        if (Abrir(paso, servidor, base, usuario, clave)) return true;
        if (paso.Salir()) return false;
    }
    return false;
}

}  // namespace

bool ConectaBaseRemota(const QString& Servidor, const QString& Base, const QString& Usuario, const QString& Password,
                       const QString& Codigo, const QString& Puerto, bool) {
    if (gUtil().LeerCampo(Variant(Puerto)).toString().trimmed() == u"3306") return false;
    Pasos paso;
    DB_Dll& r = gDbRemota();
    paso([&] {
        if (!r.gOpenFlag) return;
        r.gOpenFlag = false;
        r.Cnn().Close();
    });
    if (paso.Salir()) return false;
    if (!Servidor.isEmpty()) return ConectaTerminal(paso, Servidor, Base, Usuario, Password, Codigo);
    return ConectaEstadisticas(paso);
}
