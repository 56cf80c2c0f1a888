/*
 * Shows the rows of a SELECT as a tree of codes, with a search combo above it, and returns the
 * chosen code's field or, with check boxes, a list of values. Form_Load clears the tree and fills
 * it either from a fixed families statement, where each row names its parent in a third column, or
 * from any other SELECT, where a row's parent is the longest key already in the tree that begins
 * its own. Every node is kept in nodos_ in insertion order and in porClave_ under its upper-cased
 * key. copiando_ is raised while the code itself changes items, so TreeV_NodeCheck reacts only to
 * the user's checks. Typing selects a matching node, F5 narrows sql with a LIKE filter and
 * reloads, and Aceptar fills ValorDevuelto or Valores before accepting.
 */
#include "lookup/Lib_FrmCons3Tree.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Estilo.h"
#include "formkit/Ubicacion.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Teclas.h"
#include "platform/Twips.h"
#include "platform/ado/Ado.h"
#include "support/Q2Util.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

namespace {
// Item data role holding a node's key ("A" plus the code), kept apart from the visible "code -
// description" text.
const int kRolClave = Qt::UserRole + 1;

// Places a button at x twips on the top row of its parent, 1695 by 495 twips.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, int x) {
    return Poner(new QPushButton(texto, padre), nombre, x, 0, 1695, 495);
}

// Runs a step and swallows its failure (the handlers that go on silently).
void Callado(const std::function<void()>& paso) {
    try {
        paso();
    } catch (const FinDelPrograma&) {
        // A FinDelPrograma still propagates so ending the program is never swallowed; every other
        // exception is dropped.
        throw;
    } catch (...) {
    }
}

// Reports the error with Abort/Retry/Ignore buttons under the routine's name and hands the result
// back to PasoConErrores.
int Dialogo(const ado::Error& e, const QString& rutina) {
    return InformarError(e, vbAbortRetryIgnore | vbCritical, rutina);
}
}  // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(PixelesDeTwips(5910), PixelesDeTwips(4755));

    picFields = Poner(new QWidget(this), "picFields", 0, 0, 5955, 4185);
    CmbSearch = Poner(new QComboBox(picFields), "CmbSearch", 0, 0, 5895, 315);
    CmbSearch->setEditable(true);
    CmbSearch->setInsertPolicy(QComboBox::NoInsert);
    CmbSearch->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    TreeV = Poner(new QTreeWidget(picFields), "TreeV", 0, 330, 5895, 3705);
    TreeV->setHeaderHidden(true);
    TreeV->setColumnCount(1);
    TreeV->setRootIsDecorated(true);
    TreeV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblFieldName = Poner(new QLabel(picFields), "lblFieldName", 0, 60, 1572, 252);
    {
        QFont t(QStringLiteral("Tahoma"));
        t.setPointSizeF(8.25);
        lblFieldName->setFont(t);
    }
    lblFieldName->hide();
    Frame1 = Poner(new QFrame(this), "Frame1", 0, 4095, 6180, 615);
    Frame1->setFrameShape(QFrame::NoFrame);
    CmdAceptar = Boton(Frame1, "CmdAceptar", QStringLiteral("&Aceptar"), 120);
    CmdAceptar->setDefault(true);
    CmdCancelar = Boton(Frame1, "CmdCancelar", QStringLiteral("&Cancelar"), 2040);
    CmdNueva = Boton(Frame1, "CmdNueva", QStringLiteral("&Nueva Busqueda"), 3915);

    connect(CmbSearch, &QComboBox::editTextChanged, this, [this] { CmbSearch_Change(); });
    connect(CmbSearch, &QComboBox::activated, this, [this] { CmbSearch_Change(); });
    // itemChanged also fires for check states set by code, which is why copiando_ exists.
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeV_NodeCheck(n); });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    // The filter goes on both the combo and its line edit, because an editable combo's key presses
    // reach the line edit.
    CmbSearch->installEventFilter(this);
    if (CmbSearch->lineEdit()) CmbSearch->lineEdit()->installEventFilter(this);
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

QString Lib_FrmCons3Tree::Clave(const QTreeWidgetItem* nodo) {
    return nodo ? nodo->data(0, kRolClave).toString() : QString();
}

// Each family's "relative" is the greatest smaller IdFamilia whose trimmed length is shorter;
// ordering by IdFamilia makes every parent arrive before its children.
QString Lib_FrmCons3Tree::SentenciaFamilias() {
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
           QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
           QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                          "Len(LTrim(RTrim(b.IdFamilia)))) ") +
           QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' "
                          "ORDER BY IdFamilia");
}

