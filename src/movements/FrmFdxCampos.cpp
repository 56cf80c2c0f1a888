// The header fields of a movement (entering, confirming keys, key filter, code search under the
// field, right-button lookup, validation on leaving), the two code-search pop-ups, and the
// hooks of every control that is typed into on the form.
#include "movements/FrmFdx.h"

#include "data/DB_Dll.h"
#include "formkit/Controles.h"
#include "formkit/Dll_Texto.h"
#include "formkit/EventosFoco.h"
#include "formkit/PictureBox.h"
#include "platform/Twips.h"
#include "movements/PasosForma.h"
#include "codesearch/BusquedaCodigo.h"
#include "codesearch/Rt_BusquedaCodigo.h"
#include "platform/ColorVb.h"
#include "platform/FlexGrid.h"
#include "platform/Teclas.h"
#include "startup/ContextoUsuario.h"
#include "toolbar/UtilQuim.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

namespace {
constexpr int kCian = 0xFFFF00;

// Selects the text from the start for its length without surrounding blanks.
void SeleccionarTexto(QLineEdit* caja) { caja->setSelection(0, int(caja->text().trimmed().size())); }

int BotonVb(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}
}  // namespace

// The key and mouse events of the boxes typed into, turned into the platform's KeyDown,
// KeyPress, KeyUp and MouseDown.
class FrmFdx::FiltroEdicion final : public QObject {
public:
    explicit FiltroEdicion(FrmFdx& forma) : QObject(&forma), f_(forma) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        const QEvent::Type tipo = evento->type();
        if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease && tipo != QEvent::MouseButtonPress) return false;
        auto* caja = qobject_cast<QLineEdit*>(objeto);
        if (!caja) return false;
        if (caja == f_.txtEdit2) {
            return Teclas(
                caja, evento, [this](int& k, int s) { f_.txtEdit2_KeyDown(k, s); },
                [this](int& a) { f_.txtEdit2_KeyPress(a); }, [this](int& k, int s) { f_.txtEdit2_KeyUp(k, s); });
        }
        const int i = IndiceControl(caja);
        if (i < 0 || f_.txtFields(i) != caja) return false;
        if (evento->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(evento);
            f_.txtFields_MouseDown(i, BotonVb(m->button()), EstadoShift(m->modifiers()),
                                   float(TwipsDePixeles(int(m->position().x()))),
                                   float(TwipsDePixeles(int(m->position().y()))));
            return false;
        }
        return Teclas(
            caja, evento, [this, i](int& k, int s) { f_.txtFields_KeyDown(i, k, s); },
            [this, i](int& a) { f_.txtFields_KeyPress(i, a); }, [this, i](int& k, int s) { f_.txtFields_KeyUp(i, k, s); });
    }

private:
    using ManejadorTecla = std::function<void(int&, int)>;
    // KeyDown first (a code set to 0 takes the key), then KeyPress with the character (what it
    // cancels or changes is applied to the box), and KeyUp on the release.
    static bool Teclas(QLineEdit* caja, QEvent* evento, const ManejadorTecla& keyDown,
                       const std::function<void(int&)>& keyPress, const ManejadorTecla& keyUp) {
        if (evento->type() == QEvent::KeyRelease) {
            const auto* e = static_cast<QKeyEvent*>(evento);
            int codigo = CodigoTecla(e);
            if (!e->isAutoRepeat() && codigo != 0) keyUp(codigo, EstadoShift(e->modifiers()));
            return false;
        }
        if (evento->type() != QEvent::KeyPress) return false;
        const auto* e = static_cast<QKeyEvent*>(evento);
        int codigo = CodigoTecla(e);
        if (codigo != 0) {
            keyDown(codigo, EstadoShift(e->modifiers()));
            if (codigo == 0) return true;
        }
        const int original = KeyAscii(e);
        if (original == 0 || original == vbKeyTab || original == vbKeyEscape) return false;
        int k = original;
        keyPress(k);
        return Dll_Texto::AplicarTecla(caja, original, k);
    }

    FrmFdx& f_;
};

