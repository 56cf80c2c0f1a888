/*
 * Keeps a registry of report definitions, a manager that lists the reports of one table and runs
 * the one chosen, and a runner that turns a request into a SolicitudReporte, gets its DatosReporte
 * from the definition and prints it on the default printer or writes it as a PDF in the Reportes
 * folder. Three installable functions can replace the listing, the running and the default-printer
 * lookup; while empty, the built-in behaviour is used. TrabajoDeImpresion picks the mode and
 * enables the runner for one job, and disables it again when the job ends, even by an exception.
 * Failures are thrown as ErrVb with kErrorReporte.
 */
#include "support/Q2Reportes.h"

#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Impresion.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// Function-local statics, so each holder exists on first use; an empty function means no handler
// is installed.
std::function<void(const SolicitudReporte&)>& ManejadorLista() {
    static std::function<void(const SolicitudReporte&)> m;
    return m;
}
std::function<bool(const SolicitudReporte&)>& ManejadorReporte() {
    static std::function<bool(const SolicitudReporte&)> m;
    return m;
}
std::function<QString()>& ManejadorImpresora() {
    static std::function<QString()> m;
    return m;
}
// Kept in registration order; names are unique ignoring case because RegistrarReporte replaces a
// same-named entry.
std::vector<DefinicionReporte>& Registro() {
    static std::vector<DefinicionReporte> r;
    return r;
}

[[noreturn]] void Fallar(const QString& descripcion) { throw ErrVb(kErrorReporte, descripcion); }