QString Lib_FrmCons3Tree::SqlFiltrado(const QString& sql, const QString& texto) {
    QString base = sql;
    QString cola;
    const qsizetype p = Lib_FrmCons3::PosicionExterna(sql, QStringLiteral("order by"));
    if (p >= 0) {
        cola = sql.mid(p);
        base = sql.left(p);
    }
    QString t = texto;
    t.replace(u'\'', QLatin1String("''"));
    const QString union_ = Lib_FrmCons3::PosicionExterna(sql, QStringLiteral("where")) >= 0 ? QStringLiteral(" and ")
                                                                                            : QStringLiteral(" where ");
    return base + union_ + QStringLiteral("Descripcion like '%") + t + QStringLiteral("%' ") + cola;
}

// Flagged so nothing emitted while clear() deletes the items is taken as a check; the two lists
// are emptied afterwards because their pointers no longer point to live items.
void Lib_FrmCons3Tree::Limpiar() {
    copiando_ = true;
    TreeV->clear();
    copiando_ = false;
    nodos_.clear();
    porClave_.clear();
}

// Keys are unique in any case: adding "a1" after "A1" throws 35602; a 32768th node throws an
// overflow. The key is stored with its original case.
QTreeWidgetItem* Lib_FrmCons3Tree::Agregar(QTreeWidgetItem* padre, const QString& clave, const QString& texto) {
    const QString k = clave.toUpper();
    if (porClave_.contains(k))
        throw ado::AdoError(ado::Error{35602, 0, {}, QStringLiteral("Key is not unique in collection"), {}});
    if (nodos_.size() >= 32767)
        throw ado::AdoError(ado::Error{6, 0, {}, QStringLiteral("Overflow"), {}});
    // Raised because setting a new item's check state emits itemChanged.
    copiando_ = true;
    auto* n = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(TreeV);
    n->setText(0, texto);
    n->setData(0, kRolClave, clave);
    if (CheckBoxes) n->setCheckState(0, Qt::Unchecked);
    copiando_ = false;
    nodos_.push_back(n);
    porClave_.insert(k, n);
    return n;
}

