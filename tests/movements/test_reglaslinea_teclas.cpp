// The line rules met by keys on the shown main form: a refused cell keeps its editor, and the
// save by F2 refuses the same cell again and saves nothing; an account the cashier may charge
// saves the movement.
#include "TecladoFdx.h"

#include "platform/Dialogos.h"

#include <QLabel>

namespace {
using namespace ColGrilla;

class LineasPorTeclas : public TecladoFdx {
protected:
    // Signed in as another user of the demo, on the same cash box.
    void Ingresar(const QString& usuario, const QString& clave) {
        ReiniciarInstanciasDB();
        ReiniciarContextoUsuario();
        QString cs;
        VerificaConexion(false,
                         "@Server=sqlite;@DbName=" + QString::fromLatin1(BaseDemo::kPrincipal) + ";@Usuario=" +
                             usuario + ";@Password=" + clave + ";@Caja=2;",
                         cs, ado::adUseClient);
        ASSERT_EQ(gUsuarioActual, usuario);
    }
    // The bank debit typed by keys: the kind, the concept and Enter (on to the bank, the first
    // column of a bank line), then bank account, amount and counter account, each with Enter.
    // `mensaje`: the refusal the counter account meets.
    void TeclearDebitoBanco(const QString& imputacion, const QString& mensaje = QString()) {
        ClicNodo(*f, "Debito Banco [E]");
        Escribir("Debito");
        Enter();
        ASSERT_EQ(QApplication::focusWidget(), g);
        ASSERT_EQ(g->Col(), Banco);
        if (!mensaje.isEmpty()) guion.EsperaMsgBox(vbOK, mensaje, "Aviso al operador...");
        for (const QString& texto : {QStringLiteral("1102007"), QStringLiteral("100"), imputacion}) {
            Escribir(texto);
            Enter();
        }
    }
    static int Asientos() { return Contar("SELECT COUNT(*) FROM MV_ASIENTOS"); }
    QStringList Linea(long fila) const {
        return {g->TextMatrix(fila, Banco), g->TextMatrix(fila, Importe), g->TextMatrix(fila, Imputacion)};
    }
    QPoint Celda() const { return QPoint(int(g->Row()), int(g->Col())); }
    bool Editando() const { return !f->txtEdit2->isHidden(); }

    FrmFdx* f = nullptr;
    FlexGrid* g = nullptr;
    const QString reservada = QStringLiteral("La Cuenta: 5101005 reservada.");
};
}  // namespace

// A bank debit typed by a cashier whose group may not charge 5101005: the imputation cell is
// refused and its editor stays open with the text, on its cell, the total as it was. Left by a
// mouse click, the cell keeps the text, and F2 refuses it again: nothing is saved and the line
// stays on screen.
TEST_F(LineasPorTeclas, CuentaReservadaRechazadaAlTeclearYAlGrabar) {
    Ingresar("CAJERO", "cajero");
    f = &Mostrar();
    g = f->MSFlexGrid2;
    const int antes = Asientos();
    TeclearDebitoBanco("5101005", reservada);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(guion.Mostrados().back().botones, vbCritical | vbOKOnly);
    EXPECT_TRUE(Editando());
    EXPECT_EQ(QApplication::focusWidget(), f->txtEdit2);
    EXPECT_EQ(f->txtEdit2->text(), "5101005");
    EXPECT_EQ(Celda(), QPoint(1, Imputacion));
    EXPECT_EQ(g->TextMatrix(1, Imputacion), "");
    EXPECT_EQ(f->lblTotal->text(), "100.00");

    ClicCelda(*g, 1, Importe);
    EXPECT_FALSE(Editando());
    EXPECT_EQ(Linea(1), QStringList({"1102007", "100", "5101005"}));
    guion.EsperaMsgBox(vbOK, reservada, "Aviso al operador...");
    Grabar();
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(Asientos(), antes);
    EXPECT_EQ(Linea(1), QStringList({"1102007", "100", "5101005"}));
    EXPECT_TRUE(f->MSFlexGrid2->isEnabled());
    EXPECT_FALSE(f->Grabando);
}

// The same movement charged to an account of the cashier's group saves its two lines.
TEST_F(LineasPorTeclas, CuentaDelGrupoSeGraba) {
    Ingresar("CAJERO", "cajero");
    f = &Mostrar();
    g = f->MSFlexGrid2;
    const int antes = Asientos();
    TeclearDebitoBanco("4101001");
    const QString clave = f->Campo("TC")->text() + "|" + f->Campo("SUCURSAL")->text() + "|" +
                          f->Campo("NUMERO")->text() + "|" + f->Campo("LETRA")->text();
    EXPECT_EQ(g->TextMatrix(1, DescBanco), "BANCO NACION CTA CTE");
    EXPECT_EQ(g->TextMatrix(1, DescImputacion), "VENTAS");
    Grabar();
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_EQ(Asientos(), antes + 2);
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset(
        "SELECT Cuenta, [DEBE-HABER], Importe, USUARIO_LOGEADO FROM MV_ASIENTOS WHERE TC + '|' + Sucursal + '|' + "
        "Numero + '|' + Letra = '" + clave + "' ORDER BY Secuencia");
    QStringList filas;
    for (; !rs->Eof(); rs->MoveNext())
        filas << QStringList({rs->Valor(0).toString(), rs->Valor(1).toString(), rs->Valor(2).toString(),
                              rs->Valor(3).toString()})
                     .join('|');
    EXPECT_EQ(filas, QStringList({"1102007|D|100|CAJERO", "4101001|H|100|CAJERO"}));
    EXPECT_EQ(g->TextMatrix(1, Importe), "");  // the form is ready for the next movement
}
