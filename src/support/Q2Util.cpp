/*
 * Implements the suite's general helpers. These are forgiving Variant conversions that give empty
 * texts or zero instead of raising, fixed-width code and text formatting, text cleaning, a
 * reversible hex encoding of stored credentials, path splitting, date texts and a date dialog,
 * form set-up, the wait cursor, and an error dialog that also appends to the error log. The only
 * state is ocupado_, which pairs the wait-cursor calls so the destructor can restore a cursor
 * still set.
 */
#include "support/Q2Util.h"

#include "support/ErrorLog.h"

#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace {
// The key of the obfuscation; changing it makes every stored value unreadable.
const QByteArray kClave = QByteArrayLiteral("Quimbra2-Fondero");
// Prefix of every encoded text; Decodificar leaves any text without it unchanged.
const QString kMarca = QStringLiteral("Q2");

// Keeps the low 32 bits as a signed number, so a long of 4294967295 prints as -1.
QString TextoNumero(long numero) { return QString::number(int32_t(uint32_t(uint64_t(numero)))); }
}  // namespace

Q2Util::~Q2Util() {
    // A wait cursor still set when the object dies is taken away; without a QApplication no cursor
    // was ever set.
    if (ocupado_ && qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- values

Variant Q2Util::LeerCampo(const Variant& valor) const {
    if (valor.IsNull() || valor.IsEmpty()) return Variant(QString());
    return valor;
}

Variant Q2Util::LeerCampo(const ado::Field& campo) const {
    try {
        return LeerCampo(campo.Value());
    } catch (...) {
        return Variant(QString());
    }
}

Currency Q2Util::ValorNumero(const Variant& valor) const {
    // A date gives 0 rather than its serial number.
    if (valor.tipo() == Variant::Tipo::Fecha) return Currency();
    if (valor.tipo() == Variant::Tipo::Texto) {
        // CCur's reading of a text, without raising for the blank cells a grid is full of.
        const QString t = valor.texto()->trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0) return Currency(-1);
        if (t.compare(u"False", Qt::CaseInsensitive) == 0) return Currency(0);
        // Only a reading with an exact currency value counts; a text that is no number, or one
        // with no exact value, gives 0.
        const auto n = Conv::LeerNumero(t);
        return n && n->exacto ? *n->exacto : Currency();
    }
    // Other types go through CCur; an ErrVb it raises gives 0 instead of reaching the caller.
    try {
        return Conv::CCur(valor);
    } catch (const ErrVb&) {
        return Currency();
    }
}

int16_t Q2Util::ValorEntero(const Variant& valor) const {
    if (valor.tipo() == Variant::Tipo::Fecha) return 0;
    try {
        return Conv::CInt(valor);
    } catch (const ErrVb&) {
        return 0;
    }
}

double Q2Util::ValorDoble(const Variant& valor) const {
    if (valor.tipo() == Variant::Tipo::Fecha) return 0;
    try {
        return Conv::CDbl(valor);
    } catch (const ErrVb&) {
        return 0;
    }
}

bool Q2Util::EsNumero(const Variant& valor) const { return Conv::IsNumeric(valor); }

// ---------------------------------------------------------------- codes and widths

QString Q2Util::FormatoCodigo(const QString& codigo, int ancho) const {
    const QString c = Conv::Trim(codigo);
    if (c.isEmpty()) return QString();
    // A code as long as the width or longer is returned whole: "12345" with width 4 stays "12345".
    if (c.size() >= ancho) return c;
    return QString(ancho - c.size(), u' ') + c;
}

QString Q2Util::AjustarLargo(const QString& texto, int n) const {
    // Needed because QString::left with a negative count returns the whole text.
    if (n <= 0) return QString();
    // "abcdef" with 3 gives "abc"; "ab" with 4 gives "ab" followed by two blanks.
    return texto.left(n).leftJustified(n, u' ');
}

QString Q2Util::CortarTexto(const QString& texto, int n) const {
    if (n <= 0) return QString();
    // "12,50" with 8 gives three blanks, then "12,50".
    return texto.left(n).rightJustified(n, u' ');
}

QString Q2Util::Cortar(const QString& texto, int n) const { return Conv::Left(texto, n); }

QString Q2Util::LimpiarTexto(const QString& texto) const { return Conv::RTrim(texto); }

bool Q2Util::EsVacio(const QString& codigo) const { return Conv::Trim(codigo).isEmpty(); }

bool Q2Util::EsCodigoNumerico(const QString& codigo) const {
    const QString c = Conv::Trim(codigo);
    if (c.isEmpty()) return false;
    // Only ASCII 0 to 9 count; any other Unicode digit makes the code non-numeric.
    for (QChar ch : c)
        if (ch.unicode() < '0' || ch.unicode() > '9') return false;
    return true;
}

QString Q2Util::DepurarNumero(const QString& texto) const {
    QString r;
    for (QChar ch : texto)
        if (ch.unicode() >= '0' && ch.unicode() <= '9') r += ch;
    return r;
}

// ---------------------------------------------------------------- texts

QString Q2Util::QuitarCaracteres(const QString& texto, const QString& caracteres, const QString& otros,
                                 const QString& mas) const {
    const QString quitar = caracteres + otros + mas;
    QString r;
    r.reserve(texto.size());
    for (QChar ch : texto)
        if (!quitar.contains(ch)) r += ch;
    return r;
}

QString Q2Util::ReemplazarTexto(const QString& texto, const QString& viejo, const QString& nuevo) const {
    if (viejo.isEmpty()) return texto;
    QString r = texto;
    return r.replace(viejo, nuevo, Qt::CaseSensitive);
}

QString Q2Util::ReemplazarMarca(const QString& texto, const QString& marca, const QString& valor) const {
    return ReemplazarTexto(texto, marca, valor);
}

int16_t Q2Util::ContarPalabras(const QString& texto) const {
    int n = 0;
    bool enPalabra = false;
    for (QChar ch : texto) {
        // Counts each change from blank to non-blank: "  uno  dos" followed by a tab and "Tres"
        // gives 3.
        bool blanco = ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
        if (!blanco && !enPalabra) ++n;
        enPalabra = !blanco;
    }
    return int16_t(std::min(n, 32767));
}

bool Q2Util::EstaEnLista(const Variant& valor, const QStringList& lista, bool sinMayusculas) const {
    // The comparison uses the value's text, so a non-text value matches an entry equal to that
    // text.
    const QString v = valor.toString();
    for (const QString& e : lista)
        if (v.compare(e, sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) return true;
    return false;
}

QString Q2Util::Codificar(const QString& texto) const {
    // An empty text stays empty, without the marker, and Decodificar gives it back unchanged.
    if (texto.isEmpty()) return QString();
    // UTF-8 so that any text comes back whole; each byte shifted by the key and its position.
    const QByteArray b = texto.toUtf8();
    QByteArray r(b.size(), '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        r[i] = char(uint8_t(uint8_t(b[i]) + uint8_t(kClave[i % kClave.size()]) + uint8_t(i * 7)));
    return kMarca + QString::fromLatin1(r.toHex().toUpper());
}

QString Q2Util::Decodificar(const QString& texto) const {
    if (!texto.startsWith(kMarca)) return texto;
    const QString hex = texto.mid(kMarca.size());
    // An empty or odd-length tail, or any character outside 0-9 and A-F (lower-case hex included),
    // means the text is plain, and it is returned as given.
    if (hex.isEmpty() || hex.size() % 2 != 0) return texto;
    for (QChar ch : hex)
        if (!((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F'))) return texto;
    const QByteArray b = QByteArray::fromHex(hex.toLatin1());
    QByteArray r(b.size(), '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        r[i] = char(uint8_t(uint8_t(b[i]) - uint8_t(kClave[i % kClave.size()]) - uint8_t(i * 7)));
    return QString::fromUtf8(r);
}

QString Q2Util::TextoImporte(QString& texto) const {
    // Round-trips through ValorNumero, so "abc" becomes "0" in both the variable and the result.
    texto = Variant(ValorNumero(Variant(texto))).toString();
    return texto;
}

// ---------------------------------------------------------------- paths and dates

QString Q2Util::ConBarraFinal(const QString& carpeta) const {
    // A path already ending in either separator is left alone.
    if (carpeta.endsWith(u'/') || carpeta.endsWith(u'\\')) return carpeta;
    // Backslash only when the path holds backslashes and no slash: "C:\Datos" gives "C:\Datos\"; a
    // mixed or empty path gets "/".
    const bool windows = carpeta.contains(u'\\') && !carpeta.contains(u'/');
    return carpeta + (windows ? u'\\' : u'/');
}

PartesDeRuta Q2Util::PartesRuta(const QString& ruta) const {
    PartesDeRuta p;
    // With no separator the index is -1, so Carpeta is empty and the whole path becomes the name.
    qsizetype barra = std::max(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
    p.Carpeta = ruta.left(barra + 1);
    p.NombreCompleto = ruta.mid(barra + 1);
    // The last dot splits: "C:\a\b.tar.gz" gives Nombre "b.tar" and Extension "gz"; ".profile"
    // gives an empty Nombre.
    qsizetype punto = p.NombreCompleto.lastIndexOf(u'.');
    if (punto < 0) {
        p.Nombre = p.NombreCompleto;
    } else {
        p.Nombre = p.NombreCompleto.left(punto);
        p.Extension = p.NombreCompleto.mid(punto + 1);
    }
    return p;
}

QString Q2Util::Hoy() const { return Reloj::Ahora().date().toString(Regional::Actual().fechaCorta); }

QString Q2Util::FechaHoy(QString& fecha) const {
    fecha = Hoy();
    return fecha;
}

QString Q2Util::ElegirFecha() const {
    QDialog d(QApplication::activeWindow());
    d.setObjectName(QStringLiteral("frmElegirFecha"));
    d.setWindowTitle(QStringLiteral("Elegir fecha"));
    auto* capa = new QVBoxLayout(&d);
    auto* cal = new QCalendarWidget(&d);
    cal->setObjectName(QStringLiteral("Calendario"));
    cal->setSelectedDate(Reloj::Ahora().date());
    // The days and months in the program's language, whatever the computer's.
    cal->setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    cal->setFirstDayOfWeek(Qt::Monday);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    capa->addWidget(cal);
    capa->addWidget(botones);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Activating a date, by double-click or Enter, accepts the dialog as the OK button does.
    QObject::connect(cal, &QCalendarWidget::activated, &d, &QDialog::accept);
    // Any answer other than Accepted, including closing the window, gives an empty text.
    if (MostrarModal(d) != QDialog::Accepted) return QString();
    return cal->selectedDate().toString(Regional::Actual().fechaCorta);
}

// ---------------------------------------------------------------- forms

bool Q2Util::EsTipoControl(const QObject* control) const { return control && control->property("Index").isValid(); }

void Q2Util::PrepararFormulario(QWidget* forma, int) const {
    if (!forma) return;
    if (forma->windowIcon().isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        forma->setWindowIcon(QApplication::windowIcon());
    // Only top-level windows are moved; an embedded widget keeps its place.
    if (!forma->isWindow()) return;
    QRect zona;
    // A visible parent window is the area to centre on, else the primary screen's available area;
    // with neither, the form stays where it is.
    if (QWidget* padre = forma->parentWidget(); padre && padre->window()->isVisible()) zona = padre->window()->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen()) zona = s->availableGeometry();
    if (zona.isValid()) {
        QRect g = forma->frameGeometry();
        g.moveCenter(zona.center());
        forma->move(g.topLeft());
    }
}

void Q2Util::IndicadorOcupado(bool ocupado) {
    // Without a QApplication there is no cursor to set, and the flag stays false.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) { ocupado_ = false; return; }
    // The override cursor is a stack; the flag makes one set pair with one restore, so two calls
    // with true still need only one false.
    if (ocupado && !ocupado_) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!ocupado && ocupado_) QApplication::restoreOverrideCursor();
    ocupado_ = ocupado;
}

// ---------------------------------------------------------------- errors

int16_t Q2Util::MostrarError(const ado::Error& error, const QString& extra, const QString& rutina) const {
    // An error number of 0 means no error: no dialog and no log line.
    if (error.Number == 0) return 0;
    QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + TextoNumero(error.Number) +
                      QStringLiteral(") ") + error.Description.trimmed();
    if (!extra.trimmed().isEmpty()) mensaje += QStringLiteral("\r\n") + extra.trimmed();
    // An error with no source is titled with the executable's name.
    QString fuente = error.Source.isEmpty() ? Sistema::NombreEjecutable() : error.Source;
    QString titulo = fuente + (rutina.trimmed().isEmpty() ? QString() : QStringLiteral(" - ") + rutina.trimmed()) +
                     QStringLiteral(" Aviso al operador!!!");
    const int respuesta = MsgBox(mensaje, vbAbortRetryIgnore + vbCritical, titulo);

    // One line per answer: the extra text's line break becomes a blank in the log.
    QString enLinea = mensaje.trimmed();
    // CR LF pairs are replaced first so each gives one blank, not two.
    enLinea.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    ErrorLog::Agregar(ErrorLog::RutaTemporal(),
                      ErrorLog::Linea(rutina.trimmed(), enLinea, QStringLiteral(" Respondio : "),
                                      ErrorLog::PalabraRespuesta(respuesta, false)));
    return int16_t(respuesta);
}

Q2Util& gUtil() {
    static Q2Util u;
    return u;
}
