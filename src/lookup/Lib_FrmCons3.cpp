/*
 * Shows the rows of a SQL statement in a list dialog, with one search box per column, and hands
 * back what the user picked. Form_Load runs its steps in order: it opens a forward-only recordset
 * on `sql`, builds the columns and search boxes (Encolumnar), fills the rows (Leer), sorts them,
 * applies the saved column widths and lays out the dialog (CalcularAncho, Form_Resize). Typing in
 * a box moves to the first row starting with that text; F5 rewrites `sql` with a LIKE filter and
 * loads again; clicking a date column reloads with a server ORDER BY. Aceptar fills Valores and
 * ValorDevuelto, and Cancelar clears them. One event filter routes the keys of the form, the list
 * and the boxes to these handlers, and the boxes' focus sets busquedaActual_, the box that typing
 * in the list goes to.
 */
#include "lookup/Lib_FrmCons3.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Estilo.h"
#include "formkit/Ubicacion.h"
#include "lookup/AnchosColumnas.h"
#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Twips.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "startup/Lanzador.h"
#include "platform/Teclas.h"
#include "support/Q2Util.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QShowEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <cmath>

namespace {
// The routine name reported with the errors of a load and of each row read.
const QString kRutinaCarga = QStringLiteral("FORM_LOAD");

// Reports a load error with Abort, Retry and Ignore buttons and returns the button chosen, which
// PasoConErrores receives as the answer for the failing step.
int DialogoCarga(const ado::Error& e) { return InformarError(e, vbAbortRetryIgnore | vbCritical, kRutinaCarga); }

// The small face used by the top buttons and the title label.
QFont Calibri() {
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(8.25);
    return f;
}

// A named push button placed through Poner at the given designed position and size.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, int x, int y, int w, int h) {
    auto* b = Poner(new QPushButton(texto, padre), nombre, x, y, w, h);
    return b;
}

// With the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
double Redondear(double v) { return std::nearbyint(v); }  // half to even, as the platform rounds

// The rows' stock colour: a colour number, or nothing for a blank variable.
std::optional<QColor> ColorDe(const Variant& v) {
    // Null, Empty and blank texts give no colour; any other text goes through Val and then
    // ColorDesdeVb as a colour number.
    if (v.IsNull() || v.IsEmpty() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return ColorDesdeVb(int(Conv::Val(v.toString())));
}

// A row of the list: the list compares the texts it shows, without regard to case.
class FilaLista : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Uses the sort column of the owning list, or column 0 when the row is in no list. As the
    // texts are compared, "10" sorts before "9", and "abc" sorts before "ABD".
    bool operator<(const QTreeWidgetItem& otra) const override {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(c).compare(otra.text(c), Qt::CaseInsensitive) < 0;
    }
};

// The positions, in the outer statement only, where `palabra` starts: outside literals ('..',
// ".."), brackets and parentheses. Compared without regard to case.
qsizetype PosicionExterna(const QString& s, const QString& palabra) {
    // Parenthesis depth: only depth 0 is the outer statement. An unmatched ')' never takes it
    // below zero.
    int nivel = 0;
    // The character that closes the literal or bracket being skipped; null when outside one.
    QChar comilla;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();  // a doubled quote closes and reopens: same result
            continue;
        }
        if (c == u'\'' || c == u'"') { comilla = c; continue; }
        // A bracketed name is skipped like a literal, up to its ']'.
        if (c == u'[') { comilla = u']'; continue; }
        if (c == u'(') { ++nivel; continue; }
        if (c == u')') { if (nivel > 0) --nivel; continue; }
        // With "select a from (select b from t where x) where y" and "where", it returns the
        // position of the second WHERE, since the first lies at depth 1.
        if (nivel == 0 && QStringView(s).mid(i).startsWith(palabra, Qt::CaseInsensitive)) return i;
    }
    // -1 when the word does not occur in the outer statement.
    return -1;
}

// The expression that the outer select list names `campo` ("expr AS campo"); empty when the
// column is no alias. A WHERE cannot name an alias, so the filter is put on what it stands for.
QString ExpresionDeAlias(const QString& s, const QString& campo) {
    // Matches `p` at `i` only when no letter, digit or underscore touches it, so "selection" or
    // "from_x" do not count as keywords.
    const auto palabra = [&](qsizetype i, QLatin1String p) {
        const auto letra = [&](qsizetype k) { return k >= 0 && k < s.size() && (s[k].isLetterOrNumber() || s[k] == u'_'); };
        return QStringView(s).mid(i).startsWith(p, Qt::CaseInsensitive) && !letra(i - 1) && !letra(i + p.size());
    };
    // The outer select list, cut at each depth-0 comma and ended at the outer FROM.
    QStringList elementos;
    qsizetype inicio = -1;
    int nivel = 0;
    QChar comilla;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') { comilla = c; continue; }
        if (c == u'[') { comilla = u']'; continue; }
        if (c == u'(') { ++nivel; continue; }
        if (c == u')') { if (nivel > 0) --nivel; continue; }
        if (nivel != 0) continue;
        if (inicio < 0) {
            // 6 is the length of "select": the first item starts right after the keyword.
            if (palabra(i, QLatin1String("select"))) inicio = i + 6;
            continue;
        }
        if (c == u',' || palabra(i, QLatin1String("from"))) {
            elementos << s.mid(inicio, i - inicio);
            inicio = i + 1;
            // The item before FROM is the last one, so the scan stops there.
            if (c != u',') break;
        }
    }
    // For "select distinct top 5 precio*2 as doble, nombre from t" and campo "doble", the first
    // item is " distinct top 5 precio*2 as doble": the name after " as " matches, and the result
    // is "precio*2".
    for (const QString& e : elementos) {
        // The " as " must be outside the item's own literals and parentheses, so "cast(x as int)"
        // is no alias.
        const qsizetype as = PosicionExterna(e, QStringLiteral(" as "));
        if (as < 0) continue;
        QString nombre = e.mid(as + 4).trimmed();
        // Takes off the first and last character of a name that starts with '[' or '"'.
        if (nombre.size() > 1 && (nombre.startsWith(u'[') || nombre.startsWith(u'"'))) nombre = nombre.mid(1, nombre.size() - 2);
        if (nombre.compare(campo.trimmed(), Qt::CaseInsensitive) != 0) continue;
        QString expresion = e.left(as).trimmed();
        static const QRegularExpression cabeza(QStringLiteral("^(distinct\\s+)?(top\\s*(\\(\\s*\\d+\\s*\\)|\\d+)\\s+)?"),
                                               QRegularExpression::CaseInsensitiveOption);
        // Only the first item can start with DISTINCT or TOP n / TOP (n), which belong to the
        // statement rather than the expression.
        if (&e == &elementos.constFirst()) expresion.remove(cabeza);
        return expresion.trimmed();
    }
    return QString();
}

