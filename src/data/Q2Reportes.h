#pragma once
// Quimbra2's report list (`Q2ReportManager`, object gListaReportes()) and report runner
// (`Q2ReportRunner`, object gReporte()). Their interface stands now; their working
// with the posting comes with a later issue. A report becomes a PDF through Qt PrintSupport;
// for now a report is a PDF of its title and lines.
#include <QString>
#include <QStringList>
#include <functional>

// One request of a report, as the callers make it.
struct SolicitudReporte {
    QString Reporte;            // report name ("Asientos") or the form/table of the list
    QString FormulaSeleccion;
    QStringList Formulas;
    QString Conexion;           // connection text (ODBC or ADO)
    QString Titulo;
    int Modo = 0;
};

class Q2ReportManager {
public:
    Q2ReportManager() = default;
    Q2ReportManager(const Q2ReportManager&) = delete;
    Q2ReportManager& operator=(const Q2ReportManager&) = delete;

    // Shows the report list of a form or table. No report is defined yet, so the user is told
    // so ("No hay reportes definidos para <form>.", information icon, the title given).
    void MostrarReporte(const QString& forma, const QString& conexion, const QString& titulo);

    const SolicitudReporte& UltimaSolicitud() const { return ultima_; }
    // Tests and the later report list replace what MostrarReporte shows; nullptr restores it.
    static void InstalarManejador(std::function<void(const SolicitudReporte&)> manejador);

private:
    SolicitudReporte ultima_;
};

class Q2ReportRunner {
public:
    Q2ReportRunner() = default;
    Q2ReportRunner(const Q2ReportRunner&) = delete;
    Q2ReportRunner& operator=(const Q2ReportRunner&) = delete;

    // Output modes: 0 writes the report as a PDF file in the output folder (the default);
    // 1 sends it to the default printer when there is one (otherwise a PDF as in mode 0).
    enum { ModoPdf = 0, ModoImpresora = 1 };

    // Called at start with the program folder: reports are looked for in its "Reportes"
    // folder; output goes to the private temporary folder.
    void PrepararRutas(const QString& carpetaPrograma);
    QString CarpetaReportes() const { return carpetaReportes_; }
    QString CarpetaSalida() const;

    int ModoPredeterminado() const { return ModoPdf; }
    int Modo = ModoPdf;
    bool Habilitado = false;
    int Accion = 0;  // kept for callers that set it; not used yet

    // Runs a report while Habilitado: writes its PDF (title = report name, lines = the
    // selection formula and the formulas) and returns true. False when not enabled or the
    // file cannot be written.
    bool Imprimir(const QString& reporte, const QString& formulaSeleccion, const QStringList& formulas = {});
    // Ends the run; the argument (the callers pass 10) is accepted and not used.
    void Finalizar(int espera = 10);
    // The last file written by Imprimir.
    QString UltimoArchivo() const { return ultimoArchivo_; }
    const SolicitudReporte& UltimaSolicitud() const { return ultima_; }

    // A PDF of a title and lines (A4, several pages when needed). False when it cannot be written.
    static bool EscribirPdf(const QString& ruta, const QString& titulo, const QStringList& lineas);

    // Tests and the later report engine replace what a run does; the handler's answer is the
    // run's. nullptr restores the PDF.
    static void InstalarManejador(std::function<bool(const SolicitudReporte&)> manejador);

private:
    QString carpetaReportes_;
    QString ultimoArchivo_;
    SolicitudReporte ultima_;
};

Q2ReportManager& gListaReportes();
Q2ReportRunner& gReporte();
