// The cost-centre road by keys on the shown main form: a cash income charged to an account whose
// split must be confirmed opens the distribution dialog, whose split is changed through its boxes
// and accepted with F2; F2 on the main form saves the entry with its cost-centre rows. Bad input
// in the dialog loses nothing.
#include "TecladoFdx.h"

#include "costcentres/forms/FrmConfirmaCCosto.h"
#include "platform/Dialogos.h"

#include <QLabel>

namespace {
using namespace ColGrilla;

class CCostoPorTeclas : public TecladoFdx {
protected:
    // The dialog shown as the program shows it: its window active, the keys of `accion` typed
    // into it; then the main form active again, as when a modal dialog closes.
    void EnElDialogo(std::function<void(FrmConfirmaCCosto&)> accion) {
        guion.EsperaForma("FrmConfirmaCCosto", [this, accion](QDialog& d) {
            auto& dialogo = static_cast<FrmConfirmaCCosto&>(d);
            d.show();
            QApplication::setActiveWindow(&d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            QApplication::processEvents();
            vista = true;
            accion(dialogo);
            d.hide();
            QApplication::setActiveWindow(forma.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(forma.get()));
            QApplication::processEvents();
            return d.result();
        });
    }
    // A cost centre, then its percentage, through the boxes above the grid.
    static void PorLasCajas(FrmConfirmaCCosto& d, const QString& centro, const QString& porcentaje) {
        Clic(d.txtCCosto);
        Escribir(centro);
        Enter();
        ASSERT_EQ(QApplication::focusWidget(), d.txtPorcentaje);
        Escribir(porcentaje);
        Enter();
        ASSERT_EQ(QApplication::focusWidget(), d.txtImporte);
        Enter();
    }
    // A key that closes the dialog: released where it was pressed.
    static void Cerrar(Qt::Key k) {
        QWidget* w = Foco();
        QTest::keyPress(w, k);
        QApplication::processEvents();
        QTest::keyRelease(w, k);
        QApplication::processEvents();
    }
    static QStringList Filas(const QString& sql, int columnas) {
        QStringList r;
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList v;
            for (int i = 0; i < columnas; ++i) v << rs->Valor(i).toString();
            r << v.join('|');
        }
        return r;
    }

    bool vista = false;
};
}  // namespace

// "Debito Caja [E]" of 100 charged to 5101009, whose distribution table asks for confirmation:
// the dialog offers VENTAS and LOGISTICA in halves, the split is changed to 70/30 through the
// boxes and accepted with F2, and F2 on the main form saves the entry with its two cost-centre
// rows, tied to the entry's imputation line.
TEST_F(CCostoPorTeclas, RepartoCambiadoPorLasCajasYGrabado) {
    FrmFdx* f = &Mostrar();
    QStringList grilla;
    EnElDialogo([&](FrmConfirmaCCosto& d) {
        EXPECT_EQ(d.lblCuenta->text(), "5101009 GASTOS DISTRIBUIDOS A CONFIRMAR");
        EXPECT_EQ(d.lblImporte->text(), "100");
        PorLasCajas(d, "2", "70");
        PorLasCajas(d, "LOGISTICA", "30");
        for (long r = 1; r < d.FgCCosto->Rows(); ++r) {
            QStringList celdas;
            for (long c = 0; c < d.FgCCosto->Cols(); ++c) celdas << d.FgCCosto->TextMatrix(r, c);
            grilla << celdas.join('|');
        }
        EXPECT_EQ(d.lblRestoImporte->text(), "100.00");
        Cerrar(Qt::Key_F2);
        EXPECT_TRUE(d.isHidden());
        EXPECT_FALSE(d.gCancelar);
    });
    TeclearMovimiento(*f, "Debito Caja [E]", "Gastos del dia", {{"CAJA", "100", "5101009"}});
    ASSERT_TRUE(vista);
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(grilla, QStringList({"1|12|LOGISTICA|30.00|30.00", "2|2|VENTAS|70.00|70.00"}));
    FlexGrid* g = f->MSFlexGrid2;
    EXPECT_EQ(g->TextMatrix(1, Imputacion), "5101009");
    EXPECT_EQ(int(g->TextMatrix(1, ScriptCC2).count("INSERT INTO MV_ASIENTOSCCOSTO")), 2);
    EXPECT_EQ(QApplication::focusWidget(), g);
    const QString clave = "TC = '" + f->Campo("TC")->text() + "' AND Sucursal = '" + f->Campo("SUCURSAL")->text() +
                          "' AND Numero = '" + f->Campo("NUMERO")->text() + "' AND Letra = '" +
                          f->Campo("LETRA")->text() + "'";

    Grabar();
    EXPECT_EQ(guion.Mostrados().size(), 1u);  // the dialog alone
    const QStringList asientos =
        Filas("SELECT Periodo, Tipo_Reg, [NUMERO ASIENTO], Secuencia, Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS "
              "WHERE " + clave + " ORDER BY Secuencia",
              7);
    ASSERT_EQ(asientos.size(), 2) << asientos.join('\n').toStdString();
    const QStringList imputacion = asientos[1].split('|');
    EXPECT_EQ(imputacion[4], "5101009");
    EXPECT_EQ(imputacion[5], "H");
    EXPECT_EQ(imputacion[6], "100");
    const QString periodo = imputacion[0], tipoReg = imputacion[1], numero = imputacion[2];
    // The statements carry the centre as the grid shows it; the sequence is the grid line's.
    const QStringList centros =
        Filas("SELECT PERIODO, Tipo_Reg, [NUMERO ASIENTO], SECUENCIA, CUENTA, [DEBE-HABER], LTRIM(RTRIM(CCosto)), "
              "Porcentaje, Importe FROM MV_ASIENTOSCCOSTO WHERE [NUMERO ASIENTO] = " + numero + " ORDER BY Importe DESC",
              9);
    const QString comun = periodo + "|" + tipoReg + "|" + numero + "|1|5101009|H|";
    EXPECT_EQ(centros, QStringList({comun + "2|70|70", comun + "12|30|30"}));
    // The split adds up to the line within 0.5.
    double suma = 0;
    for (const QString& c : centros) suma += c.section('|', 8, 8).toDouble();
    EXPECT_LT(std::abs(suma - 100), 0.5);
    // The form is ready for the next movement.
    EXPECT_EQ(g->TextMatrix(1, Importe), "");
}

