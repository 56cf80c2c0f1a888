/*
 * Fills, sizes, clears and orders arrays of line edits bound to table columns, and runs their key
 * presses through masks. ClsLimitaTextos reads the column catalogue to set each box's MaxLength
 * and the FECHA tag. ClsDatosOk then uses that tag and MaxLength on every key to pick a date,
 * time, FMTPATENTE or numeric mask. InstalarFiltro hooks a box so that each KeyPress goes
 * FiltrarTecla → ClsDatosOk → AplicarTecla, which types a changed key or drops a cancelled one.
 * ClsKeyDown moves the focus by posting Tab or Backtab, and a window filter delivers those posted
 * keys before the next user input.
 */
#include "formkit/Dll_Texto.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "formkit/Controles.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Teclas.h"
#include "platform/ado/Ado.h"
#include "startup/Utilidades.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QWindow>
#include <utility>

namespace {

// Separates a message's heading from the error text in the ClsLimitaTextos messages.
const QString CRLF = QStringLiteral("\r\n");

// Field names, tags and object names all compare case-insensitively, so "FECHA" matches a tag
// written "Fecha".
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The platform's SelStart: where the selection starts, or the caret.
int SelStart(const QLineEdit* c) { return c->hasSelectedText() ? c->selectionStart() : c->cursorPosition(); }

// Setting the text puts the platform's caret at the start.
void Reemplazar(QLineEdit* c, const QString& t) {
    c->setText(t);
    c->setCursorPosition(0);
}

// The main connection when it is open with that very text: the catalogue is read there, as a
// second connection would read and parse the whole schema of the same database again.
ado::Connection* PrincipalAbiertaCon(const QString& texto) {
    DB_Dll& db = gDbPrincipal();
    // nullptr when there is no main connection or it is open with other text, and the caller then
    // opens one of its own.
    return db.gCnn && db.gCnn->AbiertaCon(texto) ? db.gCnn.get() : nullptr;
}

// The caret is clamped to the text: p = 11 on a 10-character text puts it at 10, the end.
void SetSelStart(QLineEdit* c, int p) { c->setCursorPosition(qBound(0, p, int(c->text().size()))); }

// Character p (1-based) of t; a position outside the text changes nothing.
void PonerCaracter(QString& t, int p, QChar c) {
    if (p >= 1 && p <= t.size()) t[p - 1] = c;
}
QChar Caracter(const QString& t, int p) { return p >= 1 && p <= t.size() ? t[p - 1] : QChar(); }

bool EsDigito(int k) { return k >= '0' && k <= '9'; }
constexpr int kCtrlV = 22;  // the character of Ctrl+V

// Only these three text widget kinds are emptied; any other widget is left as it was.
void VaciarTexto(QWidget* w) {
    if (auto* l = qobject_cast<QLineEdit*>(w)) l->clear();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->clear();
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->clear();
}

// A control outside an array always passes. An array element passes only from index desde up: with
// desde = 3, txtfields(2) keeps its text and txtfields(3) is emptied.
bool PasaIndice(const QWidget* w, int desde) { return !EsElementoArreglo(w) || IndiceControl(w) >= desde; }

// Date and time masks: fixed length, separators at fixed places.
void Mascara(QLineEdit* caja, int& KeyAscii, int largo, const QList<int>& separadores, QChar separador,
             bool soloTeclasDeMascara) {
    // A text longer than the mask came whole (pasted or set): a key other than a digit or the
    // back key leaves it for the field's rule, which refuses it, instead of cutting it to a mask.
    if (caja->text().size() > largo && !EsDigito(KeyAscii) && KeyAscii != vbKeyBack) {
        // The text stays untouched either way; only a caller allowing mask keys alone also cancels
        // the key.
        if (soloTeclasDeMascara) KeyAscii = 0;
        return;
    }
    // All later edits go into t, which then replaces the box's text in one write.
    QString t = gUtil().AjustarLargo(caja->text(), largo);
    int p = SelStart(caja);
    // The caret position is used as a 1-based character index, so caret 0 means character 1. Trace
    // for a date: a digit goes to character 1 and the caret moves to 2, the next digit goes to 2,
    // and at 3 (a separator) it moves on to 4.
    if (p == 0) p = 1;
    // The separators are rewritten on every key, so a slash that was deleted or pasted over comes
    // back.
    for (int s : separadores) PonerCaracter(t, s, separador);
    const int maxLength = MaxLength(caja);
    if (EsDigito(KeyAscii)) {
        if (separadores.contains(p)) p = p + 1;
        PonerCaracter(t, p, QChar(KeyAscii));
        Reemplazar(caja, t);
        // Below MaxLength the caret advances one. At the limit it takes SelStart after Reemplazar,
        // which has just put the caret at 0.
        p = p < maxLength ? p + 1 : SelStart(caja);
        SetSelStart(caja, p);
    } else if (KeyAscii == vbKeyBack) {
        // Backspace on a separator steps over it: p = 6 blanks character 5.
        if (separadores.contains(p)) p = p - 1;
        PonerCaracter(t, p, u' ');
        Reemplazar(caja, t);
        p = p >= 2 ? p - 1 : SelStart(caja);
        SetSelStart(caja, p);
    } else if (KeyAscii == vbKeyReturn) {
        // Enter with a text Conv::IsDate refuses empties both the box and t, so the final write
        // leaves it empty.
        if (!Conv::IsDate(caja->text())) {
            Reemplazar(caja, QString());
            t.clear();
        }
    } else if (soloTeclasDeMascara) {
        KeyAscii = 0;
    }
    // Every non-separator position not holding a digit becomes a space, so typed or pasted letters
    // never stay.
    for (int i = 1; i <= t.size(); ++i)
        if (!separadores.contains(i) && !Caracter(t, i).isDigit()) PonerCaracter(t, i, u' ');
    Reemplazar(caja, t);
    SetSelStart(caja, p);
}

// Seven characters: letters at 1 to 3, a blank at 4, digits at 5 to 7.
void MascaraPatente(QLineEdit* caja, int& KeyAscii) {
    QString t = gUtil().AjustarLargo(caja->text(), 7);
    int p = SelStart(caja);
    if (p == 0) p = 1;
    p = qMin(p, 7);
    PonerCaracter(t, 4, u' ');
    const int maxLength = MaxLength(caja);
    if (KeyAscii == vbKeyBack) {
        // Backspace on the fixed blank at 4 clears character 3 instead.
        if (p == 4) p = 3;
        PonerCaracter(t, p, u' ');
        Reemplazar(caja, t);
        p = p >= 2 ? p - 1 : SelStart(caja);
        SetSelStart(caja, p);
    } else if (KeyAscii != vbKeyReturn) {
        // Any key other than Enter is written as it comes; the loops below blank whatever does not
        // fit its position.
        if (p == 4) p = 5;
        PonerCaracter(t, p, QChar(KeyAscii));
        // Here p is worked out before Reemplazar, so at the MaxLength limit the caret stays where
        // it was.
        p = p < maxLength ? p + 1 : SelStart(caja);
        Reemplazar(caja, t);
        SetSelStart(caja, p);
    }
    // QChar::isDigit accepts digits of other scripts, so the code above 127 test keeps ASCII
    // digits only.
    for (int i = 5; i <= 7; ++i)
        if (!Caracter(t, i).isDigit() || Caracter(t, i).unicode() > 127) PonerCaracter(t, i, u' ');
    // Lower-case ASCII letters are raised and anything else is blanked: "ab1" becomes "AB ".
    for (int i = 1; i <= 3; ++i) {
        QChar c = Caracter(t, i);
        if (c >= u'a' && c <= u'z') c = c.toUpper();
        if (!(c >= u'A' && c <= u'Z')) c = u' ';
        PonerCaracter(t, i, c);
    }
    // Enter keeps the text only when character 3 is a letter.
    if (KeyAscii == vbKeyReturn) {
        const QChar c = Caracter(t, 3);
        if (!(c >= u'A' && c <= u'Z')) t.clear();
    }
    Reemplazar(caja, t);
    SetSelStart(caja, p);
}

class FiltroDatosOk : public QObject {
public:
    using QObject::QObject;
    // Returning true from this filter swallows the key press, as FiltrarTecla decides.
    // Non-line-edit objects and other event types pass through.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress) return false;
        auto* caja = qobject_cast<QLineEdit*>(objeto);
        return caja && gTextos().FiltrarTecla(caja, static_cast<QKeyEvent*>(evento));
    }
};

}  // namespace

