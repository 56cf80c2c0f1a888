#pragma once
// The parameter text with which the suite's programs hand over the connection and the
// signed-in user: items "@Name=value;" (names without regard to case, first one wins).
#include <QString>
#include <utility>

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

// Where an item's value stands in the text: from the end of its name to its ";" (or to the
// end of the text); {-1, -1} when the item is absent.
std::pair<qsizetype, qsizetype> TramoItemLinea(const QString& texto, const QString& item);

// A value put into the extra parameter loses ";" and "@" so that it cannot add or shadow items.
QString ValorParaLinea(const QString& valor);
// An item's value as the writers put it: in double quotes (a quote inside doubled) when it
// holds ";", "@", "=", a double quote or blanks at an end, so that the reader gets it back whole.
QString ValorCitado(const QString& valor);

// The three texts that the suite's programs write.
QString LineaAccesoDirecto(const QString& servidor, const QString& dbName, const QString& usuario);
QString LineaLanzador(const QString& servidor, const QString& dbName, const QString& usuario, const QString& clave,
                      const QString& parametroAdicional, const QString& caja);
QString LineaUltimaConexion(const QString& servidor, const QString& dbName, const QString& usuario,
                            const QString& clave);