// The same dialog as DialogoCarga, reported under the routine named by the caller.
int DialogoRutina(const ado::Error& e, const QString& rutina) {
    return InformarError(e, vbAbortRetryIgnore | vbCritical, rutina);
}

// The width of the primary screen's available area in twips; 15360 when there is no screen.
double PantallaTwips() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? double(TwipsDePixeles(s->availableGeometry().width())) : 15360.0;
}
}  // namespace

Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The designed size, 7245 by 5115 twips, taken to pixels.
    resize(PixelesDeTwips(7245), PixelesDeTwips(5115));

    CmdNuevo = Boton(this, "CmdNuevo", QStringLiteral("N&uevo"), 0, 0, 1095, 375);
    CmdNuevo->setFont(Calibri());
    Label1 = Poner(new QLabel(QStringLiteral("CONSULTA"), this), "Label1", 1080, 0, 6135, 375);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("background-color: rgb(255,192,128);"));
    Label1->setFont(Calibri());
    // CmdTodos lies over the label (the label spans 1080 to 7215, the button 1680 to 3135), so
    // raise keeps it on top.
    CmdTodos = Boton(this, "CmdTodos", QStringLiteral("&Marcar"), 1680, 0, 1455, 375);
    CmdTodos->setFont(Calibri());
    CmdTodos->raise();

    // The strip that holds the row of search boxes and the list; HScroll1 moves the whole strip
    // sideways, so boxes and columns stay aligned.
    picFields = Poner(new QWidget(this), "picFields", 0, 360, 7200, 4215);
    // Box 0 exists before any load: FiltroInicial, CmdNueva and showEvent use it even when the
    // statement gives no columns.
    CmbSearch.push_back(NuevoCombo(0));
    // Starts below the boxes (which are 315 twips high); its columns come from Encolumnar.
    ListView1 = Poner(new QTreeWidget(picFields), "ListView1", 0, 360, 7335, 3495);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setColumnCount(0);
    // Without stretching, each column keeps the width held in anchos_, which is the width saved
    // and restored per table.
    ListView1->header()->setStretchLastSection(false);
    lblFieldName = Poner(new QLabel(picFields), "lblFieldName", 0, 0, 1000, 255);
    {
        QFont t(QStringLiteral("Tahoma"));
        t.setPointSizeF(8.25);
        lblFieldName->setFont(t);
    }
    lblFieldName->hide();

    HScroll1 = Poner(new QScrollBar(Qt::Horizontal, this), "HScroll1", 0, 4200, 7215, 255);
    // The scroll value is in twips: a click or a page moves the strip by 480 twips.
    HScroll1->setSingleStep(480);
    HScroll1->setPageStep(480);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });

    Frame1 = Poner(new QFrame(this), "Frame1", 15, 4560, 7080, 375);
    Frame1->setFrameShape(QFrame::NoFrame);
    CmdAceptar = Boton(Frame1, "CmdAceptar", QStringLiteral("&Aceptar"), 323, 0, 1695, 375);
    CmdAceptar->setDefault(true);
    CmdCancelar = Boton(Frame1, "CmdCancelar", QStringLiteral("&Cancelar"), 2760, 0, 1695, 375);
    // Goes through the reject override, which clears the results before the dialog closes.
    connect(CmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3::reject);
    CmdNueva = Boton(Frame1, "CmdNueva", QStringLiteral("&Nueva Busqueda"), 5160, 0, 1695, 375);

    MNU_Emergente = new QMenu(this);
    MNU_Emergente->setObjectName(QStringLiteral("MNU_Emergente"));
    MNU_Llena = MNU_Emergente->addAction(QStringLiteral("Llenar Con Posibles Valores"));
    MNU_Llena->setObjectName(QStringLiteral("MNU_Llena"));
    MNU_Emergente->addSeparator();
    MNU_Cancelar = MNU_Emergente->addAction(QStringLiteral("Cancelar"));
    MNU_Cancelar->setObjectName(QStringLiteral("MNU_Cancelar"));
    connect(MNU_Llena, &QAction::triggered, this, [this] { flagLlena_ = QStringLiteral("-1"); });

    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setSectionsClickable(true);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
    // A double-click accepts the row, as Aceptar does.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    connect(CmdNuevo, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    connect(CmdTodos, &QPushButton::clicked, this, [this] { CmdTodos_Click(); });
    // The form sees keys before its controls.
    installEventFilter(this);
    // The list and the buttons are filtered as well, so F12 and the list keys reach Form_KeyDown
    // and ListView1_KeyDown first; NuevoCombo adds each search box and its line edit.
    for (QWidget* w : std::initializer_list<QWidget*>{ListView1, CmdNuevo, CmdTodos, CmdAceptar, CmdCancelar, CmdNueva})
        w->installEventFilter(this);
}

Lib_FrmCons3::~Lib_FrmCons3() {
    // A load stopped between opening the recordset and the CierraRecordset step leaves it open; it
    // is closed here.
    if (rs_.State() == ado::adStateOpen) rs_.Close();
}

// A search box for column `indice`: the "Index" property tells the handlers which column the box
// is for.
QComboBox* Lib_FrmCons3::NuevoCombo(int indice) {
    auto* c = Poner(new QComboBox(picFields), "CmbSearch", 0, 0, 1815, 315);
    c->setProperty("Index", indice);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::InsertAlphabetically);
    c->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    c->setInsertPolicy(QComboBox::NoInsert);  // the boxes keep no list entries
    c->installEventFilter(this);
    // Keys typed in an editable box arrive at its line edit, so the line edit is filtered too.
    if (c->lineEdit()) c->lineEdit()->installEventFilter(this);
    // Each edit or pick runs the prefix search on this box's column (CmbSearch_Change).
    connect(c, &QComboBox::editTextChanged, this, [this, c] { CmbSearch_Change(c->property("Index").toInt()); });
    connect(c, &QComboBox::activated, this, [this, c] { CmbSearch_Change(c->property("Index").toInt()); });
    return c;
}

// Loads once until Unload; reloads after a search or a sort call Form_Load directly, bypassing
// this guard.
void Lib_FrmCons3::Load() {
    if (cargado_) return;
    cargado_ = true;
    Form_Load();
}