// Resets Valores to an empty list, clears, then builds. If a step's error handling returns false,
// the style is applied and loading stops at that step.
void Lib_FrmCons3Tree::Form_Load() {
    const std::function<void()> pasos[] = {
        [&] { Valores = QList<Variant>(); },
        [&] { Limpiar(); },
        [&] {
            // A statement naming v_ta_familias picks the families builder, which replaces sql with
            // its own statement.
            if (sql.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive)) ArmarTreeVFamilias();
            else ArmarTreeVAutomatico();
        },
    };
    for (const auto& paso : pasos)
        if (!PasoConErrores(paso, [](const ado::Error& e) { return Dialogo(e, QStringLiteral("FORM_LOAD")); })) {
            AplicaEstilo(*this, true, -1);
            return;
        }
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias() {
    const auto dialogo = [](const ado::Error& e) { return Dialogo(e, QStringLiteral("ArmarTreeVFamilias")); };
    Limpiar();
    // Root key "A": every row key also starts with "A", so parent searches always end at the root
    // at worst.
    QTreeWidgetItem* raiz = Agregar(nullptr, QStringLiteral("A"), QStringLiteral("Consulta..."));
    raiz->setExpanded(true);
    sql = SentenciaFamilias();
    ado::Recordset rs;
    QString s = sql;
    gDbPrincipal().AbrirRecordset(s, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // A closed or empty recordset leaves only the root in the tree.
    if (rs.State() != ado::adStateOpen || rs.Eof()) return;
    Q2Util& u = gUtil();
    for (; !rs.Eof(); rs.MoveNext()) {
        // Each row runs in its own error step; a false result stops reading the remaining rows.
        const bool sigue = PasoConErrores(
            [&] {
                const QString id = u.LeerCampo(rs.Valor(0)).toString();
                const Variant relativo = rs.Valor(2);
                QTreeWidgetItem* padre = raiz;
                // A null relative marks a top family, placed under the root.
                if (!relativo.IsNull()) {
                    padre = Nodo(QStringLiteral("A") + relativo.toString());
                    // The parent must already be in the tree; otherwise the row fails with error
                    // 35601.
                    if (!padre) throw ado::AdoError(ado::Error{35601, 0, {}, QStringLiteral("Element not found"), {}});
                }
                Agregar(padre, QStringLiteral("A") + id,
                        id + QStringLiteral(" - ") + u.LeerCampo(rs.Valor(1)).toString());
            },
            dialogo);
        if (!sigue) break;
    }
    gDbPrincipal().CierraRecordset(rs);
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico() {
    const auto dialogo = [](const ado::Error& e) { return Dialogo(e, QStringLiteral("ArmarTreeVAutomatico")); };
    Limpiar();
    QTreeWidgetItem* raiz = Agregar(nullptr, QStringLiteral("A"), QStringLiteral("Consulta..."));
    raiz->setExpanded(true);
    ado::Recordset rs;
    QString s = sql;
    gDbPrincipal().AbrirRecordset(s, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (rs.State() != ado::adStateOpen || rs.Eof()) return;
    for (; !rs.Eof(); rs.MoveNext()) {
        const bool sigue = PasoConErrores(
            [&] {
                const Variant v = rs.Valor(0);
                // A null code or a recordset with fewer than two columns fails that row.
                if (v.IsNull()) throw ado::AdoError(ado::Error{94, 0, {}, QStringLiteral("Invalid use of Null"), {}});
                if (rs.Fields().Count() < 2)
                    throw ado::AdoError(ado::Error{3265, 0, {}, QStringLiteral(
                        "Item cannot be found in the collection corresponding to the requested name or ordinal."), {}});
                const QString codigo = v.toString();
                const Variant d = rs.Valor(1);
                const QString clave = QStringLiteral("A") + codigo;
                // The parent: the longest key already in the tree that begins the new one.
                QTreeWidgetItem* padre = raiz;
                for (qsizetype n = clave.size() - 1; n >= 1; --n)
                    if (QTreeWidgetItem* p = Nodo(clave.left(n))) {
                        padre = p;
                        break;
                    }
                // A null description leaves "code - ".
                Agregar(padre, clave, codigo + QStringLiteral(" - ") + (d.IsNull() ? QString() : d.toString()));
            },
            dialogo);
        if (!sigue) break;
    }
    gDbPrincipal().CierraRecordset(rs);
}

void Lib_FrmCons3Tree::CmbSearch_Change() {
    // Text before the first '-' is taken as the code and the rest as the description, both
    // trimmed; the first node in insertion order whose code or description begins with the typed
    // text, in any case, is selected. An empty text matches the first node, the root.
    Callado([&] {
        const QString texto = CmbSearch->currentText();
        for (QTreeWidgetItem* n : nodos_) {
            const QString t = n->text(0);
            const qsizetype guion = t.indexOf(u'-');
            const QString codigo = guion < 0 ? QString() : t.left(guion).trimmed();
            const QString descripcion = (guion < 0 ? t : t.mid(guion + 1)).trimmed();
            if (codigo.startsWith(texto, Qt::CaseInsensitive) || descripcion.startsWith(texto, Qt::CaseInsensitive)) {
                TreeV->setCurrentItem(n);
                TreeV->scrollToItem(n);
                return;
            }
        }
    });
}

void Lib_FrmCons3Tree::CmbSearch_KeyDown(int KeyCode, int) {
    // Arrow and page keys only move focus to the tree so it handles them.
    if (KeyCode == vbKeyDown || KeyCode == vbKeyUp || KeyCode == vbKeyPageDown || KeyCode == vbKeyPageUp) {
        TreeV->setFocus();
        return;
    }
    if (KeyCode != vbKeyF1 + 4) return;
    // Each step fails on its own: if filtering throws, sql is unchanged but the box is still
    // cleared and the tree reloaded. Successive F5 presses stack their conditions in sql.
    QString nueva = sql;
    Callado([&] { nueva = SqlFiltrado(sql, CmbSearch->currentText()); });
    Callado([&] { sql = nueva; });
    Callado([&] { CmbSearch->setEditText(QString()); });
    Callado([&] { Form_Load(); });
}

void Lib_FrmCons3Tree::TreeV_NodeCheck(QTreeWidgetItem* nodo) {
    if (copiando_ || !nodo) return;
    // Checking a node copies its state down to its children; the flag keeps their own itemChanged
    // signals from restarting this.
    copiando_ = true;
    // Six levels down, each child taking its parent's state.
    std::vector<QTreeWidgetItem*> nivel{nodo};
    // Only six levels below the node are changed; deeper nodes and all ancestors keep their
    // states.
    for (int profundidad = 0; profundidad < 6 && !nivel.empty(); ++profundidad) {
        std::vector<QTreeWidgetItem*> siguiente;
        for (QTreeWidgetItem* p : nivel)
            for (int i = 0; i < p->childCount(); ++i) {
                QTreeWidgetItem* h = p->child(i);
                h->setCheckState(0, p->checkState(0));
                siguiente.push_back(h);
            }
        nivel = std::move(siguiente);
    }
    copiando_ = false;
}

void Lib_FrmCons3Tree::CmdAceptar_Click() {
    const auto dialogo = [](const ado::Error& e) { return Dialogo(e, QStringLiteral("CmdAceptar_Click")); };
    // Only IDFAMILIA, IDPOSICION and CODIGO, compared trimmed and upper-cased, produce a value.
    const QString campo = CampoDevuelto.trimmed().toUpper();
    Q2Util& u = gUtil();
    // The value of CampoDevuelto in the row of `tabla` whose `columna` holds the code.
    auto buscar = [&](const QString& tabla, const QString& columna, const QString& codigo) -> std::optional<QString> {
        ado::Recordset rs;
        // rs is closed whether or not the code was found; not found yields no value.
        if (!gDbPrincipal().ExisteEnTabla(tabla, codigo, columna, &rs, Variant(8), QString(), true)) {
            gDbPrincipal().CierraRecordset(rs);
            return std::nullopt;
        }
        const QString v = u.LeerCampo(rs[CampoDevuelto].Value()).toString();
        gDbPrincipal().CierraRecordset(rs);
        return v;
    };
    bool sigue = PasoConErrores(
        [&] {
            // Check mode appends to Valores (Form_Load leaves it empty): IDFAMILIA and CODIGO add
            // the trimmed code, IDPOSICION adds the looked-up value and skips codes not found.
            if (CheckBoxes) {
                if (!Valores) Valores = QList<Variant>();
                for (QTreeWidgetItem* n : nodos_) {
                    if (n->checkState(0) != Qt::Checked) continue;
                    const QString codigo = CodigoDe(n);
                    if (campo == u"IDFAMILIA" || campo == u"CODIGO") Valores->append(Variant(codigo.trimmed()));
                    else if (campo == u"IDPOSICION")
                        if (const auto v = buscar(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo))
                            Valores->append(Variant(*v));
                }
                // Leaves only the step; the dialog is still accepted below.
                return;
            }
            // CODIGO tries TA_CCOSTO first, then MA_CUENTAS; not found in either gives an empty
            // string. Any other field leaves ValorDevuelto as it was, yet the dialog still closes.
            const QString codigo = CodigoDe(TreeV->currentItem());
            std::optional<QString> v;
            if (campo == u"IDFAMILIA") v = buscar(QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), codigo);
            else if (campo == u"IDPOSICION") v = buscar(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo);
            else if (campo == u"CODIGO") {
                v = buscar(QStringLiteral("TA_CCOSTO"), QStringLiteral("CODIGO"), codigo);
                if (!v) v = buscar(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), codigo);
            } else
                return;
            ValorDevuelto = Variant(v.value_or(QString()));
        },
        dialogo);
    // When the error handling returns false, the dialog stays open.
    if (!sigue) return;
    accept();
}

// Closing without accepting clears both results, so the caller reads an empty string and no
// Valores.
void Lib_FrmCons3Tree::reject() {
    ValorDevuelto = Variant(QString());
    Valores.reset();
    QDialog::reject();
}

// Rebuilds from the current, possibly filtered, sql without resetting Valores, unlike Form_Load.
void Lib_FrmCons3Tree::CmdNueva_Click() {
    Callado([&] {
        if (sql.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive)) ArmarTreeVFamilias();
        else ArmarTreeVAutomatico();
    });
}

