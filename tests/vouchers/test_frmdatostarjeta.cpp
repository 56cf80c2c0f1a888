// The card coupon dialog on its own: load, the swipe split, the typed number, the keys, Aceptar
// with its question, Cancelar and Esc.
#include "vouchers/forms/FrmDatosTarjeta.h"

#include "formkit/Controles.h"
#include "platform/ColorVb.h"
#include "support/DialogosGuion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The whole text Aceptar asks when a required field is blank; EsperaMsgBox must match it exactly.
const QString kPregunta = QStringLiteral(
    "Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son Obligatorios, deberá completarlos "
    "antes de iniciar la grabación en caso contrario se abortará la misma. ¿Desea completarlos ahora?");

// Every test gets a dialog of its own; the members set in SetUp are what it loads when shown.
class CardDialog : public ::testing::Test {
protected:
    void SetUp() override {
        f = std::make_unique<FrmDatosTarjeta>();
        f->pCodigoCta = "1105001";
        f->pDescripcionCta = "TARJETAS A COBRAR";
        f->SocioNro = " 4509 ";
        f->CuponNro = "123";
        f->Cuotas = "3";
        // The trailing blank is dropped on load, so the box shows "A77", just as " 4509 " shows
        // "4509".
        f->Autorizacion = "A77 ";
        f->Observaciones = "";
    }
    // The dialog is shown and made active so that focus changes and key handling happen as they
    // would for the user; the boxes hold the members only after this.
    void Mostrar() {
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
    }
    // The lookup is by column name, whatever the letter case, as "socio" below shows.
    QWidget* Caja(const char* campo) { return f->Campo(QLatin1String(campo)); }
    QString Texto(const char* campo) { return FrmDatosTarjeta::Texto(Caja(campo)); }
    void Enfocar(const char* campo) {
        Caja(campo)->setFocus();
        QApplication::processEvents();
    }
    static QWidget* Foco() { return QApplication::focusWidget(); }
    // The events are processed after the key so that any focus move it causes has already happened
    // when the next check runs.
    static void Tecla(Qt::Key k, const QString& texto = QString()) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(Foco(), &e);
        QApplication::processEvents();
    }
    // The card-number box holds `texto` and Enter is pressed in it, as a card reader does.
    void Pasar(const QString& texto) {
        Enfocar("SOCIO");
        FrmDatosTarjeta::PonerTexto(Caja("SOCIO"), texto);
        Tecla(Qt::Key_Return);
    }

    // The script records every box shown and answers the expected ones in order.
    DialogosGuion guion;
    std::unique_ptr<FrmDatosTarjeta> f;
};

}  // namespace

TEST_F(CardDialog, CargaEncabezadoCajasYOrden) {
    Mostrar();
    EXPECT_EQ(f->windowTitle(), "Datos Tarjeta de Crédito");
    EXPECT_EQ(f->lblTarjeta->text(), "1105001 - TARJETAS A COBRAR");
    EXPECT_EQ(Texto("SOCIO"), "4509");
    EXPECT_EQ(Texto("CUPONNRO"), "123");
    EXPECT_EQ(Texto("CUOTAS"), "3");
    EXPECT_EQ(Texto("AUTORIZACION"), "A77");
    EXPECT_EQ(MaxLength(Caja("SOCIO")), 200);
    EXPECT_EQ(MaxLength(Caja("CUPONNRO")), 20);
    EXPECT_EQ(MaxLength(Caja("CUOTAS")), 0);
    EXPECT_EQ(Foco(), Caja("SOCIO"));
    // The five boxes are the control array, found by column whatever their index.
    EXPECT_EQ(f->txtFields[1], Caja("socio"));
    EXPECT_EQ(f->txtFields[3], Caja("OBSERVACIONES"));
    EXPECT_EQ(f->txtFields[0], Caja("CUPONNRO"));

    QStringList orden;
    // Seven Tab stops: the five boxes, named by their data field, then the two buttons, named by
    // object name.
    for (int i = 0; i < 7; ++i) {
        orden << (DataField(Foco()).isEmpty() ? Foco()->objectName() : DataField(Foco()));
        Tecla(Qt::Key_Tab);
    }
    EXPECT_EQ(orden, QStringList({"SOCIO", "OBSERVACIONES", "CUPONNRO", "CUOTAS", "AUTORIZACION", "CmdAceptar",
                                  "CmdCancelar"}));
}

