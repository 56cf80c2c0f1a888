#pragma once
// The parameter text with which the suite's programs hand over the connection and the
// signed-in user: items "@Name=value;" (names without regard to case, first one wins).
#include <QString>

struct LineaParametros {
    QString ParametroAdicional;
    QString Menu;
    QString Servidor;          // without the Oracle "#"
    QString DbName;
    QString Usuario;           // the @Usuario item (database login for Oracle)
    QString UsuarioActual;     // @UsuarioLogeado, else @Usuario
    QString Password;
    bool HayPassword = false;  // the @Password item is present
    QString Caja;              // "1" when the item is absent
    bool Oracle = false;       // the server began with "#"
    bool FaltaCierre = false;  // some item present without its ";"

    static LineaParametros Leer(const QString& texto);
};

// One item: "" (or the absent value) when missing; *sinCierre tells a present item without ";".
QString LeerItemLinea(const QString& texto, const QString& item, const QString& ausente = QString(),
                      bool* sinCierre = nullptr);

// A value put into a parameter text loses ";" and "@" so that it cannot add or shadow items.
QString ValorParaLinea(const QString& valor);

// The three texts that the suite's programs write.
QString LineaAccesoDirecto(const QString& servidor, const QString& dbName, const QString& usuario);
QString LineaLanzador(const QString& servidor, const QString& dbName, const QString& usuario, const QString& clave,
                      const QString& parametroAdicional, const QString& caja);
QString LineaUltimaConexion(const QString& servidor, const QString& dbName, const QString& usuario,
                            const QString& clave);
