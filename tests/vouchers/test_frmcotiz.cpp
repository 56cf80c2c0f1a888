// The currency-and-rate dialog through its driver on the demo database: what it opens with,
// the keypad exchange, the keys, Aceptar's refusals, Cancelar and the driver's error box.
#include "vouchers/forms/FrmCotiz.h"

#include "DemoCotizaciones.h"
#include "formkit/Controles.h"
#include "formkit/UCTecladoNum.h"
#include "platform/ColorVb.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

class RateDialog : public DemoCotizaciones {
protected:
    void SetUp() override {
        DemoCotizaciones::SetUp();
        gColorFondo = RGB(255, 255, 0);
        gColorLetra = RGB(0, 0, 128);
    }

    // The driver's arguments.
    QString moneda = "2", cotizacion = "previa", cantidad = "10", importe = "5", fecha = "15/03/2024";

    void Pedir() { PideCotizacionMoneda(moneda, cotizacion, cantidad, importe, fecha); }

    // The dialog the script answers, shown and active so that the focus moves as for the user.
    void Espera(std::function<int(FrmCotiz&)> accion) {
        guion.EsperaForma("FrmCotiz", [accion](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            return accion(static_cast<FrmCotiz&>(d));
        });
    }
};

QWidget* Foco() { return QApplication::focusWidget(); }

// A key to the focused control; the focus moves Enter and the arrows send are let through.
void Tecla(Qt::Key k, const QString& texto = QString()) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
    QApplication::sendEvent(Foco(), &e);
    QApplication::processEvents();
}

// Replaces the focused box's text by typing.
void Escribe(const QString& texto) {
    if (auto* caja = qobject_cast<QLineEdit*>(Foco())) caja->selectAll();
    for (QChar c : texto) {
        const int d = c.digitValue();
        Tecla(d >= 0 ? Qt::Key(Qt::Key_0 + d) : Qt::Key_unknown, QString(c));
    }
}

void Teclado(FrmCotiz& f, const QString& teclas) {
    for (QChar c : teclas) f.UCTecladoNum1->CmbBoton[c == u'.' ? 10 : size_t(c.digitValue())]->click();
    QApplication::processEvents();
}

int Aceptar(FrmCotiz& f) {
    f.CmdOK->click();
    return f.result();
}

}  // namespace

TEST_F(RateDialog, AbreConLaCantidadEnfocadaYElImporteCalculado) {
    Espera([this](FrmCotiz& f) {
        EXPECT_EQ(f.windowTitle(), "Ingrese Moneda y Cotización");
        EXPECT_EQ(Foco(), f.TxtCantidad);
        EXPECT_EQ(f.DestinoTeclado, FrmCotiz::DestinoCantidad);
        EXPECT_EQ(BackColor(f.TxtCantidad), gColorFondo);
        EXPECT_EQ(ForeColor(f.TxtCantidad), gColorLetra);
        EXPECT_EQ(f.TxtCotiz->text(), "850.5");
        EXPECT_EQ(f.TxtImporte->text(), "8505.00");  // 10 x 850.5, not the 5 passed in
        EXPECT_FALSE(f.CmbMoneda->isEnabled());
        EXPECT_EQ(f.CmbMoneda->count(), 3);
        EXPECT_EQ(f.CmbMoneda->currentText(), "DOLARES");
        EXPECT_FALSE(f.Cancelar);
        EXPECT_EQ(Aceptar(f), int(QDialog::Accepted));
        EXPECT_EQ(f.Moneda, "2");
        EXPECT_EQ(f.Cotizacion.ToString(), "850.5");
        return f.result();
    });
    Pedir();
    EXPECT_EQ(moneda, "2");
    EXPECT_EQ(cotizacion, "850.5");
    EXPECT_EQ(cantidad, "10");
    EXPECT_EQ(importe, "8505.00");
    EXPECT_EQ(fecha, "15/03/2024");
}

// The amount passed in stays only when the rate's text equals the quantity's: the keypad then
// sees no change to report.
TEST_F(RateDialog, ImporteDadoQuedaSiCotizacionYCantidadSonElMismoTexto) {
    cantidad = "850.5";
    Espera([](FrmCotiz& f) {
        EXPECT_EQ(f.TxtImporte->text(), "5");
        return Aceptar(f);
    });
    Pedir();
    EXPECT_EQ(importe, "723350.25");  // Aceptar recomputes
}