// Leading blanks are skipped and the "%B" start is matched in either case. The number runs up to
// the first '&', and the holder up to the second '&' or the end. For example, "%B45&GOMEZ&" gives
// "45" and "GOMEZ", and the focus skips the remarks to go to the coupon.
TEST_F(CardDialog, PasadaDeTarjeta) {
    struct Caso { const char* texto; const char* socio; const char* observaciones; bool alCupon; };
    const Caso casos[] = {
        {"%B4509790112345678&PEREZ/JUAN&2512101", "4509790112345678", "PEREZ/JUAN", true},
        {"  %b4509790112345678&PEREZ/JUAN&2512101", "4509790112345678", "PEREZ/JUAN", true},
        {"%B45&GOMEZ&", "45", "GOMEZ", true},
        // no second separator: the holder is the rest of the text
        {"%B4509790112345678&PEREZ/JUAN", "4509790112345678", "PEREZ/JUAN", true},
        // a separator at position 1 or 2 after the start, or none: nothing changes
        {"%B4&PEREZ&1", "%B4&PEREZ&1", "previas", false},
        {"%B&PEREZ&1", "%B&PEREZ&1", "previas", false},
        {"%B4509790112345678", "%B4509790112345678", "previas", false},
    };
    Mostrar();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // The remarks are reset each pass so that a swipe which leaves them untouched can be told
        // apart from one that writes them.
        FrmDatosTarjeta::PonerTexto(Caja("OBSERVACIONES"), "previas");
        Pasar(QString::fromLatin1(c.texto));
        EXPECT_EQ(Texto("SOCIO"), QString::fromLatin1(c.socio));
        EXPECT_EQ(Texto("OBSERVACIONES"), QString::fromLatin1(c.observaciones));
        EXPECT_EQ(Foco(), c.alCupon ? Caja("CUPONNRO") : Caja("SOCIO"));
    }
}

// A typed number longer than ten characters loses its blanks and hyphens and is then cut to ten.
// For example, "4509 7901-1234" (14) becomes "450979011234" and then "4509790112". At ten
// characters or fewer it stays as typed, and the focus goes on to the remarks.
TEST_F(CardDialog, NumeroTecleadoSeDepuraYCortaADiez) {
    struct Caso { const char* texto; const char* queda; };
    const Caso casos[] = {
        {"450979011234", "4509790112"},
        {"4509 7901-1234", "4509790112"},
        {"12-34 5678", "12-34 5678"},  // ten characters: stays as typed
        {" 4509 ", " 4509 "},
    };
    Mostrar();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Pasar(QString::fromLatin1(c.texto));
        EXPECT_EQ(Texto("SOCIO"), QString::fromLatin1(c.queda));
        EXPECT_EQ(Foco(), Caja("OBSERVACIONES"));
    }
}

