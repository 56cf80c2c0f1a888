// The header fields of the main form by keys and mouse: confirming keys, validation on leaving,
// the key filter, the right-button lookup and the code-search pop-up under a field.
#include "TecladoFdx.h"

#include "formkit/EventosFoco.h"
#include "codesearch/BusquedaCodigo.h"
#include "platform/Twips.h"
#include "platform/ColorVb.h"
#include "platform/Dialogos.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kTitulo = QStringLiteral("Aviso al operador...");
const QString kNoNumerico = QStringLiteral("Se requiere un valor numerico");

class Campos : public TecladoFdx {
protected:
    FrmFdx* f = nullptr;

    template <class Forma = FrmFdx>
    Forma& Cabecera() {
        Forma& forma = Mostrar<Forma>();
        f = &forma;
        // The header opened as the choice of a kind opens it, without proposing a type, and no
        // field left to validate.
        for (int i = 1; i <= 5; ++i) f->txtFields(i)->setEnabled(true);
        f->QuitaValidacion();
        return forma;
    }
    QLineEdit* Caja(const char* campo) const { return f->Campo(QString::fromLatin1(campo)); }
    void Entrar(const char* campo) {
        Clic(Caja(campo));
        ASSERT_EQ(QApplication::focusWidget(), Caja(campo));
    }
    void Poner(const char* campo, const QString& texto) {
        Entrar(campo);
        Caja(campo)->selectAll();
        Escribir(texto);
    }
    QLineEdit* Foco() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
};

// A form whose lookup only counts its calls.
class FrmFdxConsultas : public FrmFdx {
public:
    int consultas = 0;
    QLineEdit* campo = nullptr;
    void CmdConsultar() override {
        ++consultas;
        campo = TxtActual;
    }
};
}  // namespace

// Enter and Down validate and move on, Up validates and moves back; a refusal keeps the focus
// and the typed text. Entering a field selects its text and paints it cyan; leaving, white.
TEST_F(Campos, TeclasQueConfirman) {
    Cabecera();
    Poner("SUCURSAL", "1");
    EXPECT_EQ(BackColor(Caja("SUCURSAL")), 0xFFFF00);
    EXPECT_EQ(f->IndiceCampo, 2);
    EXPECT_EQ(f->TxtActual, Caja("SUCURSAL"));
    Enter();
    EXPECT_EQ(Caja("SUCURSAL")->text(), "0001");
    EXPECT_EQ(Foco(), Caja("NUMERO"));
    EXPECT_EQ(BackColor(Caja("SUCURSAL")), vbWhite);

    Escribir("6");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(Caja("NUMERO")->text(), "00000006");
    EXPECT_EQ(Foco(), Caja("SUCURSAL"));
    EXPECT_EQ(Caja("SUCURSAL")->selectedText(), "0001");
    Tecla(Qt::Key_Down);
    EXPECT_EQ(Foco(), Caja("NUMERO"));

    guion.EsperaMsgBox(vbOK, kNoNumerico, kTitulo);
    Caja("NUMERO")->selectAll();
    Escribir("AB");
    Enter();
    EXPECT_TRUE(f->HayError);
    EXPECT_EQ(Foco(), Caja("NUMERO"));
    EXPECT_EQ(Caja("NUMERO")->text(), "AB");

    // Keys that are not confirming keys are left to the box.
    Tecla(Qt::Key_Left);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Foco(), Caja("LETRA"));
}

// A refused date keeps its text: the Enter that confirmed it does not reach the date mask.
TEST_F(Campos, FechaRechazadaConservaElTexto) {
    Cabecera();
    Entrar("Fecha");
    Caja("Fecha")->clear();
    for (char c : QByteArray("31022001")) SoloPulsar(c);
    EXPECT_EQ(Caja("Fecha")->text(), "31/02/2001");
    guion.EsperaMsgBox(vbOK, "La Fecha Ingresada no es válida!!!", kTitulo);
    Enter();
    EXPECT_EQ(Foco(), Caja("Fecha"));
    EXPECT_EQ(Caja("Fecha")->text(), "31/02/2001");
}

// A text longer than a date, pasted or set by the program, stays whole: the rule refuses it
// instead of the box or the mask cutting it to the valid date it starts with.
TEST_F(Campos, FechaPegadaConTextoDeMasSeRechazaEntera) {
    Cabecera();
    Entrar("Fecha");
    Caja("Fecha")->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("15/03/2024'--"));
    QTest::sendKeyEvent(QTest::Press, Foco(), Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Caja("Fecha")->text(), "15/03/2024'--");
    SoloPulsar('x');  // a key the mask drops leaves the text as it is
    EXPECT_EQ(Caja("Fecha")->text(), "15/03/2024'--");
    guion.EsperaMsgBox(vbOK, "La Fecha Ingresada no es válida!!!", kTitulo);
    Enter();
    EXPECT_EQ(Foco(), Caja("Fecha"));
    EXPECT_EQ(Caja("Fecha")->text(), "15/03/2024'--");

    Caja("Fecha")->setText(QStringLiteral("15/03/2024 y algo"));
    EXPECT_EQ(Caja("Fecha")->text(), "15/03/2024 y algo");
    guion.EsperaMsgBox(vbOK, "La Fecha Ingresada no es válida!!!", kTitulo);
    Enter();
    EXPECT_EQ(Foco(), Caja("Fecha"));
    // Digits typed go into the mask as ever.
    Caja("Fecha")->clear();
    for (char c : QByteArray("16032024")) SoloPulsar(c);
    EXPECT_EQ(Caja("Fecha")->text(), "16/03/2024");
}