TEST_F(RateDialog, TecleoYTecladoRecalculanEnElActo) {
    Espera([](FrmCotiz& f) {
        Escribe("3");
        EXPECT_EQ(f.TxtImporte->text(), "2551.50");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Foco(), f.CmdOK);  // the next stop after the quantity
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Foco(), f.TxtCotiz);
        EXPECT_EQ(f.DestinoTeclado, FrmCotiz::DestinoCotizacion);
        Escribe("900");
        EXPECT_EQ(f.TxtImporte->text(), "2700.00");
        EXPECT_EQ(f.UCTecladoNum1->TxtImporte->text(), "900");

        // The keypad writes into the box that had the focus last.
        Teclado(f, "12.5");
        EXPECT_EQ(f.TxtCotiz->text(), "12.5");
        EXPECT_EQ(f.TxtImporte->text(), "37.50");
        EXPECT_EQ(BackColor(f.TxtCotiz), vbWhite);  // the keypad took the focus
        EXPECT_EQ(ForeColor(f.TxtCotiz), vbBlack);

        // A keypad entry into the amount box is replaced by the amount at once.
        f.TxtImporte->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f.DestinoTeclado, FrmCotiz::DestinoImporte);
        Teclado(f, "777");
        EXPECT_EQ(f.TxtImporte->text(), "37.50");
        // One typed into it stays until the next recomputation, which Aceptar makes.
        f.TxtImporte->setFocus();
        Escribe("1");
        EXPECT_EQ(f.TxtImporte->text(), "1");
        return Aceptar(f);
    });
    Pedir();
    EXPECT_EQ(cantidad, "3");
    EXPECT_EQ(cotizacion, "12.5");
    EXPECT_EQ(importe, "37.50");
}

TEST_F(RateDialog, EnterArribaYAbajoAvanzan) {
    Espera([](FrmCotiz& f) {
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Up, Qt::Key_Down}) {
            SCOPED_TRACE(k);
            f.TxtCantidad->setFocus();
            QApplication::processEvents();
            Tecla(k);
            EXPECT_EQ(Foco(), f.CmdOK);
            f.TxtCotiz->setFocus();
            QApplication::processEvents();
            Tecla(k);
            EXPECT_EQ(Foco(), f.TxtImporte);  // the currency list is disabled
        }
        Tecla(Qt::Key_Escape);  // no cancel key
        EXPECT_TRUE(f.isVisible());
        f.CmdOK->setFocus();
        Tecla(Qt::Key_Return);  // Enter on a button presses it
        EXPECT_FALSE(f.isVisible());
        return f.result();
    });
    Pedir();
    EXPECT_EQ(importe, "8505.00");
}

TEST_F(RateDialog, CantidadVaciaSeAceptaConCeroFormateado) {
    cantidad = "";
    Espera([](FrmCotiz& f) {
        EXPECT_EQ(f.TxtImporte->text(), "0.00");
        return Aceptar(f);
    });
    Pedir();
    EXPECT_EQ(cantidad, "");
    EXPECT_EQ(importe, "0.00");
    EXPECT_EQ(cotizacion, "850.5");
}

TEST_F(RateDialog, MonedaCeroOVaciaNoEligeNada) {
    for (const char* dada : {"0", ""}) {
        SCOPED_TRACE(dada);
        moneda = dada;
        Espera([](FrmCotiz& f) {
            EXPECT_EQ(f.CmbMoneda->currentIndex(), -1);
            EXPECT_EQ(f.TxtCotiz->text(), "1");  // "0" is no rate column; "" is 1 without a query
            EXPECT_EQ(Aceptar(f), int(QDialog::Accepted));
            EXPECT_EQ(f.Moneda, "0");
            return f.result();
        });
        Pedir();
        EXPECT_EQ(moneda, "0");
        EXPECT_EQ(cotizacion, "1");
        EXPECT_EQ(importe, "10.00");
    }
}