void Dll_Texto::ClsAsignarDatos(const ArregloControles& Texto, ado::Recordset& LRCS) {
    try {
        // With no current row nothing is written, and every box keeps its text.
        if (LRCS.Bof() || LRCS.Eof()) return;
        for (int i : Texto.Indices()) {
            QLineEdit* caja = Texto(i);
            const QString campo = DataField(caja).trimmed();
            // A box with no DataField, or one naming a column the recordset lacks, keeps its text.
            if (campo.isEmpty()) continue;
            const int columna = LRCS.Fields().Indice(campo);
            if (columna < 0) continue;
            const QString valor = Conv::Trim(gUtil().LeerCampo(LRCS.Fields().Item(columna)).toString());
            // The two period columns show as dd/mm/yyyy, the three amount columns go through
            // FmtMoneda with 2 decimals, and the rest show as trimmed text.
            if (Igual(campo, QStringLiteral("PeriodoDesde")) || Igual(campo, QStringLiteral("PeriodoHasta")))
                caja->setText(Conv::Format(Variant(valor), QStringLiteral("dd/mm/yyyy")));
            else if (Igual(campo, QStringLiteral("Importe1")) || Igual(campo, QStringLiteral("Importe2")) ||
                     Igual(campo, QStringLiteral("Importe3")))
                caja->setText(FmtMoneda(valor, Variant(2), true));
            else
                caja->setText(valor);
        }
    } catch (...) {
        // Any exception stops filling at that box; boxes already filled keep their new values.
        MsgBox(QStringLiteral("Error en AsignarDatos"), vbCritical, QStringLiteral("Aviso al programador"));
    }
}

