// The code-search control: its children, its own connection and settings, the search, the
// choice, the keys and clicks, the layout and its error dialog. The per-table set-up is in
// BusquedaDisponible.cpp.
#include "codesearch/BusquedaCodigo.h"

#include "codesearch/AltaDirecta.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Controles.h"
#include "formkit/Iconos.h"
#include "formkit/PictureBox.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "platform/Teclas.h"
#include "platform/Twips.h"

#include <QPushButton>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>

namespace {
// The item text is the description, these blanks, then the code, so DescripcionDeItem can cut the
// code off by length while the code itself is kept apart in the item's data.
constexpr int kBlancos = 50;  // blanks between an item's description and its code

// Positions and sizes are given in twips, as the rest of the layout reasons, and turned into
// pixels only here.
void Lugar(QWidget* w, int left, int top, int ancho, int alto) {
    w->setGeometry(PixelesDeTwips(left), PixelesDeTwips(top), PixelesDeTwips(ancho), PixelesDeTwips(alto));
}

// Turns a widget's pixel measure back into twips so the layout arithmetic stays in one unit.
int Tw(int pixeles) { return TwipsDePixeles(pixeles); }

bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// An error of the control's own making, as the platform reports an invalid call.
[[noreturn]] void LlamadaInvalida() {
    // Error number 5 with the control's own name as source, thrown as ado::AdoError so the step
    // that raised it ends at this point.
    ado::Error e;
    e.Number = 5;
    e.Description = QStringLiteral("Argumento o llamada a procedimiento no válida");
    e.Source = QStringLiteral("BusquedaCodigo");
    throw ado::AdoError(e);
}

// A value put inside a SQL text literal: its quotes doubled.
QString Literal(const QString& s) {
    // Works on a copy: "O'Neil" becomes "O''Neil", and the caller's string is left as it was.
    QString r = s;
    return r.replace(u'\'', QStringLiteral("''"));
}

// The index of a day button of the calendar; -1 for any other object.
int DiaDe(const QObject* o) {
    // A day button is recognised by the object name "OptDia"; IndiceControl then gives its index
    // among the buttons.
    return o && o->objectName() == QLatin1String("OptDia") ? IndiceControl(o) : -1;
}

// Every failing step passed over.
int Seguir(const ado::Error&) { return vbIgnore; }
}  // namespace