void FrmFdx::ConectarEdicion() {
    // A pop-up taking the focus does not validate the field it opened under.
    SetCausesValidation(BusquedaCodigo1, false);
    SetCausesValidation(BusquedaCodigo2, false);

    filtroEdicion_ = new FiltroEdicion(*this);
    for (int i : txtFields.Indices()) {
        // The right button runs the field's lookup.
        txtFields(i)->setContextMenuPolicy(Qt::NoContextMenu);
        txtFields(i)->installEventFilter(filtroEdicion_);
    }
    txtEdit2->installEventFilter(filtroEdicion_);

    FlexGrid* g = MSFlexGrid2;
    connect(g, &FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    connect(g, &FlexGrid::DblClick, this, [this] { MSFlexGrid2_DblClick(); });
    connect(g, &FlexGrid::EnterCell, this, [this] { MSFlexGrid2_EnterCell(); });
    connect(g, &FlexGrid::LeaveCell, this, [this] { MSFlexGrid2_LeaveCell(); });
    connect(g, &FlexGrid::RowColChange, this, [this] { MSFlexGrid2_RowColChange(); });
    connect(g, &FlexGrid::KeyDown, this, [this](int& k, int s) { MSFlexGrid2_KeyDown(k, s); });
    connect(g, &FlexGrid::KeyPress, this, [this](int& a) { MSFlexGrid2_KeyPress(a); });
    connect(g, &FlexGrid::GotFocus, this, [this] { MSFlexGrid2_GotFocus(); });
    connect(PicObs, &PictureBox::Click, this, [this] { PicObs_Click(); });
    connect(BusquedaCodigo1, &BusquedaCodigo::CodigoElegido, this, [this] { BusquedaCodigo1_CodigoElegido(); });
    connect(BusquedaCodigo2, &BusquedaCodigo::CodigoElegido, this, [this] { BusquedaCodigo2_CodigoElegido(); });

    auto campo = [this](QWidget* w) {
        const int i = IndiceControl(w);
        return i >= 0 && txtFields(i) == w ? i : -1;
    };
    eventosFoco_ = new EventosFoco(*this);
    connect(eventosFoco_, &EventosFoco::Validate, this, [this, campo](QWidget* w) {
        bool cancel = false;
        if (const int i = campo(w); i >= 0) txtFields_Validate(i, cancel);
    });
    connect(eventosFoco_, &EventosFoco::LostFocus, this, [this, campo](QWidget* w) {
        if (w == txtEdit2) txtEdit2_LostFocus();
        else if (w == BusquedaCodigo1) BusquedaCodigo1_LostFocus();
        else if (w == BusquedaCodigo2) BusquedaCodigo2_LostFocus();
        else if (const int i = campo(w); i >= 0) txtFields_LostFocus(i);
    });
    connect(eventosFoco_, &EventosFoco::GotFocus, this, [this, campo](QWidget* w) {
        if (w == txtEdit2) txtEdit2_GotFocus();
        else if (const int i = campo(w); i >= 0) txtFields_GotFocus(i);
    });
}

void FrmFdx::DesconectarEdicion() {
    delete eventosFoco_;
    eventosFoco_ = nullptr;
    delete filtroEdicion_;
    filtroEdicion_ = nullptr;
    for (QObject* o : std::initializer_list<QObject*>{MSFlexGrid2, PicObs, BusquedaCodigo1, BusquedaCodigo2})
        o->disconnect(this);
}

// ---- Header fields

void FrmFdx::txtFields_GotFocus(int Index) {
    QLineEdit* c = txtFields(Index);
    IndiceCampo = Index;
    if (UtilQuim1->ConsultaEnabled()) SeleccionarTexto(c);
    // Entering the field marks its value as still to be validated.
    SetCausesValidation(c, true);
    TxtActual = c;
    SeleccionarTexto(c);
    SetBackColor(c, kCian);
}

void FrmFdx::txtFields_LostFocus(int Index) { SetBackColor(txtFields(Index), vbWhite); }

void FrmFdx::txtFields_KeyDown(int Index, int& KeyCode, int Shift) {
    Q_UNUSED(Shift);
    QLineEdit* c = txtFields(Index);
    BusquedaCodigo1->CodigoAnt = c->text();
    if (!gTextos().ClsValidar(KeyCode)) return;
    // The key confirms the field and goes no further: the date mask's own Enter would clear a
    // refused date the user is still to correct.
    const int tecla = KeyCode;
    KeyCode = 0;
    CampoValida(c);
    // Validated by the key: leaving the field by the move below does not validate it again.
    SetCausesValidation(c, false);
    if (HayError) return;
    gTextos().ClsKeyDown(tecla);
}

void FrmFdx::txtFields_KeyPress(int Index, int& KeyAscii) {
    QLineEdit* c = txtFields(Index);
    if (DataField(c).trimmed().startsWith(QLatin1String("OBS"), Qt::CaseInsensitive)) return;
    gTextos().ClsDatosOk(c, KeyAscii);
}

void FrmFdx::txtFields_KeyUp(int Index, int& KeyCode, int Shift) {
    Q_UNUSED(Shift);
    QLineEdit* c = txtFields(Index);
    BusquedaCodigo1->gConnString = gDbPrincipal().gConnString;
    BusquedaCodigo1->Usuario = gUsuarioActual;
    BusquedaCodigo1->Buscar = c->text();
    AbrirBusquedaCodigo(*BusquedaCodigo1, *c, KeyCode, QStringLiteral("0"));
}

void FrmFdx::txtFields_MouseDown(int Index, int Button, int Shift, float X, float Y) {
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    TxtActual = txtFields(Index);
    if (Button == 2) CmdConsultar();
}

// Raised by the platform on the field left, when the control taking the focus causes
// validation; the field's mark says whether its value is still to be validated. Whatever the
// outcome, the focus moves on.
void FrmFdx::txtFields_Validate(int Index, bool& Cancel) {
    Q_UNUSED(Cancel);
    QLineEdit* c = txtFields(Index);
    if (CausesValidation(c)) CampoValida(c);
}

// ---- Pop-ups

void FrmFdx::BusquedaCodigo1_LostFocus() {
    PasosForma::SinErrores({[this] { BusquedaCodigo1->hide(); }});
}

void FrmFdx::BusquedaCodigo2_LostFocus() {
    PasosForma::SinErrores({[this] { BusquedaCodigo2->hide(); }});
}

// An empty code is the pop-up closed without a choice (Esc, its close image): the field keeps
// its text and takes the focus back, with nothing to confirm.
void FrmFdx::BusquedaCodigo1_CodigoElegido() {
    if (BusquedaCodigo1->codigo.trimmed().isEmpty()) {
        PasosForma::SinErrores({[this] { txtFields(IndiceCampo)->setFocus(); }, [this] { BusquedaCodigo1->hide(); }});
        return;
    }
    PasosForma::SinErrores({
        [this] { txtFields(IndiceCampo)->setText(BusquedaCodigo1->codigo.trimmed()); },
        [this] { txtFields(IndiceCampo)->setFocus(); },
        [this] {
            int enter = vbKeyReturn;
            txtFields_KeyDown(IndiceCampo, enter, 0);
        },
        [this] { BusquedaCodigo1->hide(); },
    });
}

void FrmFdx::BusquedaCodigo2_CodigoElegido() {
    if (BusquedaCodigo2->codigo.trimmed().isEmpty()) {
        PasosForma::SinErrores({[this] { txtEdit2->setFocus(); }, [this] { BusquedaCodigo2->hide(); }});
        return;
    }
    PasosForma::SinErrores({
        [this] { txtEdit2->setText(BusquedaCodigo2->codigo.trimmed()); },
        [this] { txtEdit2->setFocus(); },
        [this] {
            int enter = vbKeyReturn;
            txtEdit2_KeyDown(enter, 0);
        },
        [this] { BusquedaCodigo2->hide(); },
    });
}