// Numbers run from PrimerTab and gaps use up none. With indices 0 to 3, 2 missing and PrimerTab 5:
// 0 gets 5, 1 gets 6, 3 gets 7. Qt's tab chain links each box to the previous one found.
void Dll_Texto::ClsTabindex(const ArregloControles& Texto, std::optional<int> Desde, std::optional<int> Hasta,
                            int PrimerTab) {
    const int desde = Desde.value_or(Texto.LBound());
    const int hasta = Hasta.value_or(Texto.UBound());
    int numero = PrimerTab;
    QLineEdit* anterior = nullptr;
    for (int i = desde; i <= hasta; ++i) {
        QLineEdit* caja = Texto(i);
        if (!caja) continue;
        caja->setProperty("TabIndex", numero++);
        if (anterior) QWidget::setTabOrder(anterior, caja);
        anterior = caja;
    }
}

void Dll_Texto::ClsLimitaTextos(const ArregloControles& Texto, const QString& NombreTabla, const QString& gCnnString) {
    const QString titulo = QStringLiteral("Aviso al operador");
    try {
        // Owns a connection only when it is opened here; it closes with this scope, on the error
        // paths too.
        std::unique_ptr<ado::Connection> propia;
        ado::Connection* catalogo = PrincipalAbiertaCon(gCnnString);
        if (!catalogo) {
            propia = std::make_unique<ado::Connection>();
            propia->Open(gCnnString);
            catalogo = propia.get();
        }
        // The restrictions are catalogue, schema and table, with the first two left empty, so each
        // row describes one column of NombreTabla.
        auto columnas = catalogo->OpenSchema(ado::adSchemaColumns, {QString(), QString(), NombreTabla});
        for (; columnas && !columnas->Eof(); columnas->MoveNext()) {
            const QString nombre = columnas->Fields().Item(QStringLiteral("COLUMN_NAME")).Value().toString().trimmed();
            const int tipo = columnas->Fields().Item(QStringLiteral("DATA_TYPE")).Value().toInt();
            const Variant tamano = columnas->Fields().Item(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).Value();
            for (int i = Texto.LBound(); i <= Texto.UBound(); ++i) {
                QLineEdit* caja = Texto(i);
                if (!caja) {
                    MsgBox(QStringLiteral("Error en ClsLimitaTextos, falta un elemento de la matriz de controles"),
                           vbCritical, titulo);
                    // A gap in the array stops the whole run; boxes matched before it keep the
                    // limits already set.
                    return;
                }
                if (DataField(caja).trimmed().compare(nombre, Qt::CaseInsensitive) != 0) continue;
                switch (tipo) {
                // Date and time columns get 10 characters, the length of dd/mm/yyyy, and the FECHA
                // tag that makes ClsDatosOk apply the date mask.
                case ado::adDate: case ado::adDBDate: case ado::adDBTime: case ado::adDBTimeStamp:
                    SetTag(caja, QStringLiteral("FECHA"));
                    SetMaxLength(caja, 10);
                    break;
                case ado::adLongVarWChar:
                    SetMaxLength(caja, 50000);
                    break;
                case ado::adChar: case ado::adWChar: case ado::adVarChar: case ado::adLongVarChar:
                case ado::adVarWChar: {
                    // A Null size counts as 0. A size of 30 gives 30, while 0, -1 or 70000 give
                    // 50000.
                    const int64_t n = tamano.IsNull() ? 0 : tamano.toInt64();
                    // A size the catalogue cannot give (max types report none or -1) is the limit.
                    SetMaxLength(caja, int(n <= 0 || n > 50000 ? 50000 : n));
                    break;
                }
                default:
                    // Any other type, numbers included, gets MaxLength 0. ClsDatosOk reads that as
                    // a numeric field: digits, '-', backspace and one decimal separator.
                    SetMaxLength(caja, 0);
                    break;
                }
            }
        }
    } catch (const ado::AdoError& e) {
        // Exception types other than these two propagate to the caller.
        MsgBox(QStringLiteral("Error en ClsLimitaTextos") + CRLF + e.Description(), vbCritical, titulo);
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error en ClsLimitaTextos") + CRLF + QString::fromUtf8(e.what()), vbCritical, titulo);
    }
}

