// The business-unit and cash-box panel of the main form: its lists, its handlers, and the
// cash-box label and second status bar that show the current choice.
#include "movements/FrmFdx.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "formkit/Ubicacion.h"
#include "platform/Salida.h"
#include "platform/Teclas.h"
#include "startup/BarraEstado.h"
#include "startup/ContextoUsuario.h"
#include "startup/Utilidades.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {
// Each panel of a status bar as wide as its text needs, when the bar has room for all of them:
// the room left is shared in the panels' own proportions. The widths the bar was given stand
// for another font; in this one a caption such as the version or the box's name would be cut.
// A panel still empty (the message panel, filled by the saves to come) keeps the width it was
// given: fitted to no text, it would show one word of its message.
void AjustarPaneles(BarraEstado& barra) {
    std::vector<int> antes, necesario;
    int total = 0, suma = 0;
    for (int i = 1; i <= barra.Count(); ++i) {
        const QLabel* e = barra.Panel(i)->Etiqueta();
        antes.push_back(e->width());
        necesario.push_back(e->text().isEmpty() ? antes.back()
                                                : e->fontMetrics().horizontalAdvance(e->text()) + 2 * e->frameWidth() + 8);
        total += antes.back();
        suma += necesario.back();
    }
    if (total <= 0 || suma > total) return;
    for (int i = 0; i < barra.Count(); ++i)
        barra.Panel(i + 1)->SetWidth(necesario[size_t(i)] + (total - suma) * antes[size_t(i)] / total);
}

// Steps whose failures are passed over: a list stays as far as it was filled.
void IgnorandoErrores(std::initializer_list<std::function<void()>> pasos) {
    for (const auto& p : pasos) {
        try {
            p();
        } catch (const FinDelPrograma&) {
            throw;
        } catch (...) {
        }
    }
}

// The user's own unit or box: code and description of the first row of a query that ends with
// the user's name to compare; nothing when the user has none.
struct Propia {
    QString codigo, descripcion;
};
std::optional<Propia> PropiaDelUsuario(DB_Dll& db, const QString& consulta, const QString& campoCodigo,
                                       const QString& campoDescripcion) {
    ado::Recordset rs;
    db.AbrirRecordset(consulta + db.SQLValue(Variant(gUsuarioActual)), rs, nullptr, ado::adOpenForwardOnly,
                      ado::adLockReadOnly);
    std::optional<Propia> p;
    if (rs.State() == ado::adStateOpen && !rs.Eof())
        p = Propia{gUtil().LeerCampo(rs[campoCodigo]).toString(), gUtil().LeerCampo(rs[campoDescripcion]).toString()};
    db.CierraRecordset(rs);
    return p;
}

// The key presses of a list, as the platform's KeyPress with the character code.
class TeclasLista final : public QObject {
public:
    TeclasLista(QObject* padre, std::function<void(int&)> manejador)
        : QObject(padre), manejador_(std::move(manejador)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress) return QObject::eventFilter(objeto, evento);
        int ascii = KeyAscii(static_cast<QKeyEvent*>(evento));
        if (ascii != vbKeyReturn) return false;
        manejador_(ascii);
        return true;
    }

private:
    std::function<void(int&)> manejador_;
};

// An entry of the unit or cash-box list: the code fitted to four characters, a blank and the
// description. The entry keeps the code it stands for.
void AgregarEntrada(QComboBox* lista, const QString& codigo, const QString& descripcion, int posicion = -1) {
    const QString texto = gUtil().AjustarLargo(codigo, 4) + u' ' + descripcion;
    const QString dato = gUtil().AjustarLargo(codigo, 4);
    if (posicion < 0) lista->addItem(texto, dato);
    else lista->insertItem(posicion, texto, dato);
}

bool MismoCodigo(const QString& a, const QString& b) {
    return gUtil().FormatoCodigo(a, 4).compare(gUtil().FormatoCodigo(b, 4), Qt::CaseInsensitive) == 0;
}
}  // namespace

void FrmFdx::ConectarPanel() {
    // Opening the panel does not validate the field being left.
    cmdChange->setProperty("CausesValidation", false);
    connect(cmdChange, &QPushButton::clicked, this, [this] { cmdChange_Click(); });
    connect(cmdSiguiente, &QPushButton::clicked, this, [this] { cmdSiguiente_Click(); });
    // A choice of the user; a choice made in code raises the click through ElegirUnidad.
    connect(cboUnegocio, &QComboBox::activated, this, [this] { cboUnegocio_Click(); });
    cboUnegocio->installEventFilter(new TeclasLista(cboUnegocio, [this](int& k) { cboUnegocio_KeyPress(k); }));
    cboCaja->installEventFilter(new TeclasLista(cboCaja, [this](int& k) { cboCaja_KeyPress(k); }));
}

