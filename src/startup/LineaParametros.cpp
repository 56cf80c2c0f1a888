#include "startup/LineaParametros.h"

namespace {
const QString kAdicional = QStringLiteral("@ParametroAdicional");
}

QString LeerItemLinea(const QString& texto, const QString& item, const QString& ausente, bool* sinCierre) {
    if (sinCierre) *sinCierre = false;
    const qsizetype pos = texto.indexOf(item, 0, Qt::CaseInsensitive);
    if (pos < 0) return ausente;
    const qsizetype inicio = pos + item.size();
    const qsizetype fin = texto.indexOf(u';', pos);
    QString bruto;
    if (fin < 0) {
        if (sinCierre) *sinCierre = true;
        // Only the extra parameter keeps a value without its ";": the next 19 characters.
        if (item.compare(kAdicional, Qt::CaseInsensitive) != 0) return QString();
        bruto = texto.mid(inicio, kAdicional.size());
    } else {
        bruto = texto.mid(inicio, fin - inicio);
    }
    bruto.remove(u'=');
    return bruto.trimmed();
}

LineaParametros LineaParametros::Leer(const QString& texto) {
    LineaParametros p;
    bool sin = false;
    auto leer = [&](const char* nombre, const QString& ausente = QString()) {
        QString v = LeerItemLinea(texto, QString::fromLatin1(nombre), ausente, &sin);
        p.FaltaCierre = p.FaltaCierre || sin;
        return v;
    };
    p.ParametroAdicional = leer("@ParametroAdicional");
    p.Menu = leer("@Menu");
    p.Servidor = leer("@Server");
    p.DbName = leer("@DbName");
    p.Usuario = leer("@Usuario");
    const bool hayLogeado = texto.contains(QStringLiteral("@UsuarioLogeado"), Qt::CaseInsensitive);
    p.UsuarioActual = hayLogeado ? leer("@UsuarioLogeado") : p.Usuario;
    p.HayPassword = texto.contains(QStringLiteral("@Password"), Qt::CaseInsensitive);
    p.Password = leer("@Password");
    p.Caja = leer("@Caja", QStringLiteral("1"));
    if (p.UsuarioActual.trimmed().isEmpty()) p.UsuarioActual = p.Usuario.trimmed();
    const QString srv = p.Servidor.trimmed();
    if (!srv.isEmpty() && srv.startsWith(u'#')) {
        p.Oracle = true;
        p.Servidor = srv.mid(1);
    }
    return p;
}

QString ValorParaLinea(const QString& valor) {
    QString v = valor;
    v.remove(u';');
    v.remove(u'@');
    return v;
}

QString LineaAccesoDirecto(const QString& servidor, const QString& dbName, const QString& usuario) {
    return QStringLiteral(" ; @server=") + ValorParaLinea(servidor) + QStringLiteral("; @dbname=") +
           ValorParaLinea(dbName) + QStringLiteral("; @usuario=") + ValorParaLinea(usuario) +
           QStringLiteral("; @Password=; @ParametroAdicional=; quim@ ; @UsuarioLogeado = ; @Caja=;");
}

QString LineaLanzador(const QString& servidor, const QString& dbName, const QString& usuario, const QString& clave,
                      const QString& parametroAdicional, const QString& caja) {
    return QStringLiteral(" ; @server=") + ValorParaLinea(servidor) + QStringLiteral("; @dbname=") +
           ValorParaLinea(dbName) + QStringLiteral("; @usuario=") + ValorParaLinea(usuario) +
           QStringLiteral("; @Password=") + ValorParaLinea(clave) + QStringLiteral("; @ParametroAdicional=") +
           ValorParaLinea(parametroAdicional) + QStringLiteral("; quim@ ; @UsuarioLogeado = ") +
           ValorParaLinea(usuario) + QStringLiteral("; @Caja=") + ValorParaLinea(caja) + QStringLiteral(";");
}

QString LineaUltimaConexion(const QString& servidor, const QString& dbName, const QString& usuario,
                            const QString& clave) {
    auto v = [](QString s) { return ValorParaLinea(s.remove(u'|')); };
    return QStringLiteral("@server=") + v(servidor) + QStringLiteral("; @dbname= ") + v(dbName) +
           QStringLiteral("; @usuario= ") + v(usuario) + QStringLiteral("; @Password= ") + v(clave) +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;quim@");
}
