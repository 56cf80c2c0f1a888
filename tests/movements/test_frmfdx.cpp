// The main form on a copy of the demo database: load, edit states, keys, close, print toggle,
// activation, scan and the configuration routines.
#include "FormaFdx.h"
#include "platform/Fuentes.h"
#include "movements/FrmFdx.h"

#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "lookup/Lib_ClsCons3.h"
#include "codesearch/BusquedaCodigo.h"
#include "platform/FlexGrid.h"
#include "platform/Ini.h"
#include "platform/Reloj.h"
#include "platform/Salida.h"
#include "platform/Teclas.h"
#include "platform/Texto1252.h"
#include "startup/BarraEstado.h"
#include "startup/ContextoUsuario.h"
#include "startup/IniEstacion.h"
#include "startup/Inicio.h"
#include "startup/Lanzador.h"
#include "startup/Utilidades.h"
#include "startup/frmAcceso.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "toolbar/UtilQuim.h"
#include "formkit/UltimosValores.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

TEST_F(FormaFdx, VentanaYControles) {
    FrmFdx f;
    EXPECT_EQ(f.windowTitle(), "Movimientos de Fondero");
    EXPECT_EQ(f.size(), QSize(772, 528));  // 11580 x 7920 twips: the design's 7665 and the toolbar's captions
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(f.cmdChange->text(), "&Cambiar");
    EXPECT_EQ(f.cmdChange->toolTip(), "Permite cambiar la unidad de negocio y la caja actual");
    EXPECT_EQ(f.ChkConsulta->toolTip(), "Permite seleccionar varios cheques en la misma consulta");
    EXPECT_EQ(f.BotonImprimir->text(), "Imprimir");
    EXPECT_TRUE(f.FrmChange->isHidden());
    EXPECT_FALSE(f.UtilQuim1->ItemVisible("PLANILLA"));
    EXPECT_TRUE(f.UtilQuim1->ItemEnabled("PLANILLA"));
    for (const char* k : {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"})
        EXPECT_TRUE(f.UtilQuim1->ItemVisible(k)) << k;
    for (const char* k : {"CAJA", "CAMBIAR", "CHANGE", "CAUS"}) EXPECT_FALSE(f.UtilQuim1->ItemEnabled(k)) << k;

    // Tab order from FECHA to the pop-ups; the cell editor has no tab stop.
    QList<QWidget*> orden = {f.txtFields(0), f.TreeView1, f.Toolbar1->focusProxy()};
    for (int i = 1; i <= 5; ++i) orden << f.txtFields(i);
    orden << f.MSFlexGrid2 << f.ChkConsulta;
    auto siguiente = [](QWidget* w) {
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    for (int i = 1; i < orden.size(); ++i)
        EXPECT_EQ(siguiente(orden[i - 1]), orden[i]) << orden[i - 1]->objectName().toStdString();
    EXPECT_FALSE(f.txtEdit2->focusPolicy() & Qt::TabFocus);
}

// Load: status bar, tree, reset, restored values, then the server date over the reset's
// computer date, and the print toggle from the INI file.
TEST_F(FormaFdx, TitulosDeLaBarraEnterosConYSinIconos) {
    // Without the suite's font its stand-in draws the captions, with widths close to it.
    const QString familia = QFontInfo(QFont(QStringLiteral("Segoe UI"))).family();
    EXPECT_TRUE(familia == "Segoe UI" || familia == FuenteSustituta()) << familia.toStdString();
    FrmFdx& f = Cargar();
    UtilQuim& b = *f.UtilQuim1;
    auto comprobar = [&](const char* caso) {
        SCOPED_TRACE(caso);
        int vistos = 0;
        for (int i = 0; i < b.ItemCount(); ++i) {
            if (!b.ItemMostrado(i)) continue;
            ++vistos;
            SCOPED_TRACE(b.Item(i).Key.toStdString());
            QString texto = b.TextoItem(i);
            texto.replace(QChar(0xA0), u' ');
            EXPECT_EQ(texto, b.Item(i).Caption.trimmed());
            EXPECT_TRUE(b.TextoMostrado(i));
            // The caption lies inside the toolbar, under the icon or over the item.
            EXPECT_LE(b.GeometriaTexto(i).bottom(), b.height() * 15.0);
        }
        EXPECT_EQ(vistos, 7);
    };
    comprobar("sin iconos");
    const QString carpeta = programa.Archivo("iconos");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QImage icono(42, 42, QImage::Format_ARGB32);
    icono.fill(Qt::white);
    for (int i = 0; i < b.ItemCount(); ++i) ASSERT_TRUE(icono.save(carpeta + "/" + b.Item(i).Key.toUpper() + ".png"));
    b.LoadIconsFromFolder(carpeta);
    ASSERT_TRUE(b.Item(b.FindItem("CONSULTAR")).HasIconFile);
    comprobar("con iconos");
}

TEST_F(FormaFdx, CargaEnOrden) {
    {
        FrmFdx anterior;
        anterior.Form_Load();
        anterior.ChkConsulta->setChecked(true);
        anterior.txtFields(0)->setText("31/12/1999");
        GuardaUltimosValoresDB(anterior);
    }
    WritePrivateProfileString(SeccionImpresion(), "ImpresionFDX", "1", "rt500mx.ini");

    FrmFdx& f = Cargar();
    EXPECT_EQ(f.sbStatusBar->Panel("USUARIO")->Text(), "Uid: ADMIN");
    EXPECT_EQ(f.sbStatusBar->Panel("SERVER")->Text(), "Srv: " + gDbPrincipal().gServidor);
    EXPECT_EQ(gConsultas().gConnString, gDbPrincipal().gConnString);  // lookup engine handed by start-up

    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* raiz = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(raiz->text(0), "Opciones");
    EXPECT_EQ(raiz->data(0, Qt::UserRole).toString(), "D");
    EXPECT_TRUE(raiz->isExpanded());
    EXPECT_EQ(f.TreeView1->editTriggers(), QAbstractItemView::NoEditTriggers);  // texts cannot be edited
    EXPECT_FALSE(raiz->child(0)->flags() & Qt::ItemIsEditable);
    const QStringList textos = {"Debito Caja [E]", "Credito Caja [S]", "Deposito de Cheques",
                                "Debito Banco [E]", "Credito Banco [S]", "Emisión de Cheques"};
    ASSERT_EQ(raiz->childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(raiz->child(i)->text(0), textos[i]);
        EXPECT_EQ(raiz->child(i)->data(0, Qt::UserRole).toString(), "D" + QString::number(i));
    }

    EXPECT_EQ(f.TablaActiva, "MV_ASIENTOS");
    ASSERT_TRUE(f.RsActivo);
    EXPECT_EQ(f.RsActivo->State(), ado::adStateOpen);
    EXPECT_TRUE(f.ChkConsulta->isChecked());  // restored
    const QString fechaServidor = Variant(FechaServidor().date()).toString();
    EXPECT_NE(fechaServidor, "03/02/2001");
    EXPECT_EQ(f.txtFields(0)->text(), fechaServidor);
    EXPECT_TRUE(f.BotonImprimir->isChecked());
    EXPECT_EQ(f.lblTotal->text(), "0.00");
    EXPECT_EQ(f.MSFlexGrid2->Rows(), 2);
    EXPECT_EQ(f.MSFlexGrid2->Cols(), 17);
    EXPECT_EQ(f.LblCaja->text(), "Caja 2");
    EXPECT_EQ(f.StatusBar1->Panel(1)->Text(), "Usuario: ADMIN");
    EXPECT_EQ(f.StatusBar1->Panel(3)->Text(), "Caja: 2 CAJA NORTE");
    EXPECT_EQ(f.StatusBar1->Panel(4)->Text(), "V.0.0.0");
    // The first activation, when the window shows, sets the user's business unit.
    EXPECT_EQ(f.StatusBar1->Panel(2)->Text(), "U.Negocio:  ");
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.StatusBar1->Panel(2)->Text(), "U.Negocio: 1 CASA CENTRAL");
    // Header state, fields 1 to 5 closed until a kind is chosen.
    EXPECT_TRUE(f.txtFields(0)->isEnabled());
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(f.txtFields(i)->isEnabled()) << i;
    EXPECT_FALSE(f.MSFlexGrid2->isEnabled());
    EXPECT_FALSE(f.Toolbar1->isEnabled());
}

TEST_F(FormaFdx, SinValorEnElIniElImprimirQuedaApagado) {
    FrmFdx& f = Cargar();
    EXPECT_FALSE(f.BotonImprimir->isChecked());
    EXPECT_EQ(f.ValorImprimir(), 0);
}

// A reset writes the computer's date, not the server's.
TEST_F(FormaFdx, InicializaVuelveALaCabecera) {
    FrmFdx& f = Cargar();
    f.DetalleOn(true);
    f.MSFlexGrid2->SetTextMatrix(1, 7, "100");
    f.lblTotal->setText("100.00");
    f.EsNuevo = true;
    f.Inicializa();
    EXPECT_EQ(f.txtFields(0)->text(), "03/02/2001");
    EXPECT_EQ(f.lblTotal->text(), "0.00");
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, 7), "");
    EXPECT_FALSE(f.EsNuevo);
    EXPECT_TRUE(f.UtilQuim1->ItemEnabled("NUEVO"));
    EXPECT_FALSE(f.UtilQuim1->ItemEnabled("GRABAR"));
}