// A failure while clearing is shown in a message box; FinDelPrograma still propagates.
void Lib_FrmCons3Tree::Form_Unload() {
    try {
        Limpiar();
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        MsgBox(ErrorDe(std::current_exception()).Description, vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

bool Lib_FrmCons3Tree::eventFilter(QObject* o, QEvent* e) {
    // Only key presses on the combo or its line edit are handled; everything else takes the
    // default path.
    if (e->type() != QEvent::KeyPress || (o != CmbSearch && o != CmbSearch->lineEdit())) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int codigo = CodigoTecla(k);
    // Enter accepts from the search box.
    if (codigo == vbKeyReturn) {
        CmdAceptar_Click();
        return true;
    }
    // F5 and the navigation keys go to CmbSearch_KeyDown and are consumed; other keys return false
    // and reach the box as typing.
    if (codigo == vbKeyF1 + 4 || codigo == vbKeyDown || codigo == vbKeyUp || codigo == vbKeyPageDown ||
        codigo == vbKeyPageUp) {
        CmbSearch_KeyDown(codigo, EstadoShift(k->modifiers()));
        return true;
    }
    return false;
}

void Lib_FrmCons3Tree::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Focus is set only when the show comes from the application, not from the window system.
    if (!e->spontaneous()) CmbSearch->setFocus(Qt::OtherFocusReason);
}