// Saves the column widths (Form_Unload) and hides; does nothing when the dialog was never loaded.
void Lib_FrmCons3::Unload() {
    if (!cargado_) return;
    Form_Unload();
    cargado_ = false;
    hide();
}

// Takes the word after the first "from" anywhere in the text, up to the next blank: "select a from
// stk_ma_articulos where x " gives "stk_ma_articulos". Form_Load appends a blank to `sql` first,
// so a table name at the very end is still ended by a blank.
QString Lib_FrmCons3::PalabraTabla(const QString& select) {
    const qsizetype p = select.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (p < 0) return QString();
    const qsizetype blanco = select.indexOf(u' ', p + 5);
    return select.mid(p + 4, blanco < 0 ? -1 : blanco - (p + 4)).trimmed();
}

// Gives 1 to 4, the StkNivel index Leer uses: reorder point 0 with stock 5 gives 1; point 10 with
// stock 15 gives 2; point 10 with stock 5 gives 3; point 10 with stock 10, or 0 with 0, gives 4.
// Leer subtracts 1, so the result must stay in 1..4.
int Lib_FrmCons3::ClaseStock(const Variant& puntoPedido, const Variant& stock) {
    const Currency pp = gUtil().ValorNumero(gUtil().LeerCampo(puntoPedido));
    const Currency st = gUtil().ValorNumero(gUtil().LeerCampo(stock));
    const Currency cero;
    if (pp == cero && st > cero) return 1;
    if (pp > cero && st > pp) return 2;
    if (pp > cero && st < pp) return 3;
    return 4;
}

void Lib_FrmCons3::Form_Load() {
    // UsarUDBC selects the lookup connection; Form_Unload sets it back to false, so it applies
    // only until the dialog is unloaded.
    DB_Dll& db = UsarUDBC ? gDbConsultas() : gDbPrincipal();
    // Set by step 4 when there is no statement; the loop then stops after that step.
    bool listo = false;
    // Each step runs under PasoConErrores, in this order: widths must be read (LeerAnchosColumnas)
    // before CalcularAncho places the boxes and sizes the dialog from them.
    const std::vector<std::function<void()>> pasos = {
        // 1-3
        [&] { esConsultaArticulos_ = sql.contains(QLatin1String("articulos"), Qt::CaseInsensitive); },
        [&] {
            // Every load starts with empty collections, and CmdAceptar_Click appends to them;
            // reject leaves no collection at all.
            Valores = QList<Variant>();
            Cantidades = QList<Variant>();
        },
        [&] {
            ListView1->clear();
            QFont f = ListView1->font();
            f.setBold(true);
            f.setPointSize(10);
            ListView1->setFont(f);
        },
        // 4. The caller fills the list itself.
        [&] {
            if (sql.trimmed().isEmpty()) {
                gUtil().PrepararFormulario(this, 0);
                listo = true;
            }
        },
        [&] { sql += u' '; },
        [&] { tablaConsulta_ = PalabraTabla(sql); },
        [&] {
            // The first statement is kept for CmdNueva; F5 filters and date sorts change `sql`
            // afterwards.
            if (sqlInicial_.isEmpty()) sqlInicial_ = sql;
            sqlActual_ = sql;
        },
        [&] { db.AbrirRecordset(sql, rs_, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); },
        [&] {
            // Sorting is off while rows are added, so they keep the recordset's order until the
            // step that sorts them.
            ListView1->setSortingEnabled(false);
            ListView1->setProperty("Checkboxes", CheckBoxes);
        },
        [&] { Encolumnar(); },
        [&] { Leer(1, 0); },
        [&] {
            // descendente_ is toggled by column clicks, so a reload keeps the last direction
            // chosen.
            ListView1->setSortingEnabled(OrdenarPorLwv);
            if (OrdenarPorLwv) ListView1->sortByColumn(0, descendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
        },
        [&] {
            // The first row is the selected one until the user chooses.
            if (ListView1->topLevelItemCount() > 0) ListView1->setCurrentItem(ListView1->topLevelItem(0));
        },
        [&] {
            // Setting the text fires editTextChanged, which selects the first row starting with
            // the filter.
            if (!FiltroInicial.trimmed().isEmpty()) CmbSearch[0]->setEditText(FiltroInicial);
        },
        [&] { db.CierraRecordset(rs_); },
        [&] { LeerAnchosColumnas(); },
        [&] { CalcularAncho(); },
        [&] { gUtil().PrepararFormulario(this, 0); },
    };
    for (const auto& paso : pasos) {
        if (!PasoConErrores(paso, DialogoCarga)) {
            // When a step is not carried past, the form still gets AplicaEstilo and the remaining
            // steps are skipped.
            AplicaEstilo(*this, true, -1);
            return;
        }
        // Step 4 found no statement: the form is prepared and nothing is read.
        if (listo) return;
    }
}

// One column and one search box per field. The width, in characters, is the field's defined size,
// 12 for currency and numeric fields, at most 60, plus 10 when ValoresDefault is "@10" on a
// non-article statement; that many 'X' in the dialog's font gives the width in twips. A
// varchar(30) field gives 30 X's; a varchar(200) field gives 60.
void Lib_FrmCons3::Encolumnar() {
    ListView1->clear();
    ListView1->setColumnCount(0);
    anchos_.clear();
    try {
        ado::Fields& campos = rs_.Fields();
        // For article statements, columns PRECIO1 to PRECIO8 take their titles from the
        // NOM_PCLASE<n> setting of section DATOS; "PRECIO3" reads NOM_PCLASE3.
        const bool deArticulos = sql.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) ||
                                 sql.contains(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive);
        const QFontMetricsF medida(font());
        QStringList titulos;
        for (int f = 0; f < campos.Count(); ++f) {
            const ado::Field& campo = campos.Item(f);
            double n = double(campo.DefinedSize());
            if (campo.Type() == ado::adCurrency || campo.Type() == ado::adNumeric) n = 12;
            // The combos of an earlier load are reused.
            if (f >= int(CmbSearch.size())) CmbSearch.push_back(NuevoCombo(f));
            QComboBox* combo = CmbSearch[size_t(f)];
            // The tab order follows the columns from left to right.
            if (f > 0) setTabOrder(CmbSearch[size_t(f) - 1], combo);
            // The field name F5 filters on for this box.
            combo->setProperty("DataField", campo.Name());
            // The most characters a value of a text column can hold; 0 for any other column.
            const auto tipo = campo.Type();
            const bool texto = tipo == ado::adChar || tipo == ado::adWChar || tipo == ado::adVarChar || tipo == ado::adVarWChar;
            combo->setProperty("LargoTexto", texto && campo.DefinedSize() > 0 ? qlonglong(campo.DefinedSize()) : 0);
            combo->setVisible(true);
            if (n >= 60) n = 60;
            QString titulo = campo.Name();
            if (deArticulos) {
                const QString nombre = campo.Name();
                if (nombre.size() == 7 && nombre.startsWith(QLatin1String("PRECIO"), Qt::CaseInsensitive) &&
                    nombre[6] >= u'1' && nombre[6] <= u'8')
                    titulo = Cfg(QStringLiteral("NOM_PCLASE") + nombre[6], QStringLiteral("DATOS"));
            } else if (ValoresDefault.compare(QLatin1String("@10"), Qt::CaseInsensitive) == 0) {
                n += 10;
            }
            titulos << titulo;
            const double x = medida.horizontalAdvance(QString(int(Redondear(n)), u'X'));
            anchos_.push_back(double(TwipsDePixeles(int(std::ceil(x)))));
        }
        // Headers are set after the loop, once every title is known.
        ListView1->setColumnCount(int(titulos.size()));
        ListView1->setHeaderLabels(titulos);
        for (int i = 0; i < int(anchos_.size()); ++i) ListView1->setColumnWidth(i, PixelesDeTwips(anchos_[size_t(i)]));
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        const ado::Error e = ErrorDe(std::current_exception());
        MsgBox(e.Description, vbOKOnly, QApplication::applicationName());
    }
}