// Selecting a unit in code raises the list's click, as the user's choice does.
void FrmFdx::ElegirUnidad(int indice) {
    if (indice < 0 || indice >= cboUnegocio->count()) return;
    cboUnegocio->setCurrentIndex(indice);
    cboUnegocio_Click();
}

// Activation (MostrarTodas true) hides the panel and brings the lists back to the user's own
// unit; the Cambiar button (false) shows it to a central administrator with every unit.
void FrmFdx::MostrarCambioCaja(bool MostrarTodas) {
    const bool admin = EsAdminCentral(gUsuarioActual);
    const bool mostrar = admin && !MostrarTodas;
    if (mostrar) {
        Ubicar(FrmChange, 60, 960 + kBajoLaBarraTwips, 11445, 1965);
        FrmChange->show();
        FrmChange->raise();
    } else {
        FrmChange->hide();
    }
    CargarUnidadesNegocio(mostrar);
    cmdChange->setEnabled(true);
    if (UnegocioActual.trimmed().isEmpty()) {
        const QString u = gUtil().LeerCampo(Variant(gDbPrincipal().DatosTabla(
                                                QStringLiteral("ta_usuarios"), gUsuarioActual, QStringLiteral("UNegocio"),
                                                QStringLiteral("nombre"), Variant(8), QString(), true, false)))
                              .toString();
        UnegocioActual = gUtil().FormatoCodigo(u, 4);
        if (UnegocioActual.isEmpty()) UnegocioActual = QStringLiteral("   1");
    }
    MuestraUneg();
}

