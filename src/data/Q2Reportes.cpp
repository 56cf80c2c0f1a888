/*
 * Keeps two process-wide handlers, one for the report list and one for report runs, which can be
 * replaced at any time. MostrarReporte records the request and passes it to the list handler, or
 * tells the user that no report is defined. Imprimir records the request and returns false while
 * disabled. Otherwise it hands the request to the run handler, or draws the title and lines
 * itself: to the default printer in printer mode, or else to a timestamped PDF in the temporary
 * folder. Pintar does the paging for both outputs. gListaReportes and gReporte return the single
 * instances.
 */
#include "data/Q2Reportes.h"

#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {
// A function-local static, so the handler exists before anyone installs one; while it is empty,
// MostrarReporte shows its own message.
std::function<void(const SolicitudReporte&)>& ManejadorLista() {
    static std::function<void(const SolicitudReporte&)> m;
    return m;
}
std::function<bool(const SolicitudReporte&)>& ManejadorReporte() {
    static std::function<bool(const SolicitudReporte&)> m;
    return m;
}

// Paints the title and the lines on as many pages as they need.
bool Pintar(QPaintDevice& dispositivo, QPagedPaintDevice& paginas, const QString& titulo, const QStringList& lineas) {
    // The device comes in twice because QPainter draws on the paint device while newPage belongs
    // to the paged device; both callers pass the same object for both.
    QPainter p;
    if (!p.begin(&dispositivo)) return false;
    const QRect area(0, 0, dispositivo.width(), dispositivo.height());
    QFont fTitulo(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
    QFont fLinea(QStringLiteral("DejaVu Sans"), 10);
    // The metrics are taken on the device itself, so the heights are in device units, which for
    // the PDF are dots at 300 per inch.
    const int altoTitulo = QFontMetrics(fTitulo, &dispositivo).height();
    const int altoLinea = QFontMetrics(fLinea, &dispositivo).height();
    int y = 0;
    int pagina = 1;
    auto encabezado = [&] {
        p.setFont(fTitulo);
        p.drawText(QRect(0, 0, area.width(), altoTitulo), Qt::AlignLeft | Qt::AlignVCenter, titulo);
        p.setFont(fLinea);
        p.drawText(QRect(0, 0, area.width(), altoTitulo), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Página %1").arg(pagina));
        // Every page's first line starts one empty line below the title.
        y = altoTitulo + altoLinea;
    };
    encabezado();
    for (const QString& l : lineas) {
        // A line that would cross the bottom starts a new page; for example, with a height of 3000
        // and a line height of 50, a line due at y 2960 goes to the next page.
        if (y + altoLinea > area.height()) {
            if (!paginas.newPage()) { p.end(); return false; }
            ++pagina;
            encabezado();
        }
        p.drawText(QRect(0, y, area.width(), altoLinea), Qt::AlignLeft | Qt::AlignVCenter, l);
        y += altoLinea;
    }
    // The result of end() tells whether the painting was finished.
    return p.end();
}

QStringList LineasDe(const SolicitudReporte& s) {
    QStringList l;
    // The first line is the time of printing.
    l << QStringLiteral("Fecha: ") + Reloj::Ahora().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!s.FormulaSeleccion.trimmed().isEmpty()) l << QStringLiteral("Selección: ") + s.FormulaSeleccion;
    for (const QString& f : s.Formulas)
        if (!f.trimmed().isEmpty()) l << f;
    return l;
}
}  // namespace

// ---------------------------------------------------------------- report list

void Q2ReportManager::MostrarReporte(const QString& forma, const QString& conexion, const QString& titulo) {
    // The whole request is reset so that formulas or a mode left from a run do not linger.
    ultima_ = SolicitudReporte();
    ultima_.Reporte = forma;
    ultima_.Conexion = conexion;
    ultima_.Titulo = titulo;
    if (ManejadorLista()) { ManejadorLista()(ultima_); return; }
    MsgBox(QStringLiteral("No hay reportes definidos para ") + forma.trimmed() + u'.', vbInformation, titulo);
}

void Q2ReportManager::InstalarManejador(std::function<void(const SolicitudReporte&)> manejador) {
    ManejadorLista() = std::move(manejador);
}

// ---------------------------------------------------------------- report runner

void Q2ReportRunner::PrepararRutas(const QString& carpetaPrograma) {
    QString c = carpetaPrograma;
    c.replace(u'\\', u'/');
    carpetaReportes_ = QDir(c).filePath(QStringLiteral("Reportes"));
}

QString Q2ReportRunner::CarpetaSalida() const { return Sistema::CarpetaTemporal(); }

bool Q2ReportRunner::Imprimir(const QString& reporte, const QString& formulaSeleccion, const QStringList& formulas) {
    SolicitudReporte s;
    s.Reporte = reporte;
    s.FormulaSeleccion = formulaSeleccion;
    s.Formulas = formulas;
    s.Modo = Modo;
    // The connection is carried over from the last recorded request.
    s.Conexion = ultima_.Conexion;
    s.Titulo = reporte;
    // The request is recorded before the enabled check, so UltimaSolicitud also shows a refused
    // run.
    ultima_ = s;
    if (!Habilitado) return false;
    if (ManejadorReporte()) return ManejadorReporte()(s);

    const QStringList lineas = LineasDe(s);
    // In printer mode without a default printer, the run falls through to the PDF.
    if (Modo == ModoImpresora && !QPrinterInfo::defaultPrinter().isNull()) {
        QPrinter impresora(QPrinterInfo::defaultPrinter());
        impresora.setDocName(reporte);
        return Pintar(impresora, impresora, reporte, lineas);
    }
    QString nombre = reporte.trimmed().isEmpty() ? QStringLiteral("Reporte") : reporte.trimmed();
    // Any character other than a letter, digit, "_" or "-" becomes "_"; for example, "Asientos
    // 2/3" becomes "Asientos_2_3".
    nombre.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString ruta = QDir(CarpetaSalida()).filePath(
        nombre + u'-' + Reloj::Ahora().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QStringLiteral(".pdf"));
    if (!EscribirPdf(ruta, reporte, lineas)) return false;
    // Only a written PDF updates the last file; the printer path leaves it unchanged.
    ultimoArchivo_ = ruta;
    return true;
}

// After this, Imprimir returns false until Habilitado is set again.
void Q2ReportRunner::Finalizar(int) { Habilitado = false; }

bool Q2ReportRunner::EscribirPdf(const QString& ruta, const QString& titulo, const QStringList& lineas) {
    QPdfWriter pdf(ruta);
    pdf.setTitle(titulo);
    pdf.setCreator(Sistema::NombreEjecutable());
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
    if (!Pintar(pdf, pdf, titulo, lineas)) return false;
    // A file of zero bytes counts as not written.
    return QFileInfo(ruta).size() > 0;
}

void Q2ReportRunner::InstalarManejador(std::function<bool(const SolicitudReporte&)> manejador) {
    ManejadorReporte() = std::move(manejador);
}

Q2ReportManager& gListaReportes() {
    static Q2ReportManager m;
    return m;
}

Q2ReportRunner& gReporte() {
    static Q2ReportRunner r;
    return r;
}
