#pragma once
// Quimbra2's report list (`Q2ReportManager`, object gListaReportes()) and report runner
// (`Q2ReportRunner`, object gReporte()), and the registry of the reports they know.
// A report is a function that reads its rows (the program registers them at start-up, so this
// library does not depend on the screens that own them); the runner lays the rows out on pages
// and sends them to the default printer or to a PDF file in the report folder.
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// Number of the errors raised by the runner, the list and the selection formulas
// (the first number the platform leaves free for a library's own errors).
constexpr long kErrorReporte = -2147221504 + 513;

// One request of a report, as the callers make it. `Conexion` may carry a password: it is
// never shown, written to a file or put into an error text.
struct SolicitudReporte {
    QString Reporte;            // report name ("Asientos"), or the table of the list
    QStringList Parametros;     // values of the report's parameters
    QString FormulaSeleccion;   // "{TABLE.FIELD} = literal AND ..."; empty: every row
    QString Conexion;           // connection text (ODBC or ADO)
    QStringList Formulas;       // "NAME = 'value'"
    std::array<Variant, 3> Opcionales;  // arguments the callers leave out (Empty)
    std::array<QString, 3> Textos;      // texts the callers leave empty
    QString Titulo;
    int Modo = 0;

    // The value of a formula "NAME = 'value'" (name compared without regard to case, the
    // value without its outer quotes); `hay` tells whether the formula was given.
    QString Formula(const QString& nombre, bool* hay = nullptr) const;
};

// What a report prints: a heading and sections of rows under the same columns.
struct ColumnaReporte {
    QString Titulo;
    int Ancho = 1;          // share of the page's width
    bool Derecha = false;   // amounts are aligned right
};
struct SeccionReporte {
    QStringList Encabezado;              // lines above the rows
    std::vector<QStringList> Filas;      // one text a column
    QStringList Totales;                 // the totals row; empty: none
};
struct DatosReporte {
    QString Titulo;                      // first line of every page (the company)
    QString Subtitulo;                   // the report's own title
    std::vector<ColumnaReporte> Columnas;
    std::vector<SeccionReporte> Secciones;
};

// ---- The registry of reports ----
struct DefinicionReporte {
    QString Nombre;   // as the callers name it
    QString Tabla;    // the table whose report list shows it
    // Reads the rows of a request; raises on an error (a refused selection formula, a failed query).
    std::function<DatosReporte(const SolicitudReporte&)> Datos;
};
// Registers a report; one with the same name (compared without regard to case) is replaced.
void RegistrarReporte(DefinicionReporte definicion);
// nullptr when no report has that name.
const DefinicionReporte* BuscarReporte(const QString& nombre);
// Names of the reports of a table, in the order they were registered.
QStringList ReportesDeTabla(const QString& tabla);
// Tests: forget every report.
void ReiniciarReportes();

class Q2ReportManager {
public:
    Q2ReportManager() = default;
    Q2ReportManager(const Q2ReportManager&) = delete;
    Q2ReportManager& operator=(const Q2ReportManager&) = delete;

    // Shows the list of the reports registered for a table in a modal window with the title
    // given; the report chosen runs with no selection formula (its errors reach the caller).
    // A table with no report: "No hay reportes definidos para <table>." (information icon).
    void MostrarReporte(const QString& forma, const QString& conexion, const QString& titulo);

    const SolicitudReporte& UltimaSolicitud() const { return ultima_; }
    // Tests replace what MostrarReporte shows; nullptr restores it.
    static void InstalarManejador(std::function<void(const SolicitudReporte&)> manejador);

private:
    SolicitudReporte ultima_;
};

class Q2ReportRunner {
public:
    Q2ReportRunner() = default;
    Q2ReportRunner(const Q2ReportRunner&) = delete;
    Q2ReportRunner& operator=(const Q2ReportRunner&) = delete;

    // Output modes: a PDF file in the report folder, or the default printer (a PDF as well
    // when there is no printer).
    enum { ModoPdf = 0, ModoImpresora = 1 };

    // Called at start with the program folder: PDF files go to its "Reportes" folder.
    void PrepararRutas(const QString& carpetaPrograma);
    QString CarpetaReportes() const { return carpetaReportes_; }

    // The printer when the system has a default one, else PDF.
    int ModoPredeterminado() const;
    int Modo = ModoPdf;
    bool Habilitado = false;

    // Runs a report while Habilitado: reads its rows and prints them or writes their PDF
    // (the folder is made when missing). False when not enabled; raises kErrorReporte when the
    // report is unknown, its rows cannot be read or the output cannot be written.
    // The connection text is carried in the request only: reports read through the program's
    // own connection. Parameters, the omitted arguments and the texts are carried as given.
    bool Imprimir(const QString& reporte, const QStringList& parametros, const QString& formulaSeleccion,
                  const QString& conexion, const QString& formula1, const QString& formula2,
                  const Variant& opcional1 = Variant(), const Variant& opcional2 = Variant(),
                  const Variant& opcional3 = Variant(), const QString& texto1 = QString(),
                  const QString& texto2 = QString(), const QString& texto3 = QString());
    // The short form: report, selection formula and formulas.
    bool Imprimir(const QString& reporte, const QString& formulaSeleccion, const QStringList& formulas = {});
    // Ends the job: nothing more prints until Habilitado is set again. The argument (the
    // callers pass 10) is kept for EsperaFinal.
    void Finalizar(int espera = 10);
    // The argument of the Finalizar after the last Imprimir; -1 when none came.
    int EsperaFinal() const { return espera_; }
    // The last file written by Imprimir.
    QString UltimoArchivo() const { return ultimoArchivo_; }
    const SolicitudReporte& UltimaSolicitud() const { return ultima_; }
    // The rows of the last report run, as they were laid out.
    const DatosReporte& UltimosDatos() const { return ultimosDatos_; }

    // A PDF of a report's rows (A4, as many pages as they need). False when it cannot be written.
    static bool EscribirPdf(const QString& ruta, const QString& nombre, const DatosReporte& datos);

    // The name of the system's default printer; empty when there is none. Tests replace the
    // answer; nullptr asks the system again.
    static QString ImpresoraPredeterminada();
    static void InstalarImpresoraPredeterminada(std::function<QString()> impresora);

    // Tests replace what a run does (the recording stand-in); the handler's answer is the run's.
    // nullptr restores the real run.
    static void InstalarManejador(std::function<bool(const SolicitudReporte&)> manejador);

private:
    bool Correr(SolicitudReporte s);
    void Emitir(const SolicitudReporte& s);
    QString carpetaReportes_;
    QString ultimoArchivo_;
    SolicitudReporte ultima_;
    DatosReporte ultimosDatos_;
    int espera_ = -1;
};

Q2ReportManager& gListaReportes();
Q2ReportRunner& gReporte();

// One print job: the runner in its default mode and enabled while `imprimir` runs, then
// finished (Finalizar 10) however that ends. Answers what `imprimir` answers.
bool TrabajoDeImpresion(Q2ReportRunner& r, const std::function<bool()>& imprimir);