// The user's own unit first; with MostrarTodas the other units follow by code.
void FrmFdx::CargarUnidadesNegocio(bool MostrarTodas) {
    DB_Dll& db = gDbPrincipal();
    QString propia;
    IgnorandoErrores({
        [this] { cboUnegocio->clear(); },
        [&] {
            const std::optional<Propia> p =
                PropiaDelUsuario(db,
                                 QStringLiteral("Select u.unegocio, n.descripcion from ta_usuarios u with(nolock) "
                                                "inner join v_ta_unidadnegocio n with(nolock) on u.UNegocio = n.codigo "
                                                "where u.NOMBRE = "),
                                 QStringLiteral("unegocio"), QStringLiteral("descripcion"));
            if (!p) return;
            AgregarEntrada(cboUnegocio, p->codigo, p->descripcion);
            propia = gUtil().FormatoCodigo(p->codigo, 4);
            UnegocioActual = propia;
        },
        [&] {
            if (!MostrarTodas) return;
            ado::Recordset rs;
            db.AbrirRecordset(QStringLiteral("Select * from v_ta_unidadnegocio  with(nolock) order by codigo"), rs,
                              nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            for (; rs.State() == ado::adStateOpen && !rs.Eof(); rs.MoveNext()) {
                const QString codigo = gUtil().LeerCampo(rs[QStringLiteral("codigo")]).toString();
                if (MismoCodigo(codigo, propia)) continue;
                AgregarEntrada(cboUnegocio, codigo, gUtil().LeerCampo(rs[QStringLiteral("Descripcion")]).toString());
            }
            db.CierraRecordset(rs);
        },
        [this] { ElegirUnidad(0); },
        [&] { CargarCajas(MostrarTodas); },
    });
}

// The cash boxes of the unit chosen in the unit list and those of no unit, the user's own box
// first. Without MostrarTodas the list stays empty.
void FrmFdx::CargarCajas(bool MostrarTodas) {
    DB_Dll& db = gDbPrincipal();
    QString cajaPropia, codigoPropio, descripcionPropia;
    IgnorandoErrores({
        [this] { cboCaja->clear(); },
        [&] {
            const std::optional<Propia> p =
                PropiaDelUsuario(db,
                                 QStringLiteral("Select u.IDCAJA, c.DESCRIPCION from ta_usuarios u with(nolock) "
                                                "inner join v_ta_cajas c with(nolock) on u.IDCAJA = c.IDCAJAS "
                                                "where u.NOMBRE = "),
                                 QStringLiteral("IDCAJA"), QStringLiteral("DESCRIPCION"));
            if (!p) return;
            codigoPropio = p->codigo;
            descripcionPropia = p->descripcion;
            cajaPropia = gUtil().FormatoCodigo(codigoPropio, 4);
        },
        [&] {
            if (!MostrarTodas) return;
            const QString unidad = cboUnegocio->currentText().left(4).trimmed();
            ado::Recordset rs;
            db.AbrirRecordset(QStringLiteral("Select * from @ADMIN_V_TA_CAJAS with(nolock) where ltrim(UNIDADNEGOCIO) = ") +
                                  db.SQLValue(Variant(unidad)) +
                                  QStringLiteral(" or UNIDADNEGOCIO is null or UNIDADNEGOCIO = '' order by idcajas"),
                              rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            for (; rs.State() == ado::adStateOpen && !rs.Eof(); rs.MoveNext()) {
                const QString codigo = gUtil().LeerCampo(rs[QStringLiteral("idcajas")]).toString();
                if (!cajaPropia.isEmpty() && MismoCodigo(codigo, cajaPropia))
                    AgregarEntrada(cboCaja, codigoPropio, descripcionPropia, 0);
                else
                    AgregarEntrada(cboCaja, codigo, gUtil().LeerCampo(rs[QStringLiteral("Descripcion")]).toString());
            }
            db.CierraRecordset(rs);
        },
        [this] {
            if (cboCaja->count() > 0) cboCaja->setCurrentIndex(0);
        },
    });
}

// The cash-box label, an entry for the current box in the box list, and the second status bar.
void FrmFdx::MuestraUneg() {
    DB_Dll& db = gDbPrincipal();
    LblCaja->setText(QStringLiteral("Caja ") + gCajaActual);
    // The current box is listed once: a reset replaces the entry an earlier one added.
    for (int i = cboCaja->count() - 1; i >= 0; --i)
        if (cboCaja->itemText(i).startsWith(QStringLiteral("Caja "))) cboCaja->removeItem(i);
    // The entry stands for the current box itself, so Siguiente on it keeps the box.
    cboCaja->addItem(LblCaja->text(), gCajaActual);
    cboCaja->setCurrentIndex(cboCaja->count() - 1);
    StatusBar1->Panel(1)->SetText(QStringLiteral("Usuario: ") + gUsuarioActual);
    StatusBar1->Panel(2)->SetText(QStringLiteral("U.Negocio: ") + UnegocioActual.trimmed() + u' ' +
                                  db.DatosTabla(QStringLiteral("v_ta_unidadnegocio"), UnegocioActual,
                                                QStringLiteral("descripcion"), QStringLiteral("Codigo"), Variant(8),
                                                QString(), true, false));
    StatusBar1->Panel(3)->SetText(QStringLiteral("Caja: ") + gCajaActual.trimmed() + u' ' +
                                  db.DatosTabla(QStringLiteral("@admin_v_ta_cajas"), gCajaActual,
                                                QStringLiteral("Descripcion"), QStringLiteral("idcajas")));
    StatusBar1->Panel(4)->SetText(TextoVersion());
    AjustarPaneles(*StatusBar1);
    AjustarPaneles(*sbStatusBar);
}

// ---- Handlers

void FrmFdx::cmdChange_Click() {
    MostrarCambioCaja(false);
    // A list that does not show (a user who is no central administrator) cannot take the focus:
    // it stays where it was, and the keys typed on go there, not to a list nobody sees.
    IgnorandoErrores({[this] {
        if (cboUnegocio->isVisible()) cboUnegocio->setFocus();
    }});
}

void FrmFdx::cboUnegocio_Click() { CargarCajas(true); }

void FrmFdx::cboUnegocio_KeyPress(int& KeyAscii) {
    if (KeyAscii == vbKeyReturn) IgnorandoErrores({[this] { cboCaja->setFocus(); }});
}

void FrmFdx::cboCaja_KeyPress(int& KeyAscii) {
    if (KeyAscii == vbKeyReturn) IgnorandoErrores({[this] { cmdSiguiente->setFocus(); }});
}

// The chosen box becomes the current one; the chosen unit is shown until the next activation.
void FrmFdx::cmdSiguiente_Click() {
    IgnorandoErrores({
        [this] { FrmChange->hide(); },
        [this] { gCajaActual = cboCaja->currentData().toString(); },
        [this] { UnegocioActual = cboUnegocio->currentText().left(4); },
        [this] { MuestraUneg(); },
        // The lower bar names the box the lines now carry, not the one the program started on.
        [this] {
            if (PanelBarra* p = sbStatusBar->Panel(QStringLiteral("CAJA")))
                p->SetText(gCajaActual.trimmed() + u' ' +
                           gDbPrincipal().DatosTabla(QStringLiteral("V_TA_Cajas"), gCajaActual,
                                                     QStringLiteral("Descripcion"), QStringLiteral("IdCajas"),
                                                     Variant(8), QString(), true, true));
            AjustarPaneles(*sbStatusBar);
        },
        [this] { Campo(QStringLiteral("Fecha"))->setFocus(); },
    });
}
