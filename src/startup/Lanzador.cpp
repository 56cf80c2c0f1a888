#include "startup/Lanzador.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Sistema.h"
#include "support/Q2Util.h"
#include "platform/Dialogos.h"
#include "platform/Sistema.h"
#include "startup/ContextoUsuario.h"
#include "startup/Dornix.h"
#include "startup/LineaParametros.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// A command text as program and arguments (quotes group words), the program taken from
// `carpeta`; the tail goes as one argument.
bool IniciarComando(const QString& carpeta, const QString& comando, const QString& cola) {
    QStringList partes = Procesos::PartirComando(comando);
    if (partes.isEmpty()) return false;
    QString programa = carpeta + partes.takeFirst();
    programa.replace(u'\\', u'/');
    partes << cola;
    return Procesos::Iniciar(programa, partes);
}

bool EmpiezaCon(const QString& s, const QString& prefijo) { return s.startsWith(prefijo, Qt::CaseInsensitive); }
bool EsEdge(const QString& s) {
    return s.compare(QStringLiteral("msedge"), Qt::CaseInsensitive) == 0 || EmpiezaCon(s, QStringLiteral("msedge "));
}

// Starting a program failed: the shared error dialog decides (4 again, 5 go on).
[[noreturn]] void NoSeInicio(const QString& programa) {
    throw ado::AdoError(ErrorDelPrograma(53, QStringLiteral("No se encontro el archivo: ") + programa));
}

const QString kPrefijoWeb = QStringLiteral("http://localhost:5055/");
}  // namespace

QString ColaMenuExes(const QString& parametroAdicional) {
    const DB_Dll& db = gDbPrincipal();
    return LineaLanzador(db.gServidor, db.gDBName, gUsuarioActual, gClaveActual, parametroAdicional, gCajaActual);
}

void MenuExes(const QString& comando, QString& parametroAdicional, int32_t& resultado) {
    const auto dialogo = [](const ado::Error& e) { return int(InformarError(e, 18, QStringLiteral("MenuExes"))); };
    const auto paso = [&](const std::function<void()>& f) { return PasoConErrores(f, dialogo); };

    const qsizetype blanco = parametroAdicional.indexOf(u' ');
    if (blanco >= 0) parametroAdicional = parametroAdicional.mid(blanco + 1);
    const QString cola = ColaMenuExes(parametroAdicional);

    QString texto = comando.trimmed();
    if (EmpiezaCon(texto, QStringLiteral("shell:"))) texto = texto.mid(6).trimmed();

    if (EsEdge(texto)) {
        if (OpenDornixLink(texto, true) || AbrirEdge(texto)) {
            resultado = 1;
            return;
        }
        MsgBox(QStringLiteral("No se pudo abrir Microsoft Edge.") + kCrLf + texto, vbCritical,
               QStringLiteral("Atencion"));
        resultado = 0;
        return;
    }

    bool seguir = true;
    // A program given by its path: a Windows path holds "\\", a path of this system begins with "/".
    if (texto.contains(u'\\') || texto.startsWith(u'/')) {
        seguir = paso([&] {
            if (!IniciarComando(QString(), texto, cola)) NoSeInicio(texto);
            resultado = 1;
        });
    } else {
        const QString carpeta = gUtil().ConBarraFinal(Sistema::CarpetaPrograma());
        if (comando.contains(kPrefijoWeb, Qt::CaseInsensitive)) {
            seguir = paso([&] {
                QString url = comando;
                url.remove(QStringLiteral("shell:"), Qt::CaseInsensitive);
                QString servidor = gDbPrincipal().gServidor;
                servidor = servidor.section(u'/', 0, 0).section(u'\\', 0, 0);  // drops an instance name
                url.replace(QStringLiteral("localhost"), servidor, Qt::CaseInsensitive);
                AbrirURL(url);
                resultado = 1;
            });
        } else {
            // The program in this program's folder, named by the text without its "shell:" prefix.
            seguir = paso([&] {
                if (!IniciarComando(carpeta, texto, cola)) NoSeInicio(carpeta + texto);
                resultado = 1;
            });
        }
    }
    if (!seguir) return;
    if (resultado == 0)
        MsgBox(QStringLiteral("Opcion no Implementada!") + kCrLf + QStringLiteral("Comuniquese con su proveedor de sistemas"),
               vbCritical, QStringLiteral("Atencion"));
}

bool AbrirEdge(const QString& comando) {
    const QString t = comando.trimmed();
    QStringList argumentos;
    if (EmpiezaCon(t, QStringLiteral("msedge "))) argumentos = Procesos::PartirComando(t.mid(7).trimmed());
    const QString programa = RutaEdge();
    if (programa.isEmpty()) return false;
    return Procesos::Iniciar(programa, argumentos);
}

void AbrirURL(const QString& url) {
    const QString t = url.trimmed();
    const QString titulo = Sistema::NombreEjecutable();
    if (t.isEmpty()) {
        MsgBox(QStringLiteral("URL vacia"), vbExclamation, titulo);
        return;
    }
    // The system's opener tells that it failed, not why: the message gives no code of its own.
    if (!gSistema().AbrirConShell(nullptr, QStringLiteral("open"), t))
        MsgBox(QStringLiteral("No se pudo abrir la URL: ") + t, vbCritical, titulo);
}

void AbrirDocumento(const QString& ruta, bool minimizado) {
    // The platform's opener takes the path as one argument: no quoting is needed for blanks.
    QString t = ruta.trimmed();
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) t = t.mid(1, t.size() - 2);
    gSistema().AbrirConShell(nullptr, QString(), t, QString(), QString(), minimizado ? 7 : 1);
}