void Dll_Texto::ClsInicializa(QWidget& Formular, int Desde, const QString& NombreLabel,
                              const std::optional<QString>& SoloObjeto) {
    // Without SoloObjeto only the fixed box and label names are cleared. With SoloObjeto only
    // controls of that name are cleared, radio buttons and check boxes included.
    for (QWidget* w : ControlesDe(&Formular)) {
        const QString nombre = w->objectName();
        const QString tipo = TipoControl(w);
        if (!SoloObjeto) {
            if (Igual(tipo, QStringLiteral("TextBox"))) {
                if ((Igual(nombre, QStringLiteral("txtfields")) && PasaIndice(w, Desde)) ||
                    Igual(nombre, QStringLiteral("BrwTxt")) || Igual(nombre, QStringLiteral("BrwtxtAux")) ||
                    Igual(nombre, QStringLiteral("TxtTotal")) || Igual(nombre, QStringLiteral("TxtFieldsAux")))
                    VaciarTexto(w);
            } else if (Igual(tipo, QStringLiteral("Label"))) {
                if (Igual(nombre, QStringLiteral("lblDesc")) || Igual(nombre, QStringLiteral("lblDetalle")) ||
                    Igual(nombre, QStringLiteral("lblDescripcion")) || Igual(nombre, NombreLabel))
                    static_cast<QLabel*>(w)->clear();
            }
            continue;
        }
        if (!Igual(nombre, *SoloObjeto)) continue;
        if (Igual(tipo, QStringLiteral("TextBox"))) {
            if (PasaIndice(w, Desde)) VaciarTexto(w);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->clear();
        } else if (auto* o = qobject_cast<QRadioButton*>(w)) {
            // An exclusive option cannot be cleared while it is the checked one.
            const bool exclusiva = o->autoExclusive();
            // The group's exclusivity is restored right after, so the other options behave as
            // before.
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(exclusiva);
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            c->setCheckState(Qt::Unchecked);
        }
    }
}