// Setting the list to a position it does not have fails, in steps 3 and 5 of the driver.
TEST_F(RateDialog, MonedaFueraDeLaListaTraeElErrorDelConductor) {
    moneda = "7";
    guion.EsperaMsgBoxCon(vbIgnore, "(380) Valor de propiedad no válido").EsperaMsgBoxCon(vbIgnore, "(380)");
    Espera([](FrmCotiz& f) {
        EXPECT_EQ(f.CmbMoneda->currentIndex(), 0);  // as the load left it
        return Aceptar(f);
    });
    Pedir();
    EXPECT_EQ(importe, "10.00");  // "7" is no rate column on the exact row: rate 1
    ASSERT_GE(guion.Mostrados().size(), 2u);
    EXPECT_TRUE(guion.Mostrados()[0].titulo.contains(" - PideDatosTarjetaCredito Aviso al operador!!!"))
        << guion.Mostrados()[0].titulo.toStdString();
    EXPECT_EQ(moneda, "1");

    // Abort leaves the driver at once: nothing is shown and nothing handed back.
    moneda = "7";
    cotizacion = "previa";
    importe = "5";
    guion.EsperaMsgBoxCon(vbAbort, "(380)");
    Pedir();
    EXPECT_EQ(moneda, "7");
    EXPECT_EQ(cotizacion, "previa");
    EXPECT_EQ(importe, "5");
}

// The failing date conversion brings the error box; going on, the lookup takes today's date
// and writes it back.
TEST_F(RateDialog, FechaEnBlancoEsHoyTrasElError) {
    fecha = "";
    guion.EsperaMsgBoxCon(vbIgnore, "(13)");
    Espera([](FrmCotiz& f) {
        EXPECT_FALSE(f.FechaAsiento.isValid());
        EXPECT_EQ(f.TxtCotiz->text(), "850.5");
        return Aceptar(f);
    });
    Pedir();
    EXPECT_EQ(fecha, "16/03/2024");
}

TEST_F(RateDialog, CotizacionInvalidaNoCierraYCancelarDevuelveLoDado) {
    Espera([this](FrmCotiz& f) {
        f.TxtCotiz->setFocus();
        QApplication::processEvents();
        for (const char* rate : {"abc", "0", " 0,0 "}) {
            SCOPED_TRACE(rate);
            Escribe(rate);
            guion.EsperaMsgBox(vbOK,
                               QString(rate) == "abc" ? "El campo cotización debe ser numérico"
                                                      : "La cotización no puede ser un Cero (0)",
                               "Aviso al operador");
            f.CmdOK->click();
            EXPECT_EQ(guion.Mostrados().back().botones, vbCritical + vbOKOnly);
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.TxtCotiz->text(), rate);
        }
        Escribe("12");
        f.TxtCantidad->setFocus();
        Escribe("4");
        f.CmdCancelar->click();
        EXPECT_TRUE(f.Cancelar);
        EXPECT_FALSE(f.isVisible());
        return f.result();
    });
    Pedir();
    EXPECT_EQ(moneda, "2");
    EXPECT_EQ(cotizacion, "previa");
    EXPECT_EQ(cantidad, "10");
    EXPECT_EQ(importe, "5");
}

// A product beyond the fixed-point range leaves the amount box empty, and Aceptar refuses it.
TEST_F(RateDialog, ImporteFueraDeRangoNoSeCortaNiSeAcepta) {
    cantidad = "922337203685477";
    Espera([this](FrmCotiz& f) {
        EXPECT_EQ(f.TxtImporte->text(), "");
        EXPECT_FALSE(f.ImporteValido());
        guion.EsperaMsgBox(vbOK, "El importe excede el máximo que se puede registrar", "Aviso al operador");
        f.CmdOK->click();
        EXPECT_TRUE(f.isVisible());
        Escribe("1000000");
        EXPECT_EQ(f.TxtImporte->text(), "850500000.00");
        EXPECT_TRUE(f.ImporteValido());
        Escribe("99999999999999999999");
        EXPECT_EQ(f.TxtImporte->text(), "");
        f.CmdCancelar->click();
        return f.result();
    });
    Pedir();
    EXPECT_EQ(cantidad, "922337203685477");
    EXPECT_EQ(importe, "5");
}

TEST_F(RateDialog, CadaLlamadaEmpiezaDeUnDialogoNuevo) {
    QPointer<FrmCotiz> primera;
    Espera([&](FrmCotiz& f) {
        primera = &f;
        f.TxtCotiz->setFocus();
        Escribe("abc");
        f.CmdCancelar->click();
        return f.result();
    });
    Pedir();
    EXPECT_TRUE(primera.isNull());  // released when the call ended
    cantidad = "2";
    Espera([](FrmCotiz& f) {
        EXPECT_FALSE(f.Cancelar);
        EXPECT_EQ(f.TxtCotiz->text(), "850.5");
        EXPECT_EQ(f.DestinoTeclado, FrmCotiz::DestinoCantidad);
        return Aceptar(f);
    });
    Pedir();
    EXPECT_EQ(importe, "1701.00");
}