// Lays the report out on as many pages as it needs: on every page the company, the page
// number, the report's title and the date it was made; each section's heading lines, the
// column titles (repeated on a new page) and its rows; the totals under a rule.
bool Pintar(QPaintDevice& dispositivo, QPagedPaintDevice& paginas, const DatosReporte& d) {
    QPainter p;
    if (!p.begin(&dispositivo)) return false;
    const int ancho = dispositivo.width();
    const int alto = dispositivo.height();
    const QFont fTitulo(QStringLiteral("DejaVu Sans"), 13, QFont::Bold);
    const QFont fSubtitulo(QStringLiteral("DejaVu Sans"), 11, QFont::Bold);
    const QFont fTexto(QStringLiteral("DejaVu Sans"), 9);
    QFont fNegrita = fTexto;
    fNegrita.setBold(true);
    const int altoTitulo = QFontMetrics(fTitulo, &dispositivo).height();
    // Rows are spaced at six fifths of the text height: a font 40 device pixels high gives
    // 48-pixel lines.
    const int altoLinea = QFontMetrics(fTexto, &dispositivo).height() * 6 / 5;
    // Half the average character width is left inside each side of every cell.
    const int margen = QFontMetrics(fTexto, &dispositivo).averageCharWidth() / 2;
    const QString emitido = Reloj::Ahora().toString(QStringLiteral("dd/MM/yyyy HH:mm"));

    // Column edges from their shares of the width.
    int suma = 0;
    // Column widths are shares of the page width, each counted as at least 1: widths 2, 1, 1 on a
    // width of 2400 give edges 0, 1200, 1800, 2400.
    for (const ColumnaReporte& c : d.Columnas) suma += std::max(1, c.Ancho);
    std::vector<int> x{0};
    int acumulado = 0;
    for (const ColumnaReporte& c : d.Columnas) {
        acumulado += std::max(1, c.Ancho);
        x.push_back(suma ? ancho * acumulado / suma : ancho);
    }

    int y = 0;
    int pagina = 0;
    bool ok = true;
    // Draws the title with the page number on the right, then the subtitle with the date the
    // report was made, then a rule, and leaves y half a line below it.
    auto encabezadoPagina = [&] {
        ++pagina;
        p.setFont(fTitulo);
        p.drawText(QRect(0, 0, ancho, altoTitulo), Qt::AlignLeft | Qt::AlignVCenter, d.Titulo);
        p.setFont(fTexto);
        p.drawText(QRect(0, 0, ancho, altoTitulo), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Página %1").arg(pagina));
        y = altoTitulo;
        p.setFont(fSubtitulo);
        p.drawText(QRect(0, y, ancho, altoTitulo), Qt::AlignLeft | Qt::AlignVCenter, d.Subtitulo);
        p.setFont(fTexto);
        p.drawText(QRect(0, y, ancho, altoTitulo), Qt::AlignRight | Qt::AlignVCenter, emitido);
        y += altoTitulo;
        p.drawLine(0, y, ancho, y);
        y += altoLinea / 2;
    };
    auto nuevaPagina = [&] {
        // A failed page break is only recorded; painting continues, and the result is false at the
        // end.
        if (!paginas.newPage()) ok = false;
        encabezadoPagina();
    };
    auto fila = [&](const QStringList& celdas, const QFont& fuente) {
        p.setFont(fuente);
        const QFontMetrics m(fuente, &dispositivo);
        for (size_t i = 0; i < d.Columnas.size(); ++i) {
            const QRect r(x[i] + margen, y, x[i + 1] - x[i] - 2 * margen, altoLinea);
            const Qt::Alignment a = (d.Columnas[i].Derecha ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            // Text too wide for its cell is cut with an ellipsis; a row with fewer cells than
            // columns draws the missing ones empty through value().
            p.drawText(r, a, m.elidedText(celdas.value(qsizetype(i)), Qt::ElideRight, r.width()));
        }
        y += altoLinea;
    };
    auto titulosColumnas = [&] {
        QStringList t;
        for (const ColumnaReporte& c : d.Columnas) t << c.Titulo;
        fila(t, fNegrita);
        p.drawLine(0, y, ancho, y);
    };
    // True when the given number of lines still fit between y and the bottom of the page.
    auto cabe = [&](int lineas) { return y + lineas * altoLinea <= alto; };

    encabezadoPagina();
    if (d.Secciones.empty()) {
        p.setFont(fTexto);
        p.drawText(QRect(0, y, ancho, altoLinea), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("No hay datos para este reporte."));
    }
    for (const SeccionReporte& s : d.Secciones) {
        // A section starts where its heading, the column titles and a first row fit.
        if (!cabe(int(s.Encabezado.size()) + 3)) nuevaPagina();
        y += altoLinea / 2;
        p.setFont(fNegrita);
        for (const QString& l : s.Encabezado) {
            p.drawText(QRect(0, y, ancho, altoLinea), Qt::AlignLeft | Qt::AlignVCenter, l);
            y += altoLinea;
        }
        titulosColumnas();
        for (const QStringList& f : s.Filas) {
            if (!cabe(1)) {
                nuevaPagina();
                // The column titles are repeated at the top of each continuation page before the
                // next row.
                titulosColumnas();
            }
            fila(f, fTexto);
        }
        if (!s.Totales.isEmpty()) {
            // The rule and the totals move together to a new page; the column titles are not
            // repeated there.
            if (!cabe(1)) nuevaPagina();
            p.drawLine(0, y, ancho, y);
            fila(s.Totales, fNegrita);
        }
    }
    // False when the painter cannot finish or any page break failed.
    return p.end() && ok;
}

// Characters other than ASCII letters, digits, "_" and "-" become "_": "Ventas Mes" gives
// "Ventas_Mes-" plus the time to the millisecond and ".pdf", then "-2.pdf", "-3.pdf" while that
// name is taken.
QString NombreArchivo(const QString& carpeta, const QString& reporte) {
    QString nombre = reporte.trimmed().isEmpty() ? QStringLiteral("Reporte") : reporte.trimmed();
    nombre.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString base = QDir(carpeta).filePath(
        nombre + u'-' + Reloj::Ahora().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    QString ruta = base + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(ruta); ++n) ruta = base + u'-' + QString::number(n) + QStringLiteral(".pdf");
    return ruta;
}

// The report list: the reports of one table; Aceptar or a double click chooses one.
class FrmListaReportes : public QDialog {
public:
    FrmListaReportes(const QStringList& nombres, const QString& titulo) {
        setObjectName(QStringLiteral("FrmListaReportes"));
        setWindowTitle(titulo);
        LstReportes = new QListWidget(this);
        LstReportes->setObjectName(QStringLiteral("LstReportes"));
        LstReportes->addItems(nombres);
        // The first report is selected at once, so Aceptar works without a click.
        LstReportes->setCurrentRow(0);
        CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
        CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
        CmdAceptar->setDefault(true);
        CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
        CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
        auto* botones = new QHBoxLayout;
        botones->addStretch();
        botones->addWidget(CmdAceptar);
        botones->addWidget(CmdCancelar);
        auto* l = new QVBoxLayout(this);
        l->addWidget(LstReportes);
        l->addLayout(botones);
        connect(CmdAceptar, &QPushButton::clicked, this, &QDialog::accept);
        connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
        connect(LstReportes, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        resize(360, 240);
    }
    QListWidget* LstReportes;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;
};
}  // namespace

// Entries have the form "name = value"; the first whose name matches ignoring case and surrounding
// blanks wins, and one pair of enclosing single quotes is removed: "Titulo = 'Ventas'" gives
// "Ventas". The hay flag tells an absent formula apart from an empty one.
QString SolicitudReporte::Formula(const QString& nombre, bool* hay) const {
    if (hay) *hay = false;
    for (const QString& f : Formulas) {
        const qsizetype igual = f.indexOf(u'=');
        if (igual < 0 || f.left(igual).trimmed().compare(nombre.trimmed(), Qt::CaseInsensitive) != 0) continue;
        QString valor = f.mid(igual + 1).trimmed();
        if (valor.size() >= 2 && valor.startsWith(u'\'') && valor.endsWith(u'\'')) valor = valor.mid(1, valor.size() - 2);
        if (hay) *hay = true;
        return valor;
    }
    return QString();
}

// ---------------------------------------------------------------- registry

void RegistrarReporte(DefinicionReporte definicion) {
    // Registering a name again, ignoring case, replaces that definition where it stands.
    for (DefinicionReporte& d : Registro())
        if (d.Nombre.compare(definicion.Nombre, Qt::CaseInsensitive) == 0) {
            d = std::move(definicion);
            return;
        }
    Registro().push_back(std::move(definicion));
}

const DefinicionReporte* BuscarReporte(const QString& nombre) {
    for (const DefinicionReporte& d : Registro())
        if (d.Nombre.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

QStringList ReportesDeTabla(const QString& tabla) {
    QStringList r;
    for (const DefinicionReporte& d : Registro())
        if (d.Tabla.compare(tabla.trimmed(), Qt::CaseInsensitive) == 0) r << d.Nombre;
    return r;
}

void ReiniciarReportes() { Registro().clear(); }

// ---------------------------------------------------------------- report list

void Q2ReportManager::MostrarReporte(const QString& forma, const QString& conexion, const QString& titulo) {
    // Reset first, so ultima_ holds only this request, even when an installed handler takes over.
    ultima_ = SolicitudReporte();
    ultima_.Reporte = forma;
    ultima_.Conexion = conexion;
    ultima_.Titulo = titulo;
    if (ManejadorLista()) { ManejadorLista()(ultima_); return; }
    const QStringList nombres = ReportesDeTabla(forma);
    if (nombres.isEmpty()) {
        MsgBox(QStringLiteral("No hay reportes definidos para ") + forma.trimmed() + u'.', vbInformation, titulo);
        return;
    }
    FrmListaReportes lista(nombres, titulo);
    // A cancelled list, or one with nothing selected, prints nothing.
    if (MostrarModal(lista) != QDialog::Accepted || !lista.LstReportes->currentItem()) return;
    const QString elegido = lista.LstReportes->currentItem()->text();

    Q2ReportRunner& r = gReporte();
    // Running through TrabajoDeImpresion sets the mode from the default printer and disables the
    // runner once the job ends.
    TrabajoDeImpresion(r, [&] { return r.Imprimir(elegido, QStringList(), QString(), conexion, QString(), QString()); });
}

void Q2ReportManager::InstalarManejador(std::function<void(const SolicitudReporte&)> manejador) {
    ManejadorLista() = std::move(manejador);
}

// ---------------------------------------------------------------- report runner

void Q2ReportRunner::PrepararRutas(const QString& carpetaPrograma) {
    QString c = carpetaPrograma;
    // Backslashes become forward slashes so a Windows-style folder still works with QDir.
    c.replace(u'\\', u'/');
    carpetaReportes_ = QDir(c).filePath(QStringLiteral("Reportes"));
}

// With no default printer the report goes to a PDF.
int Q2ReportRunner::ModoPredeterminado() const { return ImpresoraPredeterminada().isEmpty() ? ModoPdf : ModoImpresora; }

bool Q2ReportRunner::Imprimir(const QString& reporte, const QStringList& parametros, const QString& formulaSeleccion,
                              const QString& conexion, const QString& formula1, const QString& formula2,
                              const Variant& opcional1, const Variant& opcional2, const Variant& opcional3,
                              const QString& texto1, const QString& texto2, const QString& texto3) {
    SolicitudReporte s;
    s.Reporte = reporte;
    s.Parametros = parametros;
    s.FormulaSeleccion = formulaSeleccion;
    s.Conexion = conexion;
    s.Formulas = {formula1, formula2};
    s.Opcionales = {opcional1, opcional2, opcional3};
    s.Textos = {texto1, texto2, texto3};
    return Correr(std::move(s));
}

bool Q2ReportRunner::Imprimir(const QString& reporte, const QString& formulaSeleccion, const QStringList& formulas) {
    SolicitudReporte s;
    s.Reporte = reporte;
    s.FormulaSeleccion = formulaSeleccion;
    s.Formulas = formulas;
    return Correr(std::move(s));
}

// The request, its title (the report name) and the current mode are recorded, and the last file
// and the wait value cleared, before the Habilitado check, so a disabled runner still leaves its
// last request behind and returns false.
bool Q2ReportRunner::Correr(SolicitudReporte s) {
    s.Titulo = s.Reporte;
    s.Modo = Modo;
    ultima_ = s;
    ultimoArchivo_.clear();
    espera_ = -1;
    if (!Habilitado) return false;
    // An installed handler's answer is returned in place of emitting the report.
    if (ManejadorReporte()) return ManejadorReporte()(s);
    Emitir(s);
    return true;
}

void Q2ReportRunner::Emitir(const SolicitudReporte& s) {
    const QString nombre = s.Reporte.trimmed();
    const DefinicionReporte* def = BuscarReporte(nombre);
    if (!def || !def->Datos) Fallar(QStringLiteral("No existe el reporte ") + nombre + u'.');
    // Cleared before the call, so if Datos throws, the previous report's data is not left behind.
    ultimosDatos_ = DatosReporte();
    ultimosDatos_ = def->Datos(s);

    const QString impresora = ImpresoraPredeterminada();
    // Printer mode without a printer falls through to writing a PDF.
    if (s.Modo == ModoImpresora && !impresora.isEmpty()) {
        const auto pintar = [this](QPaintDevice& dispositivo, QPagedPaintDevice& paginas) {
            return Pintar(dispositivo, paginas, ultimosDatos_);
        };
        if (!Impresion::Imprimir(impresora, nombre, pintar))
            Fallar(QStringLiteral("No se pudo imprimir el reporte ") + nombre + QStringLiteral(" en ") + impresora + u'.');
        return;
    }
    if (carpetaReportes_.isEmpty()) Fallar(QStringLiteral("No está definida la carpeta de reportes."));
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(carpetaReportes_))
        Fallar(QStringLiteral("No se pudo crear la carpeta de reportes ") + carpetaReportes_ + u'.');
    const QString ruta = NombreArchivo(carpetaReportes_, nombre);
    if (!EscribirPdf(ruta, nombre, ultimosDatos_))
        Fallar(QStringLiteral("No se pudo escribir el archivo ") + ruta + u'.');
    // Set only after the PDF has been written with content.
    ultimoArchivo_ = ruta;
}

// The runner stays disabled until Habilitado is set again, as TrabajoDeImpresion does for each
// job.
void Q2ReportRunner::Finalizar(int espera) {
    Habilitado = false;
    espera_ = espera;
}

bool Q2ReportRunner::EscribirPdf(const QString& ruta, const QString& nombre, const DatosReporte& datos) {
    {
        QPdfWriter pdf(ruta);
        pdf.setTitle(nombre);
        pdf.setCreator(Sistema::NombreEjecutable());
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // At 300 dpi, A4 less 15 mm margins paints an area of about 2126 by 3153 pixels.
        pdf.setResolution(300);
        if (!Pintar(pdf, pdf, datos)) {
            // A file whose painting failed is removed rather than left half-written.
            QFile::remove(ruta);
            return false;
        }
    }
    return QFileInfo(ruta).size() > 0;
}

QString Q2ReportRunner::ImpresoraPredeterminada() {
    // An installed function replaces the platform's default-printer lookup.
    if (ManejadorImpresora()) return ManejadorImpresora()();
    return Impresion::Predeterminada();
}

void Q2ReportRunner::InstalarImpresoraPredeterminada(std::function<QString()> impresora) {
    ManejadorImpresora() = std::move(impresora);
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

bool TrabajoDeImpresion(Q2ReportRunner& r, const std::function<bool()>& imprimir) {
    r.Modo = r.ModoPredeterminado();
    r.Habilitado = true;
    struct Fin {
        Q2ReportRunner& r;
        // Finalizar(10) runs when this object goes out of scope, whether imprimir returns or
        // throws, so the runner is disabled after every job.
        ~Fin() { r.Finalizar(10); }
    } fin{r};
    return imprimir();
}
