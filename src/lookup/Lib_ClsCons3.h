#pragma once
// The lookup engine: composes the SELECT a lookup lists (a given SELECT, the table's mask from
// the masks file, or the table's own columns), shows it in a new list dialog and keeps what the
// user chose for the caller to read.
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

// How the list was left (the answer of an installed handler).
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

class Lib_FrmCons3;

class Lib_ClsCons3 {
public:
    Lib_ClsCons3();

    // ---- Public variables, in their order ----
    Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // stock-class colours ("Stk_Nivel1".. or 0)
    QString MuestraStock;                                // "MostrarStockenConsultas" as stored
    QStringList CmpsDevueltos;                           // further columns of a single choice
    // Single choice: the CmpsDevueltos values of the chosen row; multi-select: the CampoDevuelto
    // value of every ticked row. No collection after a cancelled list.
    std::optional<QList<Variant>> Valores;
    std::optional<QList<Variant>> Cantidades;            // the list dialog's quantities (always empty)
    bool Checks = false;                                 // multi-select; off again after every lookup
    // The chosen row's CampoDevuelto value; the empty text after a cancel or a multi-select.
    Variant ValorDevuelto = Variant(QString());
    QString gConnString;                                 // connection text handed to the list dialog
    QString gRutaMascaraConsultas;                       // full path of the masks file
    bool gUsarMascarasConsultas = false;                 // table lookups consult the masks file
    bool UsaCantidades = false;
    QString CampoDevuelto;                               // the column whose value the chosen row returns

    static constexpr int kLargoRegistroMascara = 1202;

    // Reads the settings (stock colours, stock display, LIKE search). Runs before the first
    // lookup of the instance, on the open main connection; a step that fails is skipped. Leaves
    // CmpsDevueltos and the results as they are.
    void Class_Initialize();

    // Shows the lookup. `sql` is a complete SELECT or a table name. `CmpsDevueltos` (may be
    // null) is emptied afterwards; `CampoBusqueda` and `Where` are written back as the engine
    // rewrites them.
    void ConsultaSearch(const QString& sql, QStringList* CmpsDevueltos, const QString& Clave, QString& CampoBusqueda,
                        QString& Where, const QString& SentenciaOpcional, bool TreeView,
                        const QString& ValoresDefault);
    // The same for callers that read nothing back but the results. Passing the engine's own
    // CmpsDevueltos empties it afterwards.
    void ConsultaSearch(const QString& sql, const QStringList& CmpsDevueltos, const QString& Clave,
                        const QString& CampoBusqueda, const QString& Where, const QString& SentenciaOpcional = {},
                        bool TreeView = false, const QString& ValoresDefault = {});

    // No effect.
    void GrabaConsultaDefault() {}

    // Lists of given options in the list dialog, no statement behind them. Check list: an
    // option's first character is its flag ("1" checked), the rest its text; the checked texts
    // are left in Valores and the result is empty. Menu: the chosen option, empty when none.
    // File: the chosen line of a Windows-1252 text file (CR or CR LF lines), empty when none
    // or when the file is missing (a message tells it).
    QString CheckOpciones(const QString& Titulo, const QStringList& CmpsDevueltos, const QStringList& Opc);
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador = {});

    // The SELECT a table lookup lists (steps 1 to 6 of ConsultaSearch): empty when the mask has
    // too few columns to choose a search column ("Debe configurar..." then shows).
    // Exposed for tests and the benchmark.
    std::optional<QString> ArmarSelect(const QString& sql, QString& CampoBusqueda, QString& Where,
                                       const QString& SentenciaOpcional);
    // The row limit: the number "TopConsArt" begins with, 1000 when it is 0.
    static long LimiteFilas();

    // Who answers in place of the dialog (tests of the callers). With none installed the list
    // dialog shows. nullptr uninstalls.
    using Manejador = std::function<RespuestaConsulta(const PedidoConsulta&)>;
    static void InstalarManejador(Manejador manejador);

    // A hook to see the list dialog once its variables are set, before it loads (tests).
    static void InstalarObservadorDialogo(std::function<void(Lib_FrmCons3&)> observador);

private:
    void Limpieza(QStringList* CmpsDevueltos);
    // Shows the options in a fresh list dialog; returns the dialog's ValorDevuelto as text and,
    // for a check list, takes its Valores.
    QString MostrarOpciones(const QString& Titulo, const QStringList& filas, bool checks);
    bool iniciado_ = false;
    bool consultaLike_ = false;   // "UsaConsultaLike" is "SI"
};

// The program's one lookup engine, made on first use.
Lib_ClsCons3& gConsultas();