// The date field's filter: letters refused, digits around the fixed slashes.
TEST_F(Campos, MascaraDeFecha) {
    Cabecera();
    Entrar("Fecha");
    Caja("Fecha")->clear();
    SoloPulsar('a');
    EXPECT_EQ(Caja("Fecha")->text(), "  /  /    ");
    for (char c : QByteArray("0302")) SoloPulsar(c);
    SoloPulsar('x');
    for (char c : QByteArray("2001")) SoloPulsar(c);
    EXPECT_EQ(Caja("Fecha")->text(), "03/02/2001");
}

// Leaving by the mouse validates a field still to validate, once; a field confirmed by a key
// is not validated again; the panel's button validates nothing.
TEST_F(Campos, ValidarAlSalir) {
    Cabecera();
    Poner("SUCURSAL", "AB");
    guion.EsperaMsgBox(vbOK, kNoNumerico, kTitulo);
    Enter();
    ASSERT_EQ(Foco(), Caja("SUCURSAL"));
    Clic(Caja("DETALLE"));  // already refused by Enter: no second message
    EXPECT_EQ(Foco(), Caja("DETALLE"));

    Poner("NUMERO", "X");
    guion.EsperaMsgBox(vbOK, kNoNumerico, kTitulo);
    Clic(Caja("DETALLE"));  // validated once; the focus moves on all the same
    EXPECT_EQ(Foco(), Caja("DETALLE"));
    EXPECT_EQ(guion.Pendientes(), 0);

    Poner("NUMERO", "Y");
    Clic(f->cmdChange);
    EXPECT_EQ(Caja("NUMERO")->text(), "Y");
    EXPECT_EQ(BackColor(Caja("NUMERO")), vbWhite);
}

// The right button runs the field's lookup; the left only makes the field current.
TEST_F(Campos, BotonDerechoConsulta) {
    auto& forma = Cabecera<FrmFdxConsultas>();
    Clic(Caja("TC"), Qt::LeftButton);
    EXPECT_EQ(forma.consultas, 0);
    EXPECT_EQ(forma.TxtActual, Caja("TC"));
    forma.TxtActual = forma.txtEdit2;
    Clic(Caja("TC"), Qt::RightButton);
    EXPECT_EQ(forma.consultas, 1);
    EXPECT_EQ(forma.campo, Caja("TC"));
}

// A letter typed in the type field opens its pop-up; the type chosen there goes into the field,
// is validated and the focus moves on as after Enter.
TEST_F(Campos, TipoElegidoEnLaBusqueda) {
    Cabecera();
    Poner("TC", "I");
    BusquedaCodigo* p = f->BusquedaCodigo1;
    ASSERT_FALSE(p->isHidden());
    EXPECT_EQ(EventosFoco::ControlDe(QApplication::focusWidget()), p);
    EXPECT_EQ(p->Tabla, "VT_TA_Cpte");
    EXPECT_EQ(p->TextoIngresado, "I");
    EXPECT_EQ(p->gConnString, gDbPrincipal().gConnString);
    EXPECT_EQ(p->Usuario, "ADMIN");
    // Its search box over the field, its list below; 3900 twips wide and ten fields high.
    EXPECT_EQ(p->geometry().topLeft(), Caja("TC")->mapTo(f, QPoint(0, 0)) - QPoint(0, PixelesDeTwips(20)));
    EXPECT_EQ(p->size(), QSize(PixelesDeTwips(3900), Caja("TC")->height() * 10));

    Escribir("C");
    EXPECT_EQ(p->TextoIngresado, "IC");
    Enter();
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(Caja("TC")->text(), "IC");
    EXPECT_EQ(f->LblDescTco->text(), "INGRESO DE CAJA");
    EXPECT_EQ(Caja("NUMERO")->text(), "00000006");
    EXPECT_EQ(Foco(), Caja("SUCURSAL"));
}

// A pop-up that loses the focus closes and leaves the field as it was.
TEST_F(Campos, BusquedaQuePierdeElFoco) {
    Cabecera();
    Poner("TC", "E");
    ASSERT_FALSE(f->BusquedaCodigo1->isHidden());
    Escribir("C");
    Clic(Caja("DETALLE"));
    EXPECT_TRUE(f->BusquedaCodigo1->isHidden());
    EXPECT_EQ(Caja("TC")->text(), "E");
    EXPECT_EQ(f->LblDescTco->text(), "...");

    Poner("TC", "X");
    ASSERT_FALSE(f->BusquedaCodigo1->isHidden());
    Tecla(Qt::Key_Escape);  // back to the field
    EXPECT_TRUE(f->BusquedaCodigo1->isHidden());
    EXPECT_EQ(Foco(), Caja("TC"));
    EXPECT_EQ(Caja("TC")->text(), "X");
}

// Keys that start no search, and fields whose Tag names no table, open nothing.
TEST_F(Campos, SinBusqueda) {
    Cabecera();
    Poner("DETALLE", "cobro");
    EXPECT_TRUE(f->BusquedaCodigo1->isHidden());
    Entrar("TC");
    Tecla(Qt::Key_Right);
    Tecla(Qt::Key_F12);
    EXPECT_TRUE(f->BusquedaCodigo1->isHidden());
}