// Reading a closed recordset fails with error 3704; BOF on an open recordset means no rows.
void Lib_FrmCons3::Leer(int, int) {
    if (rs_.State() != ado::adStateOpen) throw ado::AdoError(ado::Error{3704, 0, {}, QStringLiteral(
        "Operation is not allowed when the object is closed."), {}});
    if (rs_.Bof()) return;
    ado::Fields& campos = rs_.Fields();
    const int n = campos.Count();
    // A negative index means the column is absent; the checks below rely on that.
    const int iPunto = campos.Indice(QStringLiteral("PUNTOPEDIDO"));
    const int iStock = campos.Indice(QStringLiteral("Stock"));
    const int iClave = CampoDevuelto.isEmpty() ? -1 : campos.Indice(CampoDevuelto);
    const bool colorea = MuestraStock.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    const Variant* niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
    // Repainting is off during the fill and back on after it, including when a row stops the read.
    ListView1->setUpdatesEnabled(false);
    while (!rs_.Eof()) {
        const bool sigue = PasoConErrores(
            [&] {
                // Reset for every row, so a row without stock columns never takes the previous
                // row's colour.
                colorStock_ = Variant();
                // A column missing from the SELECT leaves the row uncoloured.
                if (esConsultaArticulos_ && iPunto >= 0 && iStock >= 0)
                    colorStock_ = *niveles[ClaseStock(rs_.Valor(iPunto), rs_.Valor(iStock)) - 1];
                auto* fila = new FilaLista(ListView1);
                fila->setText(0, gUtil().LeerCampo(rs_.Valor(0)).toString().trimmed());
                if (CheckBoxes) {
                    const QString clave =
                        iClave >= 0 ? gUtil().LeerCampo(rs_.Valor(iClave)).toString().trimmed() : QString();
                    // No default keys check nothing, not even a row without a key.
                    const bool marcada = iClave >= 0 && !ValoresDefault.isEmpty() &&
                                         ValoresDefault.contains(clave, Qt::CaseInsensitive);
                    fila->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
                }
                const std::optional<QColor> color =
                    colorea && esConsultaArticulos_ ? ColorDe(colorStock_) : std::nullopt;
                for (int i = 1; i < n; ++i) {
                    fila->setText(i, gUtil().FormatoCodigo(gUtil().LeerCampo(rs_.Valor(i)).toString()));
                    if (color) {
                        QFont negrita = ListView1->font();
                        negrita.setBold(true);
                        // Column 0 and each other column get the bold colour; a single-column list
                        // gets none, as this loop then never runs.
                        for (int c : {0, i}) {
                            fila->setFont(c, negrita);
                            fila->setForeground(c, *color);
                        }
                    }
                }
            },
            DialogoCarga);
        if (!sigue) break;
        // Moves on after every row, including one whose error was carried past.
        rs_.MoveNext();
    }
    ListView1->setUpdatesEnabled(true);
}

// 0 for a column outside the list.
double Lib_FrmCons3::AnchoColumna(int i) const {
    return i >= 0 && i < int(anchos_.size()) ? anchos_[size_t(i)] : 0;
}

// Keeps anchos_ and the shown width in step; an index outside the list is ignored.
void Lib_FrmCons3::FijarAnchoColumna(int i, double twips) {
    if (i < 0 || i >= int(anchos_.size())) return;
    anchos_[size_t(i)] = twips;
    ListView1->setColumnWidth(i, PixelesDeTwips(twips));
}

// Keeps the height; Form_Resize is called directly as well, so the layout follows even before a
// resize event arrives.
void Lib_FrmCons3::FijarAnchoDialogo(double twips) {
    resize(PixelesDeTwips(twips), height());
    Form_Resize();
}

// Boxes are placed side by side, each 50 twips narrower than its column. For columns of 1500 and
// 2500: total 4000, list 4360, strip 4360, scroll maximum round(4840 × 0.6) = 2904, dialog 4640
// when the screen is wider than 4720 twips, else screen minus 480.
void Lib_FrmCons3::CalcularAncho() {
    double total = 0;
    for (int i = 0; i < int(anchos_.size()); ++i) {
        QComboBox* c = CmbSearch[size_t(i)];
        Ubicar(c, int(total), 0, int(anchos_[size_t(i)] - 50), 315);
        total += anchos_[size_t(i)];
    }
    const double ancholista = total + 360;
    const QRect l = ListView1->geometry();
    ListView1->setGeometry(l.x(), l.y(), PixelesDeTwips(ancholista), l.height());
    const double anchoTira = Redondear(total) + 360;
    picFields->resize(PixelesDeTwips(anchoTira), picFields->height());
    HScroll1->resize(PixelesDeTwips(total), HScroll1->height());
    // Strips over 32700 twips take the fixed maximum 32700.
    HScroll1->setMaximum(anchoTira > 32700 ? 32700 : int(Redondear((anchoTira + 480) * 0.6)));
    const double pantalla = PantallaTwips();
    FijarAnchoDialogo(ancholista + 360 < pantalla ? ancholista + 280 : pantalla - 480);
}