bool Dll_Texto::ClsValidar(int KeyCode) const {
    // These are exactly the keys ClsKeyDown turns into focus moves.
    return KeyCode == vbKeyReturn || KeyCode == vbKeyUp || KeyCode == vbKeyDown;
}

void Dll_Texto::ClsKeyDown(int KeyCode) {
    if (KeyCode == vbKeyReturn || KeyCode == vbKeyDown) EnviarTecla(vbKeyTab);
    else if (KeyCode == vbKeyUp) EnviarTecla(vbKeyTab, Qt::ShiftModifier);
}

namespace {
// A key the program sends is queued behind the handler that sends it, but the window system hands
// over every key the user has typed ahead before that queue runs. So the first user input that
// reaches the window while a sent key waits delivers the sent key first: a typed key then finds
// the focus where the sent key moved it.
class TeclasEnviadasPrimero : public QObject {
public:
    explicit TeclasEnviadasPrimero(QObject* padre) : QObject(padre) {}
    void Anotar(QWidget* destino) {
        // Destinations are kept across calls until input on any watched window delivers all of
        // them.
        destinos_.append(destino);
        // Watched on the window itself (never as the application's filter: one installed while
        // the application's filters run would make them see the event being filtered twice).
        QWindow* ventana = destino->window()->windowHandle();
        // A widget without a native window yet gets no filter of its own; input on another watched
        // window still delivers its keys.
        if (!ventana || ventanas_.contains(ventana)) return;
        ventanas_.append(ventana);
        ventana->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // With nothing waiting, every event passes at no cost.
        if (destinos_.isEmpty()) return false;
        switch (e->type()) {
        case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        // The list is taken out before delivering, since the keys delivered may run handlers that
        // call EnviarTecla and record new destinations. QPointer skips widgets deleted meanwhile.
        const QList<QPointer<QWidget>> destinos = std::exchange(destinos_, {});
        for (const QPointer<QWidget>& d : destinos)
            if (d) QCoreApplication::sendPostedEvents(d, 0);
        return false;
    }

private:
    QList<QPointer<QWidget>> destinos_;
    QList<QPointer<QWindow>> ventanas_;
};

TeclasEnviadasPrimero* OrdenDeTeclas() {
    static QPointer<TeclasEnviadasPrimero> orden;
    // Made once as a child of qApp, so it dies with the application. The QPointer lets it be made
    // again if deleted; it is null when there is no application.
    if (!orden && qApp) orden = new TeclasEnviadasPrimero(qApp);
    return orden;
}
}  // namespace

void Dll_Texto::EnviarTecla(int teclaVirtual, Qt::KeyboardModifiers modificadores) {
    QWidget* destino = QApplication::focusWidget();
    if (!destino) return;
    int tecla = TeclaQt(teclaVirtual);
    // Qt delivers Shift+Tab as Key_Backtab, so the posted key must be that one to move the focus
    // backwards.
    if (tecla == Qt::Key_Tab && modificadores.testFlag(Qt::ShiftModifier)) tecla = Qt::Key_Backtab;
    // Queued: the focus moves after the current handler has returned, and before any key typed
    // after the one being handled.
    QApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, tecla, modificadores));
    QApplication::postEvent(destino, new QKeyEvent(QEvent::KeyRelease, tecla, modificadores));
    if (TeclasEnviadasPrimero* orden = OrdenDeTeclas()) orden->Anotar(destino);
}