BusquedaCodigo::BusquedaCodigo(QWidget* padre) : QWidget(padre) {
    setObjectName(QStringLiteral("BusquedaCodigo"));
    // Its insides are one control for the host's focus events.
    setProperty("ControlDeUsuario", true);
    // The whole control is 3930 by 3780 twips; the children below are placed inside that area in
    // twips as well.
    resize(PixelesDeTwips(3930), PixelesDeTwips(3780));

    TxtBusqueda = new QLineEdit(this);
    TxtBusqueda->setObjectName(QStringLiteral("TxtBusqueda"));
    Lugar(TxtBusqueda, 0, 0, 3045, 285);
    QFont fuente(QStringLiteral("Arial Rounded MT Bold"));
    fuente.setPointSizeF(8.25);
    TxtBusqueda->setFont(fuente);

    LstBusqueda = new QListWidget(this);
    LstBusqueda->setObjectName(QStringLiteral("LstBusqueda"));
    Lugar(LstBusqueda, 30, 280, 3885, 1590);

    // Every picture button is a square of side `lado`, scaled from a standard icon and shown with
    // a hand cursor.
    auto imagen = [this](const char* nombre, QStyle::StandardPixmap icono, int left, int top, int lado) {
        auto* p = new PictureBox(this);
        p->setObjectName(QLatin1String(nombre));
        p->setScaledContents(true);
        p->SetIcono(IconoEstandar(icono), 32);
        p->setCursor(Qt::PointingHandCursor);
        Lugar(p, left, top, lado, lado);
        return p;
    };
    IMGOK = imagen("IMGOK", QStyle::SP_DialogApplyButton, 3160, 10, 200);
    imgMas = imagen("imgMas", QStyle::SP_FileDialogNewFolder, 3435, 0, 195);
    ImgX = imagen("ImgX", QStyle::SP_DialogCloseButton, 3660, 10, 195);
    // The add button starts hidden, and EnterEnBusqueda offers the quick add only while it is
    // shown.
    imgMas->hide();

    // The calendar frame starts hidden; Busqueda, ObtieneCodigo and the key handling switch to
    // date behaviour whenever it is visible.
    Calendar = new QFrame(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setFrameShape(QFrame::NoFrame);
    Lugar(Calendar, 0, 240, 2775, 3255);
    Calendar->hide();

    setFocusProxy(TxtBusqueda);
    // Filtering the box, the list and the control itself lets eventFilter see each key before the
    // children do, which is how Esc works from anywhere in the control.
    for (QObject* o : std::initializer_list<QObject*>{TxtBusqueda, LstBusqueda, this}) o->installEventFilter(this);

    // Each edit of the box, including one made by code through setText, passes through
    // TxtBusqueda_Change and so starts a search.
    connect(TxtBusqueda, &QLineEdit::textChanged, this, [this] { TxtBusqueda_Change(); });
    // Moving through the list copies the description into the box; ItemAlBuscador sets
    // OmitirBusqueda first, so that text change does not search again and wipe the list.
    connect(LstBusqueda, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* actual) { ItemAlBuscador(actual); });
    connect(LstBusqueda, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ItemAlBuscador(item); });
    connect(LstBusqueda, &QListWidget::itemDoubleClicked, this, [this] { ObtieneCodigo(false); });
    // With a selected, non-blank item OK takes that item's code; otherwise it acts exactly like
    // Enter in the box.
    connect(IMGOK, &PictureBox::Click, this, [this] {
        const QListWidgetItem* item = LstBusqueda->currentItem();
        if (item && item->isSelected() && !item->text().trimmed().isEmpty()) ObtieneCodigo(false);
        else EnterEnBusqueda();
    });
    // Clearing the box runs an empty search, and then the empty text is reported as the chosen
    // code.
    connect(ImgX, &PictureBox::Click, this, [this] {
        PasoConErrores([this] { TxtBusqueda->clear(); }, Seguir);
        ObtieneCodigo(true);
    });
    connect(imgMas, &PictureBox::Click, this, [this] { imgMas_Click(); });

    AplicarEstiloPlano();
}

BusquedaCodigo::~BusquedaCodigo() = default;

void BusquedaCodigo::AplicarEstiloPlano() {
    SetBackColor(this, 0xFFFFFF);
    setAutoFillBackground(true);
    TxtBusqueda->setFrame(false);
    SetBackColor(TxtBusqueda, 0xFFFFFF);
    SetForeColor(TxtBusqueda, 0x000000);
}

// ---- Connection and settings