// Lays out in twips from the dialog's current size: the strip fills the width less 120; the list,
// the scroll bar and the button bar are set from the bottom.
void Lib_FrmCons3::Form_Resize() {
    const double alto = TwipsDePixeles(height());
    const double ancho = TwipsDePixeles(width());
    const double altoBarra = TwipsDePixeles(Frame1->height());
    // Negative sizes of a very small dialog become zero.
    auto fija = [](QWidget* w, double x, double y, double an, double al) {
        w->setGeometry(PixelesDeTwips(x), PixelesDeTwips(y), std::max(0, PixelesDeTwips(an)),
                       std::max(0, PixelesDeTwips(al)));
    };
    const double altoTira = alto - altoBarra - 480;
    const double anchoTira = ancho - 120;
    fija(picFields, TwipsDePixeles(picFields->x()), TwipsDePixeles(picFields->y()), anchoTira, altoTira);
    fija(ListView1, TwipsDePixeles(ListView1->x()), TwipsDePixeles(ListView1->y()), anchoTira - 20,
         altoTira - altoBarra - 600);
    const double altoScroll = TwipsDePixeles(HScroll1->height());
    fija(HScroll1, 0, altoTira - altoScroll - 120, ancho - 120, altoScroll);
    fija(Frame1, 0, alto - altoBarra - 520, ancho, altoBarra);
    // The buttons' widths as designed: a bar narrowed again and again keeps its halves.
    constexpr double kAnchoBoton = 1695;
    double anchoAceptar = kAnchoBoton, anchoCancelar = kAnchoBoton;
    // With all three buttons shown, Cancelar is centred and Nueva sits 150 twips from the right
    // edge.
    double izqCancelar = (ancho - anchoCancelar) / 2;
    double izqNueva = ancho - (anchoCancelar + 150);
    if (CmdNueva->isHidden()) {
        // Cancelar takes the hidden button's place; a narrow bar halves both.
        if (anchoAceptar + anchoCancelar + 400 > ancho) {
            anchoAceptar /= 2;
            anchoCancelar = anchoAceptar;
            izqCancelar = ancho - (anchoCancelar + 150);
            izqNueva = izqCancelar;
        } else {
            izqCancelar = izqNueva;
        }
    }
    fija(CmdAceptar, 100, 0, anchoAceptar, altoBarra);
    fija(CmdCancelar, izqCancelar, 0, anchoCancelar, altoBarra);
    // Nueva always keeps its designed width.
    fija(CmdNueva, izqNueva, 0, kAnchoBoton, altoBarra);
    // The title fills the list's width less CmdNuevo's width.
    fija(Label1, TwipsDePixeles(Label1->x()), 0, TwipsDePixeles(ListView1->width()) - TwipsDePixeles(CmdNuevo->width()),
         TwipsDePixeles(Label1->height()));
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

// Moving the strip left by the value scrolls the boxes and the list together.
void Lib_FrmCons3::HScroll1_Change() { picFields->move(-PixelesDeTwips(HScroll1->value()), picFields->y()); }

void Lib_FrmCons3::Form_Unload() {
    try {
        // The next load uses the main connection unless a caller sets UsarUDBC again.
        UsarUDBC = false;
        GrabarAnchosColumnas();
        ListView1->clear();
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        const ado::Error e = ErrorDe(std::current_exception());
        // An error here is shown to the operator, and unloading goes on.
        MsgBox(e.Description, vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

// Does nothing in a list without check boxes.
void Lib_FrmCons3::DesmarcarTodas() {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (CheckBoxes) ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void Lib_FrmCons3::reject() {
    // Escape on the list is also left to the dialog (see eventFilter) and ends here too.
    ValorDevuelto = Variant(QString());
    CmpsDevueltos.clear();
    Valores.reset();
    QDialog::reject();
}

// Only when the widths file exists. Stk_ma_articulos is stored under VT_MA_ARTICULOS, and that
// renamed table is also used when the widths are saved and by CmdNuevo. Any error leaves the
// computed widths.
void Lib_FrmCons3::LeerAnchosColumnas() {
    try {
        if (!QFile::exists(RutaAnchosColumnas())) return;
        if (tablaConsulta_.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
            tablaConsulta_ = QStringLiteral("VT_MA_ARTICULOS");
        QList<double> anchos(anchos_.begin(), anchos_.end());
        // AplicarAnchos receives the computed widths; the list it leaves is then applied column by
        // column.
        AplicarAnchos(tablaConsulta_, anchos);
        for (int i = 0; i < int(anchos.size()); ++i) FijarAnchoColumna(i, anchos[i]);
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
    }
}

// Only when GrabarCfg is set. Each width is written through TextoAncho and followed by '|', so two
// columns give "w1|w2|".
void Lib_FrmCons3::GrabarAnchosColumnas() {
    if (!GrabarCfg) return;
    QString texto;
    for (double a : anchos_) texto += TextoAncho(a) + u'|';
    GrabarLineaAnchos(tablaConsulta_, texto);
}

// ---- Searching and accepting ----

short Lib_FrmCons3::IndiceColumna(const QString& Columna) const {
    const QString buscada = Columna.trimmed();
    for (int i = 0; i < ListView1->columnCount(); ++i)
        if (ListView1->headerItem()->text(i).trimmed().compare(buscada, Qt::CaseInsensitive) == 0) return short(i + 1);
    return 0;
}

// `Clave` is a 0-based column (0 or below means column 0); the result is the 1-based first row
// whose text starts with the value, without regard to case, or 0. An empty value matches the first
// row.
int Lib_FrmCons3::Busqueda(int Clave, const QString& QueValor) const {
    const QString valor = QueValor.trimmed();
    const int columna = Clave <= 0 ? 0 : Clave;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->text(columna).trimmed().startsWith(valor, Qt::CaseInsensitive)) return i + 1;
    return 0;
}

// The current row when it is selected, otherwise the first selected row, or null.
QTreeWidgetItem* Lib_FrmCons3::Seleccionada() const {
    QTreeWidgetItem* f = ListView1->currentItem();
    if (f && f->isSelected()) return f;
    const QList<QTreeWidgetItem*> sel = ListView1->selectedItems();
    return sel.isEmpty() ? nullptr : sel.front();
}

// `p` is 1-based, as IndiceColumna gives it; 0 or a null row gives the empty text.
QString Lib_FrmCons3::ValorEn(const QTreeWidgetItem* fila, int p) {
    if (!fila || p < 1) return QString();
    return fila->text(p - 1);
}

// A local prefix search over the rows already shown: no match leaves the selection as it was;
// errors are ignored.
void Lib_FrmCons3::CmbSearch_Change(int Index) {
    try {
        if (Index < 0 || Index >= int(CmbSearch.size())) return;
        const int i = Busqueda(Index, CmbSearch[size_t(Index)]->currentText().trimmed());
        if (i <= 0) return;
        QTreeWidgetItem* fila = ListView1->topLevelItem(i - 1);
        ListView1->setCurrentItem(fila);
        ListView1->scrollToItem(fila);
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
    }
}

qsizetype Lib_FrmCons3::PosicionExterna(const QString& sql, const QString& palabra) {
    return ::PosicionExterna(sql, palabra);
}

// Puts the filter before the trailing ORDER BY or GROUP BY. With both, the GROUP BY position wins,
// and since it comes first the tail keeps both. "select id, nombre from t order by nombre " with
// campo "nombre", text "ro sa" and contiene gives "select id, nombre from t  where nombre like
// '%ro%sa%' order by nombre ".
QString Lib_FrmCons3::SqlFiltrado(const QString& sql, const QString& campo, const QString& texto, bool contiene) {
    QString base = sql;
    QString cola;
    qsizetype p = PosicionExterna(sql, QStringLiteral("order by"));
    if (p >= 0) {
        cola = sql.mid(p);
        base = sql.left(p);
    }
    p = PosicionExterna(sql, QStringLiteral("group by"));
    if (p >= 0) {
        cola = sql.mid(p);
        base = sql.left(p);
    }
    QString calificador;
    // A base naming columns as "v_ma_articulos." takes that qualifier even when it also names
    // "stk_ma_articulos.".
    if (base.contains(QLatin1String("stk_ma_articulos."), Qt::CaseInsensitive))
        calificador = QStringLiteral("stk_ma_articulos.");
    if (base.contains(QLatin1String("v_ma_articulos."), Qt::CaseInsensitive))
        calificador = QStringLiteral("v_ma_articulos.");
    // " and " when the outer statement already has a WHERE, so earlier filters are kept.
    const QString union_ = PosicionExterna(sql, QStringLiteral("where")) >= 0 ? QStringLiteral(" and ")
                                                                              : QStringLiteral(" where ");
    QString columna = campo;
    // An aliased column is filtered on its expression, which carries its own qualifiers.
    if (const QString expresion = ExpresionDeAlias(base, campo); !expresion.isEmpty()) {
        columna = expresion;
        calificador.clear();
    }
    QString t = texto;
    // Quotes are doubled so the text stays one SQL literal.
    t.replace(u'\'', QLatin1String("''"));
    if (contiene) {
        t.replace(u' ', u'%');
        return base + union_ + calificador + columna + QStringLiteral(" like '%") + t + QStringLiteral("%' ") + cola;
    }
    return base + union_ + calificador + columna + QStringLiteral(" like '") + t + QStringLiteral("%' ") + cola;
}

// The arrow and page keys hand the focus to the list; vbKeyF1 + 4 is F5, which runs a server
// search on this box's column; any other key is left alone.
void Lib_FrmCons3::CmbSearch_KeyDown(int Index, int KeyCode, int) {
    if (Index < 0 || Index >= int(CmbSearch.size())) return;
    QComboBox* caja = CmbSearch[size_t(Index)];
    switch (KeyCode) {
    case vbKeyDown:
    case vbKeyUp:
    case vbKeyPageDown:
    case vbKeyPageUp: ListView1->setFocus(); return;
    case vbKeyF1 + 4: break;
    default: return;
    }
    // F5: the server filter on this box's column; a failing step goes on with the next.
    QString nueva = sql;
    // Swallows any error but FinDelPrograma, so the next step still runs.
    auto paso = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const FinDelPrograma&) {
            throw;
        } catch (...) {
        }
    };
    bool imposible = false;
    paso([&] {
        const QString campo = caja->property("DataField").toString();
        QString texto = caja->currentText();
        // Without the LIKE setting, '*' typed as a wildcard becomes '%' and the box shows the
        // change.
        if (!CfgUsaConsultaLIKE && texto.contains(u'*')) {
            texto.replace(u'*', u'%');
            caja->setEditText(texto);
        }
        // Built on the current `sql`, so successive F5 presses add condition after condition;
        // CmdNueva goes back to the first statement.
        nueva = SqlFiltrado(sql, campo, texto, CfgUsaConsultaLIKE);
        const qlonglong largo = caja->property("LargoTexto").toLongLong();
        // With the LIKE setting, blanks count as '%' and not as characters. In a varchar(5)
        // column, "abcdef" needs 6 characters, more than 5, so the search is impossible.
        imposible = largo > 0 && LargoMinimoLike(CfgUsaConsultaLIKE ? QString(texto).replace(u' ', u'%') : texto) > largo;
    });
    paso([&] { caja->setEditText(QString()); });
    paso([&] { sql = nueva; });
    if (imposible) {
        // A text longer than any value of the column finds nothing: no need to ask the database.
        paso([&] {
            // The state Form_Load would leave for a statement that finds nothing, including its
            // trailing blank.
            ListView1->clear();
            Valores = QList<Variant>();
            Cantidades = QList<Variant>();
            sql += u' ';
        });
        return;
    }
    paso([&] { Form_Load(); });
}

// The least number of characters a value must have to match the LIKE pattern: '%' counts none, a
// "[..]" set counts one, and trailing blanks are dropped. "ab[cd]%e  " gives a, b, [cd], e = 4.
qsizetype Lib_FrmCons3::LargoMinimoLike(const QString& patron) {
    qsizetype n = 0;
    // Trailing blanks may or may not count: leave them out.
    qsizetype fin = patron.size();
    while (fin > 0 && patron[fin - 1] == u' ') --fin;
    for (qsizetype i = 0; i < fin; ++i) {
        if (patron[i] == u'%') continue;
        if (patron[i] == u'[') {
            const qsizetype cierre = patron.indexOf(u']', i + 1);
            if (cierre > i) i = cierre;
        }
        ++n;
    }
    return n;
}

// Each click flips the direction, whatever the column; titles with "fecha" or "VENCIMIENTO" also
// reload through OrdenarPorFecha.
void Lib_FrmCons3::ListView1_ColumnClick(int columna) {
    try {
        descendente_ = !descendente_;
        ListView1->setSortingEnabled(true);
        ListView1->sortByColumn(columna, descendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
        const QString titulo = ListView1->headerItem()->text(columna);
        if (titulo.contains(QLatin1String("fecha"), Qt::CaseInsensitive) ||
            titulo.contains(QLatin1String("VENCIMIENTO"), Qt::CaseInsensitive))
            OrdenarPorFecha(titulo);
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
    }
}

// Reloads ordered by the server; a statement that already contains "order" is reloaded as it is.
// `sql` is set back afterwards, so later F5 filters do not carry this ORDER BY.
void Lib_FrmCons3::OrdenarPorFecha(const QString& Cual) {
    const QString apartada = sql;
    try {
        if (!sql.contains(QLatin1String("order"), Qt::CaseInsensitive)) {
            ListView1->setSortingEnabled(false);
            ListView1->header()->setSortIndicator(0, ListView1->header()->sortIndicatorOrder());
            // Stays off after the reload, so Form_Load no longer sorts by column 0.
            OrdenarPorLwv = false;
            if (Cual.compare(QLatin1String("fechahorafinromaneo"), Qt::CaseInsensitive) == 0)
                sql += QStringLiteral(" order by ") + Cual + QStringLiteral(" desc ");
            else
                sql += QStringLiteral(" order by ") + Cual;
        }
        Form_Load();
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
    }
    sql = apartada;
}

void Lib_FrmCons3::ListView1_KeyDown(int KeyCode, int Shift) {
    const auto dialogo = [](const ado::Error& e) { return DialogoRutina(e, QStringLiteral("ListView1_KeyDown")); };
    // With check boxes, Space is left to the list, which toggles the check itself.
    if (KeyCode == vbKeySpace && CheckBoxes) return;
    if (KeyCode == vbKeyReturn) {
        CmdAceptar_Click();
        return;
    }
    // Quantities need UsaCantidades, a "Cantidad" column and a selected row; a missing one is
    // raised as error 91 into the dialog.
    const bool cantidadTecla = UsaCantidades && KeyCode == vbKeyInsert && (Shift == vbShiftMask || Shift == 0);
    const bool restaTecla = UsaCantidades && KeyCode == vbKeyDelete && Shift == 0;
    if (cantidadTecla || restaTecla) {
        int col = 0;
        QTreeWidgetItem* fila = nullptr;
        if (!PasoConErrores(
                [&] {
                    col = IndiceColumna(QStringLiteral("Cantidad"));
                    fila = Seleccionada();
                    if (col < 1 || !fila)
                        throw ado::AdoError(ado::Error{91, 0, {}, QStringLiteral(
                            "Object variable or With block variable not set"), {}});
                },
                dialogo))
            return;
        // An error carried past can still leave no row or column.
        if (!fila || col < 1) return;
        const double actual = Conv::Val(fila->text(col - 1));
        PasoConErrores(
            [&] {
                if (KeyCode == vbKeyInsert && Shift == vbShiftMask) {
                    const std::optional<QString> r = InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                                              QStringLiteral("Carga de Datos"), fila->text(col - 1));
                    // Cancelling the input box gives 0.
                    const double v = r ? Conv::Val(*r) : 0.0;
                    fila->setText(col - 1, QString::number(v, 'f', 2));
                    if (CheckBoxes) fila->setCheckState(0, Qt::Checked);
                } else if (KeyCode == vbKeyInsert) {
                    // "2.0" becomes "3.0", and the row is checked.
                    fila->setText(col - 1, QString::number(actual + 1, 'f', 1));
                    if (CheckBoxes) fila->setCheckState(0, Qt::Checked);
                } else {
                    const double v = actual - 1;
                    fila->setText(col - 1, QString::number(v, 'f', 1));
                    // At or below 0 the row is unchecked and shows "0.00": "1.0" gives 0, so
                    // "0.00".
                    if (!(v > 0)) {
                        if (CheckBoxes) fila->setCheckState(0, Qt::Unchecked);
                        fila->setText(col - 1, QStringLiteral("0.00"));
                    }
                }
            },
            dialogo);
        return;
    }
    QChar c;
    // Key codes of letters and digits equal their characters, so letters go in as capitals; the
    // search ignores case.
    if (KeyCode >= vbKeyA && KeyCode <= vbKeyZ) c = QChar(KeyCode);
    else if (KeyCode >= vbKey0 && KeyCode <= vbKey9) c = QChar(KeyCode);
    else if (KeyCode == vbKeySpace && !CheckBoxes) c = u' ';
    if (c.isNull()) return;
    PasoConErrores(
        [&] {
            // Goes to the box that last had the focus; putting text there runs its prefix search.
            QComboBox* caja = CmbSearch.at(size_t(busquedaActual_));
            caja->setEditText(caja->currentText() + c);
            caja->setFocus();
        },
        dialogo);
}

void Lib_FrmCons3::CmdAceptar_Click() {
    const auto dialogo = [](const ado::Error& e) { return DialogoRutina(e, QStringLiteral("CmdAceptar_Click")); };
    bool sigue = PasoConErrores(
        [&] {
            if (!Valores) Valores = QList<Variant>();
            if (CheckBoxes) {
                // With no CampoDevuelto, the first column is used, and it stays set for later
                // accepts.
                if (CampoDevuelto.isEmpty() && ListView1->columnCount() > 0)
                    CampoDevuelto = ListView1->headerItem()->text(0);
                const int p = IndiceColumna(CampoDevuelto);
                for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem* fila = ListView1->topLevelItem(i);
                    // The ticked rows in the list's current order, as the sort left them.
                    if (fila->checkState(0) == Qt::Checked) Valores->append(Variant(ValorEn(fila, p)));
                }
                return;
            }
            const QTreeWidgetItem* fila = Seleccionada();
            // With no selected row, the dialog still closes with no values added and ValorDevuelto
            // unchanged.
            if (!fila) return;
            // A name that matches no column still takes its place, as the empty text.
            QString ultimo;
            for (const QString& nombre : CmpsDevueltos) {
                ultimo = ValorEn(fila, IndiceColumna(nombre));
                Valores->append(Variant(ultimo));
            }
            // With a blank CampoDevuelto, the result is the last CmpsDevueltos value: with
            // {"id","nombre"}, the chosen row's "nombre"; with neither, the empty text.
            if (!CampoDevuelto.trimmed().isEmpty()) ultimo = ValorEn(fila, IndiceColumna(CampoDevuelto));
            ValorDevuelto = Variant(ultimo);
        },
        dialogo);
    // The dialog stays open when the step was not carried past.
    if (!sigue) return;
    accept();
}

void Lib_FrmCons3::CmdNueva_Click() {
    try {
        // Back to the first statement, dropping every F5 filter and date sort.
        sql = sqlInicial_;
        Form_Load();
        // Its text selected, as a combo box taking the focus has it: what is typed next is a new
        // search, not more of the one before.
        CmbSearch[0]->setFocus();
        if (QLineEdit* texto = CmbSearch[0]->lineEdit()) texto->selectAll();
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
    }
}

// Picks a command from the lookup's table and passes it to MenuExes; any other table runs the
// default command with the table name. Errors and the result are ignored.
void Lib_FrmCons3::CmdNuevo_Click() {
    try {
        const QString t = tablaConsulta_.trimmed().toUpper();
        QString comando = QStringLiteral("SHELL:GX_PARAMETRIA");
        QString extra = tablaConsulta_;
        if (t == u"VT_CLIENTES") {
            comando = QStringLiteral("SHELL:GX_PADRON");
            extra = QStringLiteral("1");
        } else if (t == u"VT_PROVEEDORES") {
            comando = QStringLiteral("SHELL:GX_PADRON");
            extra = QStringLiteral("0");
        } else if (t == u"V_TA_TECNICOS") {
            comando = QStringLiteral("SHELL:GX_OPERARIOS");
            extra.clear();
        } else if (t == u"V_TA_VENDEDORES") {
            comando = QStringLiteral("SHELL:GX_COMISIONISTAS");
            extra.clear();
        } else if (t == u"V_MA_ARTICULOS" || t == u"VT_MA_ARTICULOS") {
            comando = QStringLiteral("SHELL:GX_MERCADERIAS");
            extra.clear();
        }
        int32_t resultado = 0;
        MenuExes(comando, extra, resultado);
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
    }
}

// Inverts each row's check instead of checking them all: three rows with one checked end with two
// checked.
void Lib_FrmCons3::CmdTodos_Click() {
    // A list without check boxes has no checks to show or return.
    if (!CheckBoxes) return;
    const int n = ListView1->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* f = ListView1->topLevelItem(i);
        f->setCheckState(0, f->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

bool Lib_FrmCons3::Form_KeyDown(int KeyCode, int) {
    // F12 on an article lookup asks to report the selected row as missing stock. Every F12 there
    // is consumed, even with no row or a No.
    if (KeyCode != vbKeyF12 || !esConsultaArticulos_) return false;
    const QTreeWidgetItem* fila = Seleccionada();
    if (!fila) return true;
    const QString codigo = ValorEn(fila, IndiceColumna(QStringLiteral("idarticulo"))).trimmed();
    const QString descripcion = ValorEn(fila, IndiceColumna(QStringLiteral("Descripcion"))).trimmed();
    if (MsgBox(QStringLiteral("Desea informar el articulo ") + codigo + u' ' + descripcion + QStringLiteral("\r\n") +
                   QStringLiteral("como un faltante de stock?"),
               vbYesNo | vbQuestion, QStringLiteral("Atención!")) != vbYes)
        return true;
    auto comillas = [](QString t) { return t.replace(u'\'', QLatin1String("''")); };
    // The logged-in user, or the connection's user when none is set.
    QString usuario = gUsuarioActual.isEmpty() ? gDbPrincipal().gUsuario : gUsuarioActual;
    // Texts go in with doubled quotes; the code is first run through FormatoCodigo with 25.
    const QString sentencia = QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values(") +
                              DB_Dll::adodate(QDateTime::currentDateTime()) + QStringLiteral(",'") +
                              comillas(gUtil().FormatoCodigo(codigo, 25)) + QStringLiteral("','") +
                              comillas(descripcion) + QStringLiteral("','") + comillas(usuario) + QStringLiteral("')");
    // A refused INSERT is told, and Retry runs it again.
    for (;;) {
        QString s = sentencia;
        long filas = 0;
        gDbPrincipal().EjecutaConsultaSQL(s, filas);
        const ado::Errors& errores = gDbPrincipal().Cnn().Errors();
        if (errores.Count() == 0) break;
        // Retry runs the INSERT again; any other answer gives up.
        if (InformarError(errores.Item(0), vbAbortRetryIgnore | vbCritical, QStringLiteral("Form_KeyDown")) != vbRetry)
            break;
    }
    return true;
}

bool Lib_FrmCons3::eventFilter(QObject* o, QEvent* e) {
    // The focused box turns cyan and a box losing the focus turns white; the focused box becomes
    // the one typing in the list goes to.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (size_t i = 0; i < CmbSearch.size(); ++i) {
            QComboBox* c = CmbSearch[i];
            if (o != c && o != c->lineEdit()) continue;
            if (e->type() == QEvent::FocusIn) busquedaActual_ = int(i);
            QPalette pal = c->palette();
            pal.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QColor(0, 255, 255) : QColor(Qt::white));
            c->setPalette(pal);
            if (c->lineEdit()) c->lineEdit()->setPalette(pal);
        }
        return QDialog::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int codigo = CodigoTecla(k);
    const int shift = EstadoShift(k->modifiers());
    // F12 is checked before any control sees the key.
    if (Form_KeyDown(codigo, shift)) return true;
    if (o == ListView1) {
        // Escape is left to the dialog, which rejects.
        if (codigo == vbKeyEscape) return false;
        if (codigo == vbKeySpace && CheckBoxes) return false;  // the list toggles the check itself
        const bool propia = codigo == vbKeyReturn || codigo == vbKeyInsert || codigo == vbKeyDelete ||
                            (codigo >= vbKeyA && codigo <= vbKeyZ) || (codigo >= vbKey0 && codigo <= vbKey9) ||
                            codigo == vbKeySpace;
        // Every other key goes to ListView1_KeyDown; only the keys it handles are consumed, so
        // arrows and pages still move through the list.
        ListView1_KeyDown(codigo, shift);
        return propia;
    }
    for (size_t i = 0; i < CmbSearch.size(); ++i) {
        QComboBox* c = CmbSearch[i];
        if (o != c && o != c->lineEdit()) continue;
        // Enter in a search box accepts the current row instead of ending the edit.
        if (codigo == vbKeyReturn) {
            CmdAceptar_Click();
            return true;
        }
        const bool propia = codigo == vbKeyF1 + 4 || codigo == vbKeyDown || codigo == vbKeyUp ||
                            codigo == vbKeyPageDown || codigo == vbKeyPageUp;
        // Ordinary typing is left to the box, and its text change runs the prefix search.
        if (!propia) return false;
        CmbSearch_KeyDown(int(i), codigo, shift);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void Lib_FrmCons3::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show from the program puts the focus in the first box; a show from the window system (such
    // as a restore) keeps the focus where it was.
    if (!e->spontaneous() && !CmbSearch.empty()) CmbSearch[0]->setFocus(Qt::OtherFocusReason);
}