void Dll_Texto::ClsDatosOk(QLineEdit* Textos, int& KeyAscii) {
    const QString tag = Tag(Textos).trimmed();
    if (Igual(tag, QStringLiteral("FECHA"))) {
        // Ctrl+V goes through unchanged even on a FECHA box.
        if (KeyAscii == kCtrlV) return;  // the box pastes the text whole
        Mascara(Textos, KeyAscii, 10, {3, 6}, u'/', false);
        // The mask has written the key itself, so the box must not type it again.
        KeyAscii = 0;
        return;
    }
    const bool patente = Igual(tag, QStringLiteral("FMTPATENTE"));
    // MaxLength 0 is a numeric field. A comma or period becomes the first character of SimboloDec
    // and is cancelled when the text holds one already. With "," as separator, '.' typed into "12"
    // turns into ',', and into "12,5" it is dropped.
    if (!patente && MaxLength(Textos) == 0) {
        if (KeyAscii == ',' || KeyAscii == '.') {
            const QString sep = SimboloDec();
            KeyAscii = sep.isEmpty() ? '.' : sep.at(0).unicode();
            if (Textos->text().contains(sep)) KeyAscii = 0;
        } else if (!(EsDigito(KeyAscii) || KeyAscii == '-' || KeyAscii == vbKeyBack)) {
            KeyAscii = 0;
        }
    }
    if (Igual(tag, QStringLiteral("FMTHORA"))) {
        Mascara(Textos, KeyAscii, 5, {3}, u':', true);
        // The mask has written the key itself.
        KeyAscii = 0;
    } else if (patente) {
        MascaraPatente(Textos, KeyAscii);
        KeyAscii = 0;
    }
    // Any Enter still left is cancelled so the box never receives it.
    if (KeyAscii == vbKeyReturn) KeyAscii = 0;
}

// The text of 10/3 begins with the digit 3, so its second character is whatever separates the
// decimals in that conversion.
QString Dll_Texto::SimboloDec() const { return Variant(10.0 / 3.0).toString().mid(1, 1); }

short Dll_Texto::ClsID(const QString& NombreField, const ArregloControles& Texto, bool MostrarError) {
    for (int i : Texto.Indices())
        if (DataField(Texto(i)).trimmed().compare(NombreField.trimmed(), Qt::CaseInsensitive) == 0) return short(i);
    if (MostrarError)
        MsgBox(QStringLiteral("ERROR NO CODIFICADO, Campo Buscado: ") + NombreField, vbCritical + vbOKOnly,
               QStringLiteral("AVISO AL PROGRAMADOR"));
    // 0 is returned both on a miss and for a match at index 0.
    return 0;
}

void Dll_Texto::ClsEnfoque(QLineEdit*) {}

void Dll_Texto::ClsEnfoque(QLineEdit* Textos, const Variant&) {
    const QString t = Conv::Trim(Textos->text());
    // The selection starts at 0 and spans as many characters as the trimmed text has; an all-blank
    // text selects nothing.
    if (!t.isEmpty()) Textos->setSelection(0, int(t.size()));
}

// The filter is a child of the box, so it is deleted along with it.
void Dll_Texto::InstalarFiltro(QLineEdit* caja) { caja->installEventFilter(new FiltroDatosOk(caja)); }

bool Dll_Texto::FiltrarTecla(QLineEdit* caja, const QKeyEvent* evento) {
    const int original = KeyAscii(evento);
    // Tab, Escape and keys with no character code pass untouched, so the focus moves and cancel
    // keys always reach the form.
    if (original == 0 || original == vbKeyTab || original == vbKeyEscape) return false;
    int k = original;
    ClsDatosOk(caja, k);
    return AplicarTecla(caja, original, k);
}

bool Dll_Texto::AplicarTecla(QLineEdit* caja, int original, int KeyAscii) {
    // An unchanged key returns false, and the box types it by itself.
    if (KeyAscii == original) return false;
    if (KeyAscii == vbKeyBack) caja->backspace();
    else if (KeyAscii != 0) caja->insert(QString(QChar(KeyAscii)));
    return true;
}

Dll_Texto& gTextos() {
    // Made on the first call and shared by every form from then on.
    static Dll_Texto instancia;
    return instancia;
}
