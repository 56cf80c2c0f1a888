#pragma once
// The lookup engine: the connection its list dialogs query, the lookup masks file (random
// access, 1202-byte records) from which it takes column layouts, and the modal list a field's
// lookup shows, with what the chosen row or rows give back.
#include "platform/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One lookup as ConsultaSearch receives it, with the settings of the engine at the call.
struct PedidoConsulta {
    QString Sql;                // a complete SELECT, listed unchanged, or a table name
    QStringList CmpsDevueltos;  // further columns a single choice returns, in order
    QString Clave;
    QString CampoBusqueda;
    QString Where;              // extra condition, for a table name
    QString SentenciaOpcional;
    bool Arbol = false;
    QString ValoresDefecto;
    bool Checks = false;        // several rows may be ticked
    QString CampoDevuelto;      // the column whose value a row returns
};

// How the list was left.
struct RespuestaConsulta {
    enum class Fin { Cancelada, Elegida, Marcadas };
    Fin Como = Fin::Cancelada;
    // Elegida: the chosen row's CampoDevuelto value.
    Variant Valor;
    // Elegida: the CmpsDevueltos values of the chosen row, in their order.
    // Marcadas: the CampoDevuelto value of every ticked row, in list order.
    QList<Variant> Valores;

    static RespuestaConsulta Cancelada() { return {}; }
    static RespuestaConsulta Elegida(Variant valor, QList<Variant> valores) {
        return {Fin::Elegida, std::move(valor), std::move(valores)};
    }
    static RespuestaConsulta Marcadas(QList<Variant> valores) { return {Fin::Marcadas, Variant(), std::move(valores)}; }
};

class Lib_ClsCons3 {
public:
    QString gConnString;                   // connection text of the list dialogs' queries
    bool gUsarMascarasConsultas = false;   // take column layouts from the masks file
    QString gRutaMascaraConsultas;         // full path of the masks file

    static constexpr int kLargoRegistroMascara = 1202;

    // ---- The next lookup ----
    bool Checks = false;          // multi-select with check boxes; back to false after every lookup
    QString CampoDevuelto;        // the column whose value the chosen row returns
    QStringList CmpsDevueltos;    // further columns of a single choice; emptied after every lookup

    // ---- What the last lookup gave ----
    // The chosen row's CampoDevuelto value; the empty text after a cancelled list and after a
    // multi-select.
    Variant ValorDevuelto = Variant(QString());
    // Single choice: the CmpsDevueltos values of the chosen row; multi-select: the
    // CampoDevuelto value of every ticked row. No collection after a cancelled list.
    std::optional<QList<Variant>> Valores;

    // Shows the modal lookup list. `sql` is a complete SELECT or a table name, for which the
    // list is built from the table with `Where` as an extra condition.
    void ConsultaSearch(const QString& sql, const QStringList& CamposDevueltos, const QString& Clave,
                        const QString& CampoBusqueda, const QString& Where, const QString& SentenciaOpcional = {},
                        bool Arbol = false, const QString& ValoresDefecto = {});

    // Who shows the lists. With none installed every list answers as cancelled. nullptr
    // uninstalls.
    using Manejador = std::function<RespuestaConsulta(const PedidoConsulta&)>;
    static void InstalarManejador(Manejador manejador);
};

// The program's one lookup engine, made on first use.
Lib_ClsCons3& gConsultas();

// Opens the masks file (creating it when missing) and appends the default masks.
void MascarasConsultaPorDefecto();