// Exactly the items of the table switch; fields 1 to 5 and CONSULTAR keep theirs.
TEST_F(FormaFdx, EstadosCabeceraYDetalle) {
    FrmFdx& f = Cargar();
    struct Item {
        const char* nombre;
        std::function<bool()> habilitado;
        bool enCabecera, enDetalle;
    };
    auto barra = [&f](const char* k) { return [&f, k] { return f.UtilQuim1->ItemEnabled(k); }; };
    // The control's own Enabled, whatever its container's.
    auto propio = [](QWidget* w) { return [w] { return !w->testAttribute(Qt::WA_ForceDisabled); }; };
    const Item items[] = {
        {"FECHA", propio(f.txtFields(0)), true, false},
        {"grilla", propio(f.MSFlexGrid2), false, true},
        {"arbol", propio(f.TreeView1), true, false},
        {"NUEVO", barra("NUEVO"), true, false},
        {"BORRAR", barra("BORRAR"), false, true},
        {"GRABAR", barra("GRABAR"), false, true},
        {"CANCELAR", barra("CANCELAR"), false, true},
        {"CERRAR", barra("CERRAR"), true, false},
        {"Imprimir", propio(f.Toolbar1), false, true},
        {"REPORTE", barra("REPORTE"), true, true},
        {"CONSULTAR", barra("CONSULTAR"), true, true},
        {"TC", propio(f.txtFields(1)), true, true},
        {"DETALLE", propio(f.txtFields(5)), true, true},
    };
    for (int i = 1; i <= 5; ++i) f.txtFields(i)->setEnabled(true);
    for (bool detalle : {true, false, true}) {
        f.DetalleOn(detalle);
        for (const Item& it : items)
            EXPECT_EQ(it.habilitado(), detalle ? it.enDetalle : it.enCabecera)
                << it.nombre << (detalle ? " en detalle" : " en cabecera");
    }
}

