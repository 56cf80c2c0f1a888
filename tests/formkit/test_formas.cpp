// The small forms and the helpers around the theme: splash text, icon and bar style, the two
// unopened forms.
#include "Ambiente.h"
#include "formkit/Controles.h"
#include "formkit/Estilo.h"
#include "formkit/FrmMvVentas.h"
#include "formkit/frmPlanillaDatos.h"
#include "platform/ColorVb.h"
#include "startup/ContextoUsuario.h"
#include "support/ColaTeclado.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
// A toolbar that declares the bar style.
class BarraConEstilo : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double StyleBar MEMBER estilo)
public:
    using QWidget::QWidget;
    double estilo = 0;
};
}  // namespace

TEST(Formas, PlanillaDeDatosConTema) {
    AmbienteTema amb;
    amb.Poner(QStringLiteral("Styles"), QStringLiteral("2"));
    frmPlanillaDatos f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Planilla de Datos"));
    EXPECT_EQ(f.size(), QSize(704, 409));
    EXPECT_EQ(ColorControl(&f, QPalette::Window), RGB(242, 241, 225));
    ASSERT_NE(f.VlDbGridUDB1, nullptr);
    EXPECT_EQ(f.VlDbGridUDB1->geometry(), QRect(0, 0, 705, 409));
    f.resize(300, 200);  // the grid that would follow the form is never made
    EXPECT_EQ(f.VlDbGridUDB1->size(), QSize(705, 409));
}

TEST(Formas, MovimientoDeVentasSinTema) {
    FrmMvVentas f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(f.size(), QSize(397, 202));
    EXPECT_EQ(DataField(f.txtfields[0]), QStringLiteral("sucursal"));
    EXPECT_EQ(DataField(f.txtfields[1]), QStringLiteral("letra"));
    EXPECT_EQ(DataField(f.txtfields[2]), QStringLiteral("numero"));
    EXPECT_EQ(IndiceControl(f.txtfields[2]), 2);
    EXPECT_FALSE(f.palette().isBrushSet(QPalette::Active, QPalette::Window));
    f.AgregoRegargo(QStringLiteral("10"));
    f.AnulacionCompleta("FAC", "0001", "00000001", "A");
    f.ObtieneBorrador();
}

TEST(Formas, EstadoDeInicioEnLaPresentacion) {
    QWidget splash;
    splash.setObjectName(QStringLiteral("frmSplash"));
    auto* version = new QLabel(&splash);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->hide();
    MuestraEstadoInicio(QStringLiteral("  Conectando  "), true);
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("LARVENTO - Conectando"));
    EXPECT_EQ(version->text(), QStringLiteral("Conectando"));
    EXPECT_FALSE(version->isHidden());
    MuestraEstadoInicio(QStringLiteral("   "), false);
    EXPECT_EQ(version->text(), QStringLiteral("..."));
}

// A form styled while it loads shows its status and lets the screen repaint, but the keys typed
// ahead wait: a save key typed for the form about to show must not run in the window behind it
// in the middle of the check that opens the form.
TEST(Formas, ElEstadoDeInicioNoAtiendeLasTeclasAdelantadas) {
    QWidget ventana;
    auto* caja = new QLineEdit(&ventana);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    caja->setFocus();
    Encolar("5", ventana.windowHandle());
    MuestraEstadoInicio(QStringLiteral("Aplicando estilo liviano..."), true);
    EXPECT_EQ(caja->text(), "");
    AtenderCola();
    EXPECT_EQ(caja->text(), "5");
}

TEST(Formas, IconoYEstiloDeBarras) {
    const double antes = gEstiloBarras;
    gEstiloBarras = 3;
    QWidget forma;
    forma.setObjectName(QStringLiteral("FrmConfirmaCCosto"));
    auto* conEstilo = new BarraConEstilo(&forma);
    conEstilo->setObjectName(QStringLiteral("UtilQuim1"));
    auto* sinEstilo = new QWidget(&forma);
    sinEstilo->setObjectName(QStringLiteral("TBarRep1"));
    AsignaIconoYBarras(forma);
    EXPECT_DOUBLE_EQ(conEstilo->estilo, 3.0);
    EXPECT_FALSE(sinEstilo->property("StyleBar").isValid());
    gEstiloBarras = antes;
}

TEST(Formas, ColorOscuroDeUnColorDelSistema) {
    // The system's button face is light: white text on it turns black.
    EXPECT_EQ(EsColorOscuro(vbButtonFace), EsColorOscuro(ColorAVb(ColorDesdeVb(vbButtonFace))));
    AmbienteTema amb;
    QWidget forma;
    auto* l = new QLabel(&forma);
    l->setObjectName(QStringLiteral("lblAviso"));
    SetForeColor(l, vbWhite);
    SetBackStyle(l, 1);
    AplicaEstilo(forma, true, 4);
    EXPECT_EQ(ForeColor(l), vbBlack);
}

#include "test_formas.moc"