TEST_F(CardDialog, TeclasQueAvanzanYRetroceden) {
    Mostrar();
    struct Caso { const char* desde; Qt::Key tecla; const char* hasta; };
    const Caso casos[] = {
        {"CUPONNRO", Qt::Key_Up, "OBSERVACIONES"}, {"CUOTAS", Qt::Key_Up, "CUPONNRO"},
        {"AUTORIZACION", Qt::Key_Up, "CUOTAS"},    {"CUPONNRO", Qt::Key_Down, "CUOTAS"},
        {"CUOTAS", Qt::Key_Return, "AUTORIZACION"}, {"SOCIO", Qt::Key_Down, "OBSERVACIONES"},
        // the arrows and Enter stay inside the remarks
        {"OBSERVACIONES", Qt::Key_Up, "OBSERVACIONES"}, {"OBSERVACIONES", Qt::Key_Down, "OBSERVACIONES"},
        {"OBSERVACIONES", Qt::Key_Return, "OBSERVACIONES"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.desde) + " " + std::to_string(c.tecla));
        Enfocar(c.desde);
        Tecla(c.tecla);
        EXPECT_EQ(Foco(), Caja(c.hasta));
    }
    // The loop's Enter presses in the remarks moved no focus and added no line.
    EXPECT_EQ(Texto("OBSERVACIONES"), "");  // Enter typed no line
    // Leaving a box paints it white with black text; the instalments take a number only.
    EXPECT_EQ(BackColor(Caja("CUOTAS")), vbWhite);
    EXPECT_EQ(ForeColor(Caja("CUOTAS")), vbBlack);
    Enfocar("CUOTAS");
    static_cast<QLineEdit*>(Caja("CUOTAS"))->clear();
    // The letter is refused and the digits go in.
    Tecla(Qt::Key_A, "a");
    Tecla(Qt::Key_1, "1");
    Tecla(Qt::Key_2, "2");
    EXPECT_EQ(Texto("CUOTAS"), "12");
}

// A blank instalment count brings the question. Yes keeps the dialog open so that it can be
// completed, but the members already hold the trimmed boxes. No closes it as accepted with the
// blank kept.
TEST_F(CardDialog, AceptarPreguntaPorLosObligatorios) {
    f->Cuotas = "";
    Mostrar();
    FrmDatosTarjeta::PonerTexto(Caja("CUPONNRO"), " 0042 ");

    guion.EsperaMsgBox(vbYes, kPregunta, "Confirmación");
    f->CmdAceptar->click();
    EXPECT_EQ(guion.Mostrados().back().botones, vbQuestion + vbYesNo);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->CuponNro, "0042");  // the members already hold the boxes
    EXPECT_EQ(f->Cuotas, "");

    guion.EsperaMsgBox(vbNo, kPregunta, "Confirmación");
    f->CmdAceptar->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), int(QDialog::Accepted));
    EXPECT_EQ(f->SocioNro, "4509");
    EXPECT_EQ(f->CuponNro, "0042");
    EXPECT_EQ(f->Cuotas, "");
    EXPECT_EQ(f->Autorizacion, "A77");
}

// The remarks are not among the required fields, so a blank one closes the dialog with no box
// shown.
TEST_F(CardDialog, SinObservacionesCierraSinPreguntar) {
    Mostrar();
    f->CmdAceptar->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->Observaciones, "");
    EXPECT_EQ(f->Cuotas, "3");
    EXPECT_TRUE(guion.Mostrados().empty());
}

// After Aceptar's Yes, Cancelar empties all five data members, while the account code and
// description are left as they were.
TEST_F(CardDialog, CancelarTrasAceptarSiVaciaLosDatos) {
    f->Autorizacion = "";
    Mostrar();
    guion.EsperaMsgBox(vbYes, kPregunta, "Confirmación");
    f->CmdAceptar->click();
    EXPECT_EQ(f->SocioNro, "4509");
    f->CmdCancelar->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), int(QDialog::Rejected));
    for (const QString* m : {&f->SocioNro, &f->CuponNro, &f->Cuotas, &f->Autorizacion, &f->Observaciones})
        EXPECT_EQ(*m, "");
    EXPECT_EQ(f->pCodigoCta, "1105001");
    EXPECT_EQ(f->pDescripcionCta, "TARJETAS A COBRAR");
}

// Esc in any box acts as Cancelar: the dialog closes rejected and the data members are emptied.
TEST_F(CardDialog, EscEsCancelar) {
    Mostrar();
    Enfocar("CUOTAS");
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), int(QDialog::Rejected));
    EXPECT_EQ(f->SocioNro, "");
    EXPECT_EQ(f->Cuotas, "");
}