// A percentage of 150 typed in the box is refused with its message, the box keeping its text and
// the focus; Esc then cancels the line's split: its column stays empty, and every other typed
// cell of the movement stays as typed. F2 asks for no split: the line is saved without one.
TEST_F(CCostoPorTeclas, EntradaErroneaYEscNoPierdenNada) {
    FrmFdx* f = &Mostrar();
    EnElDialogo([&](FrmConfirmaCCosto& d) {
        Clic(d.txtCCosto);
        Escribir("2");
        Enter();
        Escribir("150");
        guion.EsperaMsgBox(vbOK, "El porcentaje debe ser un valor entre 0 y 100!!!", "Aviso al operador...");
        Enter();
        EXPECT_EQ(guion.Mostrados().back().botones, vbOKOnly + vbCritical);
        EXPECT_EQ(QApplication::focusWidget(), d.txtPorcentaje);
        EXPECT_EQ(d.txtPorcentaje->text(), "150");
        EXPECT_EQ(d.FgCCosto->TextMatrix(1, ColPorcentaje), "50.00");
        Cerrar(Qt::Key_Escape);
        EXPECT_TRUE(d.isHidden());
        EXPECT_TRUE(d.gCancelar);
    });
    TeclearMovimiento(*f, "Debito Caja [E]", "Gastos del dia", {{"CAJA", "100", "5101009"}});
    ASSERT_TRUE(vista);
    EXPECT_EQ(guion.Pendientes(), 0);
    FlexGrid* g = f->MSFlexGrid2;
    EXPECT_EQ(g->TextMatrix(1, Cuenta), "CAJA");
    EXPECT_EQ(g->TextMatrix(1, Importe), "100");
    EXPECT_EQ(g->TextMatrix(1, Imputacion), "5101009");
    EXPECT_EQ(g->TextMatrix(1, ScriptCC2), "");
    EXPECT_EQ(f->Campo("DETALLE")->text(), "Gastos del dia");
    EXPECT_EQ(f->lblTotal->text(), "100.00");
    EXPECT_TRUE(g->isEnabled());

    const QString clave = "TC = '" + f->Campo("TC")->text() + "' AND Sucursal = '" + f->Campo("SUCURSAL")->text() +
                          "' AND Numero = '" + f->Campo("NUMERO")->text() + "' AND Letra = '" +
                          f->Campo("LETRA")->text() + "'";
    const size_t mostrados = guion.Mostrados().size();
    Grabar();
    EXPECT_EQ(guion.Mostrados().size(), mostrados);  // no dialog
    const QStringList asientos =
        Filas("SELECT [NUMERO ASIENTO], Cuenta FROM MV_ASIENTOS WHERE " + clave + " ORDER BY Secuencia", 2);
    ASSERT_EQ(asientos.size(), 2) << asientos.join('\n').toStdString();
    EXPECT_EQ(asientos[1].section('|', 1), "5101009");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MV_ASIENTOSCCOSTO WHERE [NUMERO ASIENTO] = " + asientos[1].section('|', 0, 0), 1),
              QStringList({"0"}));
}