// Fields 0 to 4 stop validating on leave; DETALLE keeps its setting.
TEST_F(FormaFdx, QuitaValidacion) {
    FrmFdx f;
    f.txtFields(5)->setProperty("CausesValidation", true);
    f.QuitaValidacion();
    for (int i = 0; i <= 4; ++i) EXPECT_FALSE(f.txtFields(i)->property("CausesValidation").toBool()) << i;
    EXPECT_TRUE(f.txtFields(5)->property("CausesValidation").toBool());
}

// Esc in the header state: CANCELAR is off, so the toolbar closes; the values are stored.
TEST_F(FormaFdx, EscEnCabeceraCierraYGuarda) {
    FrmFdx& f = Cargar();
    f.ChkConsulta->setChecked(true);
    ASSERT_EQ(Contar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmFdx'"), 0);
    EXPECT_THROW(f.Form_KeyDown(vbKeyEscape, 0), FinDelPrograma);
    EXPECT_GT(Contar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmFdx' AND USUARIO = 'ADMIN'"), 0);
    EXPECT_TRUE(f.isHidden());

    FrmFdx otra;
    otra.Form_Load();
    EXPECT_TRUE(otra.ChkConsulta->isChecked());
}

TEST_F(FormaFdx, EscEnDetalleNoCierra) {
    FrmFdx& f = Cargar();
    Clicks(f);
    f.DetalleOn(true);
    guion.EsperaMsgBox(vbNo, "¿Realmente desea abandonar la carga de datos?", "Aviso al Operador");
    f.Form_KeyDown(vbKeyEscape, 0);
    EXPECT_EQ(clicks, QStringList({"CANCELAR"}));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmFdx'"), 0);
}

// The form sees a key sent to the focused control once, before it; with a pop-up open only F5
// passes, after the pop-up's text went into its field.
TEST_F(FormaFdx, TeclasPorLaForma) {
    FrmFdx& f = Cargar();
    Clicks(f);
    f.show();
    f.activateWindow();
    f.txtFields(0)->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != f.txtFields(0)) GTEST_SKIP() << "no focus on this platform";
    auto tecla = [&](Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    tecla(Qt::Key_F4);
    EXPECT_EQ(clicks, QStringList({"REPORTE"}));
    tecla(Qt::Key_F6);  // PLANILLA is hidden on this form
    EXPECT_EQ(clicks, QStringList({"REPORTE"}));

    clicks.clear();
    for (int i = 1; i <= 5; ++i) f.txtFields(i)->setEnabled(true);
    f.IndiceCampo = 1;
    f.TxtActual = f.txtFields(1);  // the field whose search is open; its Tag has no list
    f.BusquedaCodigo1->TextoIngresado = "IC";
    f.BusquedaCodigo1->show();
    tecla(Qt::Key_F4);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_EQ(f.txtFields(1)->text(), "");
    tecla(Qt::Key_F5);
    EXPECT_EQ(f.txtFields(1)->text(), "IC");
    EXPECT_EQ(clicks, QStringList({"CONSULTAR"}));

    clicks.clear();
    f.BusquedaCodigo1->hide();
    f.BusquedaCodigo2->TextoIngresado = "1101";
    f.BusquedaCodigo2->show();
    tecla(Qt::Key_F5);
    EXPECT_EQ(f.txtEdit2->text(), "1101");
    EXPECT_EQ(clicks, QStringList({"CONSULTAR"}));
}

// Per workstation: the value written by the button is read back at the next start.
TEST_F(FormaFdx, ImprimirSobreviveAlReinicio) {
    WritePrivateProfileString("OTRA|PCImpresionFDX", "ImpresionFDX", "0", "rt500mx.ini");
    {
        FrmFdx& f = Cargar();
        f.DetalleOn(true);
        f.BotonImprimir->trigger();
        EXPECT_EQ(f.ValorImprimir(), 1);
        EXPECT_EQ(LeerIni(SeccionImpresion()), "1");
        forma.reset();
    }
    FrmFdx& f = Cargar();
    EXPECT_TRUE(f.BotonImprimir->isChecked());
    EXPECT_EQ(LeerIni("OTRA|PCImpresionFDX"), "0");
    f.DetalleOn(true);
    f.BotonImprimir->trigger();
    EXPECT_EQ(LeerIni(SeccionImpresion()), "0");
}

// Our modal forms re-activate the form on closing (the panel's reset leaves the current-box
// entry alone in the list); message boxes do not. A reset lists the current box once.
TEST_F(FormaFdx, ActivarTrasFormaModalNoTrasMensaje) {
    FrmFdx& f = Cargar();
    f.show();
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i) f.Inicializa();
    ASSERT_EQ(f.cboCaja->count(), 1);
    EXPECT_EQ(f.cboCaja->currentText(), "Caja 2");
    f.cboCaja->addItem("otra");  // an entry only an activation takes away
    guion.EsperaMsgBox(vbOK, "aviso", "Aviso al Operador");
    MsgBox("aviso", vbOKOnly, "Aviso al Operador");
    EXPECT_EQ(f.cboCaja->count(), 2);
    QDialog dialogo;
    dialogo.setObjectName("FrmCotiz");
    guion.EsperaForma("FrmCotiz", [](QDialog&) { return int(QDialog::Accepted); });
    EXPECT_EQ(MostrarModal(dialogo), int(QDialog::Accepted));
    EXPECT_EQ(f.cboCaja->count(), 1);
    EXPECT_EQ(f.cboCaja->currentText(), "Caja 2");
    // A changed box replaces the entry.
    gCajaActual = "5";
    f.MuestraUneg();
    EXPECT_EQ(f.cboCaja->count(), 1);
    EXPECT_EQ(f.cboCaja->currentText(), "Caja 5");
}

// The scanning program gets the voucher in its extra parameter and no password.
TEST_F(FormaFdx, EscanearSinClave) {
    FrmFdx& f = Cargar();
    QString programa;
    QStringList argumentos;
    InstalarIniciadorProgramas([&](const QString& p, const QStringList& a) {
        programa = p;
        argumentos = a;
        return true;
    });
    f.CmdEscanear->click();  // nothing typed yet: the fixed parts alone
    EXPECT_TRUE(programa.endsWith("/Digitalizador.exe")) << programa.toStdString();
    ASSERT_EQ(argumentos.size(), 1);
    EXPECT_TRUE(argumentos[0].contains("; @Password=; ")) << argumentos[0].toStdString();
    EXPECT_TRUE(argumentos[0].contains("@ParametroAdicional=@Opcion:Cuenta,Cpte,Accion1|;"))
        << argumentos[0].toStdString();
    EXPECT_EQ(gClaveActual, "admin");

    f.txtFields(1)->setText("I;C");
    f.txtFields(2)->setText("0001");
    f.txtFields(3)->setText("0000@012");
    f.txtFields(4)->setText("X");
    f.CmdEscanear->click();
    EXPECT_TRUE(argumentos[0].contains("@ParametroAdicional=@Opcion:Cuenta,CpteIC00010000012X,Accion1|;"))
        << argumentos[0].toStdString();
    EXPECT_FALSE(argumentos[0].contains("admin")) << argumentos[0].toStdString();
}

TEST_F(FormaFdx, TiposConfigurados) {
    FrmFdx f;
    EXPECT_EQ(f.ObtieneEQCpteCont(" FC "), "FCC");
    EXPECT_EQ(f.ObtieneEQCpteCont("CB"), "CBC");
    EXPECT_EQ(f.ObtieneEQCpteCont("IC"), "");
    EXPECT_EQ(f.NumerarEnBaseA("ECN "), "EC");
    EXPECT_EQ(f.NumerarEnBaseA("IC "), "IC ");  // unchanged, blanks and all
}

TEST_F(FormaFdx, ConfiguracionFaltante) {
    FrmFdx f;
    EXPECT_TRUE(f.ValidaDatosConfiguracion());
    // The old name of the cheque-issue key is read by nothing.
    Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'EQU_FDX_EmisionDeCheques'");
    EXPECT_TRUE(f.ValidaDatosConfiguracion());

    Sql("UPDATE TA_CONFIGURACION SET VALOR = '  ' WHERE CLAVE = 'TituloBancos'");
    Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'EQU_FDX_EmisionCheque'");
    guion.EsperaMsgBox(vbOK, "Falta Configurar la Cuenta Bancos", "Atención!")
        .EsperaMsgBox(vbOK, "Falta Configurar el comprobante para Emision de Cheques", "Atención!");
    EXPECT_FALSE(f.ValidaDatosConfiguracion());
    EXPECT_EQ(guion.Mostrados().back().botones, vbCritical | vbOKOnly);
}

TEST_F(FormaFdx, CuentasDeRetenciones) {
    FrmFdx f;
    Sql("DELETE FROM TA_CUENTASIVA");
    Sql("INSERT INTO TA_CUENTASIVA (CFI_IVARI, CFI_RETPERC, CFI_RETIGAN, CFI_RETIBTOS) "
        "VALUES ('2101', ' 2105 ', '2106', NULL)");
    QString iva = "x", ibtos = "x", gan = "x";
    f.ObtieneCuentasRetPercep(iva, ibtos, gan);
    EXPECT_EQ(iva, "2105");
    EXPECT_EQ(gan, "2106");
    EXPECT_EQ(ibtos, "");
    Sql("DELETE FROM TA_CUENTASIVA");
    iva = gan = ibtos = "x";
    f.ObtieneCuentasRetPercep(iva, ibtos, gan);
    EXPECT_EQ(iva + ibtos + gan, "");
}