void BusquedaCodigo::AbrirConexion() {
    // A blank connection string leaves the control without a connection; sp_Cfg and Busqueda then
    // raise the invalid-call error in their first step.
    if (gConnString.trimmed().isEmpty()) {
        ConexionAbierta = false;
        return;
    }
    // Each failing step shows the error dialog, and the dialog's answer is handed back to
    // PasoConErrores.
    const auto dialogo = [this](const ado::Error& e) { return int(TratamientoErrores(e)); };
    QString base;
    const auto pasos = {
        std::function<void()>([&] {
            // The name after "database ... =" up to the next ";".
            const qsizetype i = gConnString.indexOf(QLatin1String("database"), 0, Qt::CaseInsensitive);
            // A connection string without "database" stops the whole opening at this first step.
            if (i < 0) LlamadaInvalida();
            // For "Provider=x;Database=Ventas;User=y" this keeps "Database=Ventas;", drops the
            // ";", and takes "Ventas" after the "="; with no "=" the name stays empty.
            QString s = gConnString.mid(i);
            const qsizetype pc = s.indexOf(u';');
            if (pc >= 0) s = s.left(pc + 1);
            s.remove(u';');
            const qsizetype igual = s.indexOf(u'=');
            base = igual < 0 ? QString() : s.mid(igual + 1);
        }),
        std::function<void()>([&] {
            // The connection object is made once and reused; a later call closes an open one
            // before opening it again with the current string.
            if (!ConexionBusqueda) ConexionBusqueda = std::make_unique<ado::Connection>();
            if (ConexionBusqueda->State() == ado::adStateOpen) ConexionBusqueda->Close();
            ConexionBusqueda->ConnectionString = gConnString;
            ConexionBusqueda->Open();
        }),
        std::function<void()>([&] { ConexionAbierta = true; }),
        std::function<void()>([&] { ConexionBusqueda->SetDefaultDatabase(base.trimmed()); }),
        std::function<void()>([&] { ConexionBusqueda->CommandTimeout = 60; }),
        std::function<void()>([&] {
            QString aux;
            // Both flags are true only for "SI", trimmed and in any case; an empty or failed read
            // leaves them false.
            DeshabilitarBCArticulos = Igual(sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigoArt"), aux).trimmed(), "SI");
            DeshabilitarBCTodos = Igual(sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo"), aux).trimmed(), "SI");
        }),
    };
    // The first step that does not pass ends the opening, and whatever the earlier steps did
    // remains in place.
    for (const auto& paso : pasos)
        if (!PasoConErrores(paso, dialogo)) return;
}

QString BusquedaCodigo::sp_Cfg(const QString& Campo, QString& ValorAux) {
    // Ignore goes on with the next step; any other answer ends with "".
    const auto dialogo = [this](const ado::Error& e) {
        // The dialog is given only Ignore or Abort: Ignore moves on to the next step, while any
        // other answer is mapped to Abort.
        return TratamientoErrores(e, 18, QStringLiteral("sp_Cfg")) == vbIgnore ? int(vbIgnore) : int(vbAbort);
    };
    QString resultado;
    ado::Command cmd;
    std::unique_ptr<ado::Recordset> rs;
    const auto pasos = {
        std::function<void()>([&] {
            if (!ConexionBusqueda) LlamadaInvalida();
            cmd.ActiveConnection = ConexionBusqueda.get();
            cmd.CommandText = QStringLiteral("sp1_getCfg");
            cmd.CommandType = ado::adCmdStoredProc;
            // The command uses the timeout of the control's connection, which AbrirConexion sets
            // to 60.
            cmd.CommandTimeout = ConexionBusqueda->CommandTimeout;
            cmd.Parameters.push_back(
                cmd.CreateParameter(QStringLiteral("@Campo"), ado::adChar, ado::adParamInput, 50, Variant(Campo)));
        }),
        std::function<void()>([&] {
            // The first search opens the connection while the cashier goes on typing: the keys
            // wait for the search box instead of being lost.
            DoEventsSinEntrada();
            rs = cmd.Execute();
        }),
        std::function<void()>([&] {
            // With no row the result is a single blank rather than an empty string, so callers
            // that trim the value read it as empty.
            if (!rs || rs->Eof()) {
                resultado = QStringLiteral(" ");
                ValorAux.clear();
            } else {
                // FieldVal turns a null or unreadable field into an empty string, so neither value
                // is ever null.
                resultado = FieldVal((*rs)[QStringLiteral("Valor")]).toString();
                ValorAux = FieldVal((*rs)[QStringLiteral("ValorAux")]).toString();
            }
        }),
        std::function<void()>([&] {
            // Only for these five message settings, an empty Valor falls back to the text held in
            // ValorAux.
            for (const char* m : {"Mensaje_Respuesta", "Mensaje_Recibido", "Mensaje_Bienvenida", "Mensaje_FueraHorario",
                                  "Mensaje_ContactosIgnorados"})
                if (Igual(Campo, m) && resultado.isEmpty() && !ValorAux.isEmpty()) resultado = ValorAux;
        }),
    };
    // Any step that fails and is not ignored makes the whole read return an empty string.
    for (const auto& paso : pasos)
        if (!PasoConErrores(paso, dialogo)) return QString();
    return resultado;
}

// ---- The search

QString BusquedaCodigo::SentenciaBusqueda(const QString& patron) const {
    const QString p = Literal(patron);
    // With a price list set, the search covers only the articles in that list; a numeric list id
    // such as "3" becomes "   3" through FmtLeerCodigo.
    if (!idLista.trimmed().isEmpty()) {
        return QStringLiteral("select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos inner join "
                              "v_ma_precios on v_ma_articulos.idarticulo = v_ma_precios.idarticulo and idlista = '") +
               Literal(FmtLeerCodigo(idLista, 4)) +
               QStringLiteral("'   where (v_ma_articulos.idarticulo like '%") + p +
               QStringLiteral("%' or Descripcion like '%") + p + QStringLiteral("%')  ") + FiltroBusqueda +
               QStringLiteral(" order by DESCRIPCION ");
    }
    // Models are searched by name alone, grouped so that a repeated name is listed once; the
    // single column then serves as both description and code.
    if (Igual(Tabla, "MA_MODELOS"))
        return QStringLiteral("select top 100 NOMBRE from MA_MODELOS where NOMBRE like '%") + p +
               QStringLiteral("%'  GROUP BY NOMBRE ");
    // A description of several columns searches each of them.
    QString condicion;
    // For CampoDescripcion "NOMBRE, APELLIDO" and pattern "ju%pe" this builds "NOMBRE like
    // '%ju%pe%' or APELLIDO like '%ju%pe%' or ", which the code column condition then closes.
    for (const QString& c : CampoDescripcion.split(u','))
        condicion += c.trimmed() + QStringLiteral(" like '%") + p + QStringLiteral("%' or ");
    // The code comes last in the column list because Busqueda reads the last column as the code;
    // FiltroBusqueda is appended to the statement as it stands.
    return QStringLiteral("select top 100 ") + CampoDescripcion + u',' + CampoCodigo + QStringLiteral(" from ") +
           Tabla + QStringLiteral(" where (") + condicion + CampoCodigo + QStringLiteral(" like '%") + p +
           QStringLiteral("%' )  ") + FiltroBusqueda + QStringLiteral(" order by ") + CampoDescripcion;
}

void BusquedaCodigo::Busqueda() {
    // While the calendar is shown no query runs: the typed text, or failing that the last Buscar,
    // is kept and the calendar is reloaded.
    if (!Calendar->isHidden()) {
        PasoConErrores(
            [this] {
                if (!TxtBusqueda->text().trimmed().isEmpty()) {
                    TextoIngresado = TxtBusqueda->text();
                    Buscar = TextoIngresado;
                } else {
                    TextoIngresado = Buscar;
                }
            },
            Seguir);
        PasoConErrores([this] { CargarCalendario(); }, Seguir);
        PasoConErrores([this] { TxtBusqueda->setFocus(); }, Seguir);
        return;
    }
    // A one-shot skip, set by ItemAlBuscador, for the change its own setText causes.
    if (OmitirBusqueda) {
        OmitirBusqueda = false;
        return;
    }
    LstBusqueda->clear();
    TextoIngresado = TxtBusqueda->text();
    // The FECHA table never queries; the list is cleared and stays empty.
    if (Igual(Tabla, "FECHA")) return;
    if (!Buscar.isEmpty() && !Tabla.isEmpty()) {
        // Blanks become wildcards, so "coca lata" matches "COCA COLA LATA" in any of the searched
        // columns.
        const QString patron = QString(Buscar).replace(u' ', u'%');
        std::unique_ptr<ado::Recordset> rs;
        // The user's own view of the tables: per-user synonyms as every other statement.
        PasoConErrores(
            [&] {
                if (!ConexionBusqueda) LlamadaInvalida();
                rs = std::make_unique<ado::Recordset>();
                rs->Open(gDbPrincipal().SS_TSinonimos(SentenciaBusqueda(patron)), *ConexionBusqueda,
                         ado::adOpenForwardOnly, ado::adLockReadOnly);
            },
            Seguir);
        PasoConErrores(
            [&] {
                // If the open failed, nothing is listed and the list stays as cleared above.
                if (!rs || rs->State() != ado::adStateOpen) return;
                // Repainting is turned off during the fill and turned back on both here and in the
                // error handler, so a failing read never leaves the list frozen.
                LstBusqueda->setUpdatesEnabled(false);
                const int campos = rs->Fields().Count();
                for (; !rs->Eof(); rs->MoveNext()) {
                    LstBusqueda->setVisible(true);
                    // The description is the row's values but the last, the code the last one;
                    // a statement of one column gives both.
                    QStringList partes;
                    // With three columns, columns 0 and 1 joined form the description and column 2
                    // is the code; with one column, that column is both.
                    for (int i = 0; i < std::max(1, campos - 1); ++i) partes << FieldVal((*rs)[i]).toString();
                    const QString descripcion = partes.join(u' ');
                    const QString cod = FieldVal((*rs)[campos - 1]).toString();
                    auto* item = new QListWidgetItem(descripcion + QString(kBlancos, u' ') + cod);
                    // The code is kept untrimmed in UserRole; CodigoDeItem trims it when the item
                    // is read back.
                    item->setData(Qt::UserRole, cod);
                    LstBusqueda->addItem(item);
                }
                LstBusqueda->setUpdatesEnabled(true);
                rs->Close();
            },
            [this](const ado::Error&) {
                LstBusqueda->setUpdatesEnabled(true);
                return int(vbIgnore);
            });
    }
    // Cleared so that only the next text change, which sets Buscar again, can start another query.
    Buscar.clear();
}

QString BusquedaCodigo::CodigoDeItem(const QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toString().trimmed() : QString();
}

QString BusquedaCodigo::DescripcionDeItem(const QString& texto) {
    // "AZUCAR" plus 50 blanks plus "12" has 58 characters; the left 8 are "AZUCAR  ", which trims
    // to "AZUCAR".
    return texto.left(std::max<qsizetype>(0, texto.size() - kBlancos)).trimmed();
}

void BusquedaCodigo::ObtieneCodigo(bool DesdeTxt) {
    PasoConErrores(
        [&] {
            // The code comes from the box text, from the date typed while the calendar is shown
            // (which then hides), or from the selected item; nothing selected gives an empty code.
            if (DesdeTxt) {
                codigo = TxtBusqueda->text().trimmed();
            } else if (!Calendar->isHidden()) {
                codigo = TxtBusqueda->text().trimmed();
                Calendar->hide();
            } else {
                const QListWidgetItem* item = LstBusqueda->currentItem();
                codigo = item && item->isSelected() ? CodigoDeItem(item) : QString();
            }
        },
        Seguir);
    // The signal is sent even when a step failed, and it then carries whatever codigo holds.
    emit CodigoElegido();
}

// ---- Keys and clicks

void BusquedaCodigo::TxtBusqueda_Change() {
    Buscar = TxtBusqueda->text();
    // Keeps the raw typed text apart from the code that a later choice confirms.
    CodigoNoConfirmado = Buscar;
    Busqueda();
}

void BusquedaCodigo::ItemAlBuscador(QListWidgetItem* item) {
    // The current item becomes null when the list is cleared; nothing is copied in that case.
    if (!item) return;
    const QString descripcion = DescripcionDeItem(item->text());
    // A text that does not change raises no change, so there is no search to skip.
    if (descripcion == TxtBusqueda->text()) return;
    // Set before setText, so the change it triggers skips the search and the list stays as it is.
    OmitirBusqueda = true;
    TxtBusqueda->setText(descripcion);
}

void BusquedaCodigo::EnterEnBusqueda() {
    // Enter offers the quick add only when the add button shows, the list is empty and the trimmed
    // text is longer than 4 characters; "ACEITE" with no hits asks, "SAL" does not.
    if (imgMas->isHidden() || LstBusqueda->count() > 0 || TxtBusqueda->text().trimmed().size() <= 4) {
        ObtieneCodigo(true);
        return;
    }
    QString corto = Tabla;
    // Strips the prefixes case-insensitively wherever they occur, so "v_ma_Rubros" is shown as
    // "Rubros".
    for (const char* prefijo : {"v_ta_", "v_ma_", "ta_", "ma_"}) corto.remove(QLatin1String(prefijo), Qt::CaseInsensitive);
    if (MsgBox(corto + QStringLiteral("\r\nDesea dar de alta un registro nuevo?"), vbYesNo,
               QStringLiteral("Aviso al operador")) == vbYes) {
        imgMas_Click();
        return;
    }
    ObtieneCodigo(true);
}

bool BusquedaCodigo::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::KeyPress) {
        const auto* e = static_cast<QKeyEvent*>(evento);
        const int tecla = CodigoTecla(e);
        // Seen before the children: Esc closes without a code.
        if (tecla == vbKeyEscape) {
            PasoConErrores([this] { TxtBusqueda->clear(); }, Seguir);
            Buscar.clear();
            ObtieneCodigo(true);
            return true;
        }
        if (objeto == TxtBusqueda) {
            // Down moves focus into the list and makes the first row current, which in turn copies
            // its description into the box.
            if (tecla == vbKeyDown && Calendar->isHidden()) {
                PasoConErrores(
                    [this] {
                        LstBusqueda->setFocus();
                        if (LstBusqueda->count() > 0) LstBusqueda->setCurrentRow(0);
                    },
                    Seguir);
                return true;
            }
            const int ascii = KeyAscii(e);
            if (ascii == vbKeyReturn) {
                EnterEnBusqueda();
                return true;
            }
            // Keys without a character, and Tab, go on to the box untouched.
            if (ascii == 0 || ascii == vbKeyTab) return false;
            int k = ascii;
            // ClsDatosOk acts only on a FECHA-tagged box and sets k to 0 once it has written the
            // key itself; the key is eaten only in that case.
            ClsDatosOk(TxtBusqueda, k);
            return k != ascii;
        }
        if (objeto == LstBusqueda && KeyAscii(e) == vbKeyReturn) {
            ObtieneCodigo(false);
            return true;
        }
        // A key on a day button goes to OptDia_KeyPress; only Enter is kept from the button.
        if (const int dia = DiaDe(objeto); dia >= 0 && KeyAscii(e) != 0) {
            OptDia_KeyPress(dia, KeyAscii(e));
            return KeyAscii(e) == vbKeyReturn;
        }
    } else if (tipo == QEvent::KeyRelease && objeto == LstBusqueda) {
        const auto* e = static_cast<QKeyEvent*>(evento);
        // Backspace released in the list drops the last character of the trimmed box text, which
        // runs a new search.
        if (CodigoTecla(e) == vbKeyBack && !e->isAutoRepeat()) {
            PasoConErrores(
                [this] {
                    const QString t = TxtBusqueda->text().trimmed();
                    if (!t.isEmpty()) TxtBusqueda->setText(t.left(t.size() - 1));
                },
                Seguir);
        }
    } else if (tipo == QEvent::MouseButtonDblClick && DiaDe(objeto) >= 0) {
        OptDia_DblClick(DiaDe(objeto));
        return true;
    } else if (tipo == QEvent::FocusIn && objeto == TxtBusqueda) {
        // On focus the cursor goes to the end, or in calendar mode to SelStartInicial capped at
        // the text length.
        const qsizetype fin = TxtBusqueda->text().size();
        if (Calendar->isHidden()) TxtBusqueda->setCursorPosition(int(fin));
        else TxtBusqueda->setCursorPosition(int(SelStartInicial <= fin ? SelStartInicial : fin));
    } else if (tipo == QEvent::MouseButtonPress && objeto == TxtBusqueda) {
        TxtBusqueda->setCursorPosition(TxtBusqueda->cursorPosition());
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- Layout

void BusquedaCodigo::resizeEvent(QResizeEvent* e) {
    // Both the style and the layout are redone on every resize, and a failure in either is
    // ignored.
    QWidget::resizeEvent(e);
    PasoConErrores([this] { AplicarEstiloPlano(); }, Seguir);
    PasoConErrores([this] { UserControl_Resize(); }, Seguir);
}

void BusquedaCodigo::UserControl_Resize() {
    // In date mode the list is hidden and the control is sized to the calendar plus the box
    // height.
    if (Igual(Tag(TxtBusqueda).trimmed(), "FECHA")) {
        const QSize calendario(Calendar->width(), Calendar->height() + TxtBusqueda->height());
        LstBusqueda->hide();
        // A hidden control takes the size at once but hears of it only when shown: the layout
        // below goes on with the new size.
        if (size() != calendario) resize(calendario);
    } else {
        Calendar->hide();
        LstBusqueda->show();
    }
    const int ancho = Tw(width());
    // A control 3930 twips wide with buttons of 200, 195 and 195 twips leaves a box of about 3240;
    // the buttons then follow it 10 twips apart, OK first.
    const int anchoTxt = ancho - (Tw(ImgX->width()) + Tw(imgMas->width()) + Tw(IMGOK->width()) + 100);
    TxtBusqueda->resize(PixelesDeTwips(anchoTxt), TxtBusqueda->height());
    const int okLeft = Tw(TxtBusqueda->x()) + Tw(TxtBusqueda->width()) + 10;
    const int masLeft = okLeft + Tw(IMGOK->width()) + 10;
    const int xLeft = masLeft + Tw(imgMas->width()) + 10;
    IMGOK->move(PixelesDeTwips(okLeft), IMGOK->y());
    imgMas->move(PixelesDeTwips(masLeft), imgMas->y());
    ImgX->move(PixelesDeTwips(xLeft), ImgX->y());
    // The list sits 20 twips in from the sides and 20 below the box, and is given the full control
    // height.
    Lugar(LstBusqueda, 20, Tw(TxtBusqueda->y()) + Tw(TxtBusqueda->height()) + 20, ancho - 40, Tw(height()));
}

// ---- Error dialog and small helpers

short BusquedaCodigo::TratamientoErrores(const ado::Error& CodErr, int Botones, const QString& Rutina) {
    // Number 0 means no error: no dialog is shown and 0 is returned.
    if (CodErr.Number == 0) return 0;
    const QString numero = QString::number(CodErr.Number).remove(u' ');
    const QString prompt =
        QStringLiteral("Ha ocurrido el Siguiente Error (") + numero + QStringLiteral(") ") + CodErr.Description.trimmed();
    const QString titulo = CodErr.Source + (Rutina.isEmpty() ? QString() : QStringLiteral(" - ") + Rutina) +
                           QStringLiteral(" Aviso al operador!!! ");
    // The dialog's button answer is what callers test, for instance against vbIgnore.
    return short(MsgBox(prompt, Botones, titulo));
}

QString BusquedaCodigo::FmtLeerCodigo(const QString& codigo, const Variant& Largo) const {
    // An empty, null or non-positive Largo means the code's own length, so the code is never cut
    // or padded.
    const int pedido = Largo.IsEmpty() || Largo.IsNull() ? 0 : Largo.toInt();
    const int ancho = pedido > 0 ? pedido : int(codigo.size());
    if (!Conv::IsNumeric(codigo)) return codigo.trimmed();
    const QString t = codigo.trimmed();
    // Numeric codes are right-aligned: "12" at width 4 becomes "  12", and "12345" is cut to
    // "1234".
    if (t.size() >= ancho) return t.left(ancho);
    return QString(ancho - t.size(), u' ') + t;
}

Variant BusquedaCodigo::FieldVal(const ado::Field& recFieldVal) const {
    try {
        const Variant& v = recFieldVal.Value();
        // A null value, or any exception while reading, gives an empty string; every other value
        // comes back as text.
        return v.IsNull() ? Variant(QString()) : Variant(v.toString());
    } catch (...) {
        return Variant(QString());
    }
}

// For a FECHA-tagged box this keeps a dd/mm/yyyy mask with the slashes at indices 2 and 5.
void BusquedaCodigo::ClsDatosOk(QLineEdit* Textos, int& KeyAscii) {
    if (!Textos || !Igual(Tag(Textos).trimmed(), "FECHA")) return;
    if (!UtilBusqueda) UtilBusqueda = std::make_unique<Q2Util>();
    QString s = UtilBusqueda->AjustarLargo(Textos->text(), 10);
    int p = Textos->cursorPosition() == 0 ? 1 : Textos->cursorPosition();
    s[2] = u'/';
    s[5] = u'/';
    const int maximo = MaxLength(Textos);
    if (KeyAscii >= '0' && KeyAscii <= '9') {
        // A digit at a slash position moves on past it; typing 1, 5, 0, 3 into a blank
        // ten-character field from cursor 0 writes indices 0, 1, 3 and 4, giving "15/03/    ".
        if (p == 3) p = 4;
        else if (p == 6) p = 7;
        if (p >= 1 && p <= 10) s[p - 1] = QChar(KeyAscii);
        Textos->setText(s);
        // The cursor advances after the digit, or goes to 0 once it has reached a nonzero
        // MaxLength.
        p = (maximo == 0 || p < maximo) ? p + 1 : 0;
    } else if (KeyAscii == vbKeyBack) {
        if (p == 3) p = 2;
        else if (p == 6) p = 5;
        if (p >= 1 && p <= 10) s[p - 1] = u' ';
        Textos->setText(s);
        p = p > 1 ? p - 1 : 0;
    } else if (KeyAscii == vbKeyReturn) {
        // Enter on text that is not a date clears both the box and the working copy.
        if (!Conv::IsDate(Textos->text())) {
            Textos->clear();
            s.clear();
        }
    }
    // Anything other than a digit outside the slash positions becomes a blank.
    for (int i = 0; i < s.size(); ++i)
        if (i != 2 && i != 5 && !s[i].isDigit()) s[i] = u' ';
    Textos->setText(s);
    Textos->setCursorPosition(std::min<int>(p, int(s.size())));
    // Zero tells eventFilter that the key was fully handled here.
    KeyAscii = 0;
}

short BusquedaCodigo::IndCaption(const QString& Caption) {
    CrearCalendario();
    // IndiceDia is left at the matching button; with no match it ends equal to the number of
    // buttons, while the function returns 0.
    for (IndiceDia = 0; IndiceDia < optDia_.size(); ++IndiceDia)
        if (optDia_[IndiceDia]->text().compare(Caption, Qt::CaseInsensitive) == 0) return IndiceDia;
    return 0;
}

// ---- The quick add

bool BusquedaCodigo::AltaDisponible() {
    // Reset first, so a table without a quick add goes back to codes of width 4.
    LargoCodigo = 4;
    const std::optional<TareaAlta> tarea = TareaDeAlta(Tabla);
    if (!tarea) return false;
    LargoCodigo = tarea->Largo;
    if (!UtilBusqueda) UtilBusqueda = std::make_unique<Q2Util>();
    // Without a user there is no one to hold the right: no quick add.
    const QString usuario = UtilBusqueda->LeerCampo(Variant(Usuario)).toString();
    if (usuario.trimmed().isEmpty()) return false;
    // Without a connection the check throws instead of answering false.
    if (!ConexionBusqueda) LlamadaInvalida();
    return UsuarioConTarea(*ConexionBusqueda, tarea->Tarea, usuario);
}

void BusquedaCodigo::imgMas_Click() {
    const QString detalle = TxtBusqueda->text().trimmed();
    // A blank detail or a blank table does nothing at all, with no message.
    if (detalle.isEmpty() || Tabla.trimmed().isEmpty()) return;
    const QString error = QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.");
    // A SinFilas failure shows the statement on its own line; other failures append it right after
    // the table name.
    const auto fallo = [&](const ResultadoAlta& r) {
        if (r.estado == ResultadoAlta::Estado::SinFilas)
            MsgBox(error + QStringLiteral("\r\n") + Tabla + QStringLiteral("\r\n") + r.Sentencia, vbOKOnly);
        else
            MsgBox(error + QStringLiteral("\r\n") + Tabla + r.Sentencia, vbOKOnly);
        // Nothing was kept: the search box shows what was typed.
        PasoConErrores([&] { TxtBusqueda->setText(detalle); }, Seguir);
    };
    // With no connection the add is reported as failed, with no statement to show.
    if (!ConexionBusqueda) {
        fallo(ResultadoAlta{});
        return;
    }
    const DatosAlta datos{Tabla, CampoCodigo, CampoDescripcion, detalle, Cuenta, LargoCodigo};
    PlanAlta plan;
    // Armar only reads; a duplicate stops here with its own message, and the box is left
    // untouched.
    ResultadoAlta r = AltaDirecta::Armar(*ConexionBusqueda, datos, plan);
    if (r.estado == ResultadoAlta::Estado::Duplicado) {
        MsgBox(QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"), vbOKOnly);
        return;
    }
    // Ejecutar runs only on a plan that was fully built; a failure from either step ends in fallo.
    if (r.estado == ResultadoAlta::Estado::Hecho) r = AltaDirecta::Ejecutar(*ConexionBusqueda, plan);
    if (r.estado != ResultadoAlta::Estado::Hecho) {
        fallo(r);
        return;
    }
    // Committed: the new code goes to the box and to the host.
    PasoConErrores([&] { TxtBusqueda->setText(plan.Codigo); }, Seguir);
    ObtieneCodigo(true);
}


