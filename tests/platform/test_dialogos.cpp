// The dialog service: the real Qt dialogs (answered here by a timer that works the visible
// dialog, so no test waits on a person), the scripted service of the tests, the exit, the
// clock and the event helpers.
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "platform/Salida.h"
#include "platform/TeclasAdelantadas.h"

#include "support/CarpetaTemporal.h"
#include "support/ColaTeclado.h"
#include "support/DialogosGuion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Runs `accion` on the first visible top-level widget of type T once it shows (polling every
// 10 ms, for at most 5 s); `accion` returns true when it is done with the dialog.
template <class T>
void AlAparecer(std::function<bool(T*)> accion) {
    auto* t = new QTimer;
    auto intentos = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, [t, accion, intentos] {
        if (++*intentos > 500) { t->stop(); t->deleteLater(); ADD_FAILURE() << "dialog never shown"; return; }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                if (accion(d)) { t->stop(); t->deleteLater(); }
                return;
            }
        }
    });
    t->start(10);
}

// Button captions of a message box, left to right as shown.
QStringList Captions(QMessageBox* box) {
    QList<QAbstractButton*> b = box->buttons();
    std::sort(b.begin(), b.end(), [](QAbstractButton* x, QAbstractButton* y) {
        return x->mapToGlobal(QPoint(0, 0)).x() < y->mapToGlobal(QPoint(0, 0)).x();
    });
    QStringList r;
    for (auto* x : b) r << x->text();
    return r;
}

QAbstractButton* BotonDe(QMessageBox* box, const QString& caption) {
    for (auto* b : box->buttons())
        if (b->text() == caption) return b;
    return nullptr;
}

void PulsarEsc(QWidget* w) {
    QKeyEvent p(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
}

}  // namespace

TEST(DialogosQt, MessageBoxShowsThePlatformButtonsInSpanishAndAnswersTheirCodes) {
    struct Caso { int estilo; QStringList captions; const char* pulsar; int respuesta; };
    const Caso casos[] = {
        {vbOKOnly, {"Aceptar"}, "Aceptar", vbOK},
        {vbOKCancel, {"Aceptar", "Cancelar"}, "Cancelar", vbCancel},
        {vbOKCancel, {"Aceptar", "Cancelar"}, "Aceptar", vbOK},
        {vbAbortRetryIgnore + vbCritical, {"&Anular", "&Reintentar", "&Omitir"}, "&Anular", vbAbort},
        {vbAbortRetryIgnore + vbCritical, {"&Anular", "&Reintentar", "&Omitir"}, "&Reintentar", vbRetry},
        {vbAbortRetryIgnore + vbCritical, {"&Anular", "&Reintentar", "&Omitir"}, "&Omitir", vbIgnore},
        {vbYesNoCancel, {"&Sí", "&No", "Cancelar"}, "&Sí", vbYes},
        {vbYesNoCancel, {"&Sí", "&No", "Cancelar"}, "Cancelar", vbCancel},
        {vbYesNo + vbQuestion, {"&Sí", "&No"}, "&No", vbNo},
        {vbRetryCancel, {"&Reintentar", "Cancelar"}, "&Reintentar", vbRetry},
    };
    for (const auto& c : casos) {
        QStringList vistas;
        AlAparecer<QMessageBox>([&](QMessageBox* box) {
            vistas = Captions(box);
            if (auto* b = BotonDe(box, QString::fromUtf8(c.pulsar))) b->click();
            return true;
        });
        EXPECT_EQ(MsgBox("Texto", c.estilo, "Titulo"), c.respuesta) << c.estilo << " " << c.pulsar;
        EXPECT_EQ(vistas, c.captions) << c.estilo;
    }
}

TEST(DialogosQt, IconTitleTextAndDefaultButton) {
    struct Caso { int estilo; QMessageBox::Icon icono; const char* defecto; };
    const Caso casos[] = {
        {vbOKOnly, QMessageBox::NoIcon, "Aceptar"},
        {vbOKCancel + vbCritical, QMessageBox::Critical, "Aceptar"},
        {vbYesNo + vbQuestion + vbDefaultButton2, QMessageBox::Question, "&No"},
        {vbYesNoCancel + vbExclamation + vbDefaultButton3, QMessageBox::Warning, "Cancelar"},
        {vbOKOnly + vbInformation, QMessageBox::Information, "Aceptar"},
    };
    for (const auto& c : casos) {
        QMessageBox::Icon icono = QMessageBox::NoIcon;
        QString defecto, titulo, texto;
        AlAparecer<QMessageBox>([&](QMessageBox* box) {
            icono = box->icon();
            defecto = box->defaultButton() ? box->defaultButton()->text() : QString();
            titulo = box->windowTitle();
            texto = box->text();
            box->defaultButton()->click();
            return true;
        });
        MsgBox("Confirma la baja de este registro?", c.estilo, QString::fromUtf8("Atención!"));
        EXPECT_EQ(icono, c.icono) << c.estilo;
        EXPECT_EQ(defecto, QString::fromUtf8(c.defecto)) << c.estilo;
        EXPECT_EQ(titulo, QString::fromUtf8("Atención!"));
        EXPECT_EQ(texto, "Confirma la baja de este registro?");
    }
    // Without a title: the application's name, as the platform shows the project's title.
    QString titulo;
    AlAparecer<QMessageBox>([&](QMessageBox* box) { titulo = box->windowTitle(); box->buttons().first()->click(); return true; });
    MsgBox("x");
    EXPECT_EQ(titulo, QApplication::applicationName());
}

TEST(DialogosQt, EscapeAnswersCancelOrOkAndIsIgnoredWithoutThem) {
    struct Caso { int estilo; int respuesta; };
    // Abort/Retry/Ignore (an error box) is left by Esc as a cancel leaves the others: Abort.
    const Caso conEscape[] = {{vbOKOnly, vbOK},           {vbOKCancel, vbCancel},   {vbYesNoCancel, vbCancel},
                              {vbRetryCancel, vbCancel}, {vbAbortRetryIgnore, vbAbort}};
    for (const auto& c : conEscape) {
        AlAparecer<QMessageBox>([](QMessageBox* box) { PulsarEsc(box); return true; });
        EXPECT_EQ(MsgBox("x", c.estilo, "t"), c.respuesta) << c.estilo;
    }
    // Yes/No stays open on Esc and on the window's close button.
    struct SinEscape { int estilo; const char* pulsar; int respuesta; };
    const SinEscape sinEscape[] = {{vbYesNo, "&Sí", vbYes}};
    for (const auto& c : sinEscape) {
        int paso = 0;
        bool seguiaAbierta = false;
        AlAparecer<QMessageBox>([&](QMessageBox* box) {
            if (paso++ == 0) { PulsarEsc(box); box->close(); return false; }
            seguiaAbierta = box->isVisible();
            BotonDe(box, QString::fromUtf8(c.pulsar))->click();
            return true;
        });
        EXPECT_EQ(MsgBox("x", c.estilo, "t"), c.respuesta);
        EXPECT_TRUE(seguiaAbierta) << c.estilo;
    }
}

TEST(DialogosQt, InputBoxAnswersTheTextOrCancel) {
    QString etiqueta, defecto;
    QLineEdit::EchoMode eco = QLineEdit::Normal;
    QStringList botones;
    AlAparecer<QInputDialog>([&](QInputDialog* d) {
        etiqueta = d->labelText();
        defecto = d->textValue();
        eco = d->textEchoMode();
        for (auto* b : d->findChildren<QPushButton*>()) botones << b->text();
        d->setTextValue("secreto");
        d->accept();
        return true;
    });
    auto r = InputBox("Ingrese la clave", "Clave", "abc", true);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "secreto");
    EXPECT_EQ(etiqueta, "Ingrese la clave");
    EXPECT_EQ(defecto, "abc");
    EXPECT_EQ(eco, QLineEdit::Password);
    EXPECT_TRUE(botones.contains("Aceptar"));
    EXPECT_TRUE(botones.contains("Cancelar"));

    AlAparecer<QInputDialog>([](QInputDialog* d) { d->reject(); return true; });
    EXPECT_FALSE(InputBox("x").has_value());
    AlAparecer<QInputDialog>([](QInputDialog* d) { d->setTextValue(""); d->accept(); return true; });
    auto vacio = InputBox("x");
    ASSERT_TRUE(vacio.has_value());
    EXPECT_EQ(*vacio, "");
}

TEST(DialogosQt, OpenFileDialogAnswersThePathOrEmpty) {
    CarpetaTemporal t;
    {
        QFile f(t.Archivo("BASE.MDB"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString titulo;
    AlAparecer<QFileDialog>([&](QFileDialog* d) {
        titulo = d->windowTitle();
        d->selectFile(t.Archivo("BASE.MDB"));
        static_cast<QDialog*>(d)->accept();
        return true;
    });
    EXPECT_EQ(ServicioDialogos::Actual().AbrirArchivo("Buscar Base de Datos", "Base (*.MDB *.mdb)", t.Ruta()),
              t.Archivo("BASE.MDB"));
    EXPECT_EQ(titulo, "Buscar Base de Datos");
    AlAparecer<QFileDialog>([](QFileDialog* d) { d->reject(); return true; });
    EXPECT_EQ(ServicioDialogos::Actual().AbrirArchivo("x", "", t.Ruta()), "");
}

TEST(DialogosQt, ModalFormAnswersItsResultCode) {
    QDialog forma;
    forma.setObjectName("frmPrueba");
    QTimer::singleShot(20, &forma, [&] { forma.done(7); });
    EXPECT_EQ(MostrarModal(forma), 7);
}

TEST(DialogosGuion, AnswersInOrderAndRecords) {
    DialogosGuion guion;
    guion.EsperaMsgBox(vbYes, QString::fromUtf8("¿Realmente desea abandonar la carga de datos?"), "Aviso al Operador")
        .EsperaInputBox(QString("1234"), "Clave")
        .EsperaInputBox(std::nullopt)
        .EsperaArchivo("/x/y.mdb")
        .EsperaForma("frmPrueba", [](QDialog& d) { d.setWindowTitle("tocado"); return 3; });
    EXPECT_EQ(MsgBox(QString::fromUtf8("¿Realmente desea abandonar la carga de datos?"), vbYesNo + vbQuestion + vbDefaultButton2,
                     "Aviso al Operador"),
              vbYes);
    EXPECT_EQ(InputBox("Clave", "t", "", true).value_or("?"), "1234");
    EXPECT_FALSE(InputBox("otra").has_value());
    EXPECT_EQ(ServicioDialogos::Actual().AbrirArchivo("Buscar", "", ""), "/x/y.mdb");
    QDialog forma;
    forma.setObjectName("frmPrueba");
    EXPECT_EQ(MostrarModal(forma), 3);
    EXPECT_EQ(forma.windowTitle(), "tocado");
    ASSERT_EQ(guion.Mostrados().size(), 5u);
    EXPECT_EQ(guion.Mostrados()[0].clase, "MsgBox");
    EXPECT_EQ(guion.Mostrados()[0].botones, vbYesNo + vbQuestion + vbDefaultButton2);
    EXPECT_EQ(guion.Mostrados()[0].titulo, "Aviso al Operador");
    EXPECT_EQ(guion.Mostrados()[4].clase, "frmPrueba");
    EXPECT_EQ(guion.Pendientes(), 0);
}

TEST(DialogosGuion, AnUnexpectedOrMissingDialogFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            DialogosGuion g;
            MsgBox("inesperado");
        },
        "unexpected MsgBox");
    EXPECT_NONFATAL_FAILURE(
        {
            DialogosGuion g;
            InputBox("inesperado");
        },
        "unexpected InputBox");
    EXPECT_NONFATAL_FAILURE(
        {
            DialogosGuion g;
            g.EsperaMsgBox(vbOK, "nunca");
        },
        "expected dialog not shown");
    EXPECT_NONFATAL_FAILURE(
        {
            DialogosGuion g;
            g.EsperaMsgBox(vbOK, "otro texto");
            MsgBox("este texto");
        },
        "otro texto");
    EXPECT_NONFATAL_FAILURE(
        {
            DialogosGuion g;
            QDialog d;
            d.setObjectName("frmX");
            MostrarModal(d);
        },
        "unexpected modal form");
}

TEST(Salida, EndingFromAnyDepthIsInterceptedByTests) {
    std::function<void(int)> profundo = [&](int n) {
        if (n == 0) Salida::Terminar(3);
        profundo(n - 1);
    };
    try {
        profundo(5);
        ADD_FAILURE() << "Terminar returned";
    } catch (const FinDelPrograma& f) {
        EXPECT_EQ(f.codigo, 3);
    }
    // A handler that returns still leaves the caller.
    int visto = -1;
    Salida::InstalarManejador([&](int c) { visto = c; });
    EXPECT_THROW(Salida::Terminar(9), FinDelPrograma);
    EXPECT_EQ(visto, 9);
    Salida::InstalarManejador([](int codigo) { throw FinDelPrograma(codigo); });
}

TEST(SalidaDeathTest, WithoutAHandlerTheProgramRunsItsCleanUpsAndExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Salida::InstalarManejador(nullptr);
            Salida::AlTerminar([] { fputs("primera limpieza\n", stderr); });
            Salida::AlTerminar([] { fputs("segunda limpieza\n", stderr); });
            Salida::Terminar(4);
        },
        ::testing::ExitedWithCode(4), "segunda limpieza\nprimera limpieza");
}

TEST(Reloj, ClockAndSleeperCanBeReplaced) {
    Reloj::InstalarAhora([] { return QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3, 500)); });
    EXPECT_EQ(Reloj::Ahora(), QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3, 500)));
    EXPECT_DOUBLE_EQ(Reloj::Timer(), 3723.5);
    Reloj::InstalarAhora(nullptr);
    EXPECT_LE(qAbs(Reloj::Ahora().secsTo(QDateTime::currentDateTime())), 1);

    std::vector<int> esperas;
    Reloj::InstalarDormir([&](int ms) { esperas.push_back(ms); });
    Reloj::Dormir(500);
    Reloj::Dormir(100);
    EXPECT_EQ(esperas, (std::vector<int>{500, 100}));
    Reloj::InstalarDormir(nullptr);
    QElapsedTimer t;
    t.start();
    Reloj::Dormir(30);
    EXPECT_GE(t.elapsed(), 25);
    Reloj::Dormir(0);
    Reloj::Dormir(-5);
}

TEST(Reloj, DoEventsRunsPendingEvents) {
    int corridas = 0;
    QMetaObject::invokeMethod(qApp, [&] { ++corridas; }, Qt::QueuedConnection);
    QTimer::singleShot(0, qApp, [&] { ++corridas; });
    EXPECT_EQ(corridas, 0);
    DoEvents();
    DoEvents();
    EXPECT_EQ(corridas, 2);
}

TEST(Reloj, RetenerEntradaHoldsBackUserInputWhileActive) {
    QLineEdit caja;
    caja.show();
    auto tipear = [&](Qt::Key k, const QString& t) {
        QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier, t);
        QApplication::sendEvent(&caja, &p);
    };
    {
        RetenerEntrada r1;
        EXPECT_TRUE(RetenerEntrada::Activa());
        {
            RetenerEntrada r2;
            tipear(Qt::Key_A, "a");
        }
        EXPECT_TRUE(RetenerEntrada::Activa());
        tipear(Qt::Key_B, "b");
    }
    EXPECT_FALSE(RetenerEntrada::Activa());
    EXPECT_EQ(caja.text(), "");
    tipear(Qt::Key_C, "c");
    EXPECT_EQ(caja.text(), "c");
}

// Answers any dialog still open after a few seconds: a dialog that the queued keys never reached
// would otherwise wait for a person. Whether it had to is the test's finding.
class Rescate {
public:
    Rescate() {
        t_.setSingleShot(true);
        QObject::connect(&t_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                    usado_ = true;
                    d->done(QDialog::Rejected);
                }
        });
        t_.start(5000);
    }
    bool Usado() const { return usado_; }

private:
    QTimer t_;
    bool usado_ = false;
};

// The keys a control gets, pressed and released.
struct VigiaTeclas : QObject {
    QList<int> pulsadas, sueltas;
    explicit VigiaTeclas(QWidget* control) { control->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) pulsadas << static_cast<QKeyEvent*>(e)->key();
        if (e->type() == QEvent::KeyRelease) sueltas << static_cast<QKeyEvent*>(e)->key();
        return false;
    }
};

// A window with two text boxes, shown and active, the focus on the first.
struct VentanaDetras {
    QWidget ventana;
    QLineEdit* primera = new QLineEdit(&ventana);
    QLineEdit* segunda = new QLineEdit(&ventana);
    VentanaDetras() {
        segunda->move(0, 40);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana));
        primera->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), primera);
    }
};

// A window behind a box, the keys its first field gets, and the rescue of a box left up.
struct EscenaDetras {
    VentanaDetras detras;
    const VigiaTeclas vigia{detras.primera};
    const Rescate rescate;
    QWindow* ventana = detras.ventana.windowHandle();
};

// A key typed ahead of a message box, read only once the box shows, is the box's: Enter answers
// it, and the control behind has the focus again.
TEST(DialogosQt, AKeyTypedAheadOfABoxAnswersIt) {
    VentanaDetras detras;
    const Rescate rescate;
    Encolar(Qt::Key_Return);
    EXPECT_EQ(MsgBox("Aviso: La Fecha Ingresada en Menor a la Fecha Actual", vbInformation | vbOKOnly, "Aviso!"), vbOK);
    EXPECT_FALSE(rescate.Usado());
    AtenderCola();
    EXPECT_EQ(QApplication::focusWidget(), detras.primera);
}

// Keys read while the window behind still had the keyboard are addressed to it, and a window
// blocked by a box drops them: they are the box's, typed ahead of it. Enter answers it, and the
// digits typed on after it reach the control behind, in order, none lost.
TEST(DialogosQt, KeysReadForTheWindowBehindBeforeTheBoxTookTheKeyboardAreTheBoxs) {
    VentanaDetras detras;
    const Rescate rescate;
    QWindow* ventana = detras.ventana.windowHandle();
    Encolar(Qt::Key_Return, ventana);
    Encolar("250", ventana);
    EXPECT_EQ(MsgBox("Aviso: La Fecha Ingresada en Menor a la Fecha Actual", vbInformation | vbOKOnly, "Aviso!"), vbOK);
    EXPECT_FALSE(rescate.Usado());
    Encolar("9", ventana);
    AtenderCola();
    EXPECT_EQ(detras.primera->text(), "2509");
}

// The keys typed on after the Enter that answers a box come in the same batch from the window
// system, addressed to the box, which had the keyboard when they were read. They reach the window
// behind, in order with those read after them, once the code that showed the box is back in the
// event loop (a wait of its own keeps them, as it keeps every key), wherever it left the focus.
TEST(DialogosQt, KeysTypedOnAfterTheAnswerReachTheWindowBehindOnceItsCallerReturns) {
    VentanaDetras detras;
    const Rescate rescate;
    AlAparecer<QMessageBox>([](QMessageBox* box) {
        if (!box->isActiveWindow()) return false;
        Encolar(Qt::Key_Return, box->windowHandle());
        Encolar("250", box->windowHandle());
        return true;
    });
    EXPECT_EQ(MsgBox("Aviso: La Fecha Ingresada en Menor a la Fecha Actual", vbInformation | vbOKOnly, "Aviso!"), vbOK);
    EXPECT_FALSE(rescate.Usado());
    DoEventsSinEntrada();
    EXPECT_EQ(detras.primera->text(), "");
    detras.segunda->setFocus();
    Encolar("9");
    AtenderCola();
    EXPECT_EQ(detras.segunda->text(), "2509");
    EXPECT_EQ(detras.primera->text(), "");
}

// A modal form takes the keys typed ahead of it as a box does, and the keys typed on after the
// one that closes it (addressed to the form, which has the keyboard when they are read) reach the
// window behind.
TEST(DialogosQt, AModalFormTakesTheKeysTypedAheadOfItAndThoseAfterItGoBehind) {
    VentanaDetras detras;
    QDialog forma;
    auto* cantidad = new QLineEdit(&forma);
    QObject::connect(cantidad, &QLineEdit::returnPressed, &forma, &QDialog::accept);
    const Rescate rescate;
    forma.winId();
    Encolar("10");
    Encolar(Qt::Key_Return);
    Encolar("5", forma.windowHandle());
    EXPECT_EQ(MostrarModal(forma), QDialog::Accepted);
    EXPECT_FALSE(rescate.Usado());
    EXPECT_EQ(cantidad->text(), "10");
    AtenderCola();
    EXPECT_EQ(detras.primera->text(), "5");
}

// A button's letter, typed ahead with the rest, answers the box at once, alone or with Alt or
// Shift; the Enter and the digit typed on after it reach the window behind, in order, instead of
// the Enter clicking the box's default button first. Enter alone still answers the default, and
// a letter that is no button's (or one with Ctrl) answers nothing.
TEST(DialogosQt, AButtonsLetterAnswersTheBoxAtOnceAndTheKeysAfterItGoBehind) {
    const TeclaEnCola n{Qt::Key_N, "n"};
    struct Caso {
        const char* nombre;
        int estilo;
        std::vector<TeclaEnCola> teclas;  // then Enter and 7
        int respuesta;
        int entersDetras;
    };
    const Caso casos[] = {
        {"no", vbYesNo + vbQuestion, {n}, vbNo, 1},
        {"si, no por defecto", vbYesNo + vbQuestion + vbDefaultButton2, {{Qt::Key_S, "s"}}, vbYes, 1},
        {"no con cancelar", vbYesNoCancel, {n}, vbNo, 1},
        {"omitir", vbAbortRetryIgnore + vbCritical, {{Qt::Key_O, "o"}}, vbIgnore, 1},
        {"reintentar", vbAbortRetryIgnore + vbCritical, {{Qt::Key_R, "r"}}, vbRetry, 1},
        {"reintentar, cancelar por defecto", vbRetryCancel + vbDefaultButton2, {{Qt::Key_R, "r"}}, vbRetry, 1},
        {"alt+n", vbYesNo, {{Qt::Key_N, "n", Qt::AltModifier}}, vbNo, 1},
        {"N mayuscula", vbYesNo, {{Qt::Key_N, "N", Qt::ShiftModifier}}, vbNo, 1},
        {"enter solo", vbYesNo, {}, vbYes, 0},
        {"enter solo, no por defecto", vbYesNo + vbDefaultButton2, {}, vbNo, 0},
        {"letra de ningun boton", vbYesNo, {{Qt::Key_X, "x"}}, vbYes, 0},
        {"ctrl+n", vbYesNo, {{Qt::Key_N, "\x0e", Qt::ControlModifier}}, vbYes, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        VentanaDetras detras;
        int enters = 0;
        QObject::connect(detras.primera, &QLineEdit::returnPressed, [&] { ++enters; });
        const Rescate rescate;
        QWindow* ventana = detras.ventana.windowHandle();
        for (const TeclaEnCola& t : c.teclas) Encolar(t, ventana);
        Encolar(Qt::Key_Return, ventana);
        Encolar("7", ventana);
        EXPECT_EQ(MsgBox("BANCOS\r\nDesea dar de alta un registro nuevo?", c.estilo, "Aviso al operador"), c.respuesta);
        EXPECT_FALSE(rescate.Usado());
        AtenderCola();
        EXPECT_EQ(detras.primera->text(), "7");
        EXPECT_EQ(enters, c.entersDetras);
    }
}

// In a modal form too, Alt and a button's letter click it at once: an Enter typed right after
// it reaches the window behind instead of clicking the default button first. Enter alone still
// clicks the default.
TEST(DialogosQt, AButtonsShortcutAnswersAModalFormAtOnce) {
    struct Caso {
        const char* nombre;
        std::vector<TeclaEnCola> teclas;  // then Enter and 7
        int resultado;
        int entersDetras;
    };
    const Caso casos[] = {
        {"alt+c", {{Qt::Key_C, "c", Qt::AltModifier}}, QDialog::Rejected, 1},
        {"alt+a", {{Qt::Key_A, "a", Qt::AltModifier}}, QDialog::Accepted, 1},
        {"enter solo", {}, QDialog::Accepted, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        VentanaDetras detras;
        int enters = 0;
        QObject::connect(detras.primera, &QLineEdit::returnPressed, [&] { ++enters; });
        QDialog forma;
        auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), &forma);
        auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), &forma);
        cancelar->move(0, 40);
        aceptar->setDefault(true);
        QObject::connect(aceptar, &QPushButton::clicked, &forma, &QDialog::accept);
        QObject::connect(cancelar, &QPushButton::clicked, &forma, &QDialog::reject);
        const Rescate rescate;
        QWindow* ventana = detras.ventana.windowHandle();
        for (const TeclaEnCola& t : c.teclas) Encolar(t, ventana);
        Encolar(Qt::Key_Return, ventana);
        Encolar("7", ventana);
        EXPECT_EQ(MostrarModal(forma), c.resultado);
        EXPECT_FALSE(rescate.Usado());
        AtenderCola();
        EXPECT_EQ(detras.primera->text(), "7");
        EXPECT_EQ(enters, c.entersDetras);
    }
}

// In a window too, Alt and a button's letter click it at once: the keys typed on right after it
// reach the control the click gives the focus to, not the one that had it.
TEST(TeclasAdelantadas, AButtonsShortcutInAWindowClicksItAtOnce) {
    CuidarTeclasAdelantadas();
    VentanaDetras detras;
    auto* cambiar = new QPushButton(QStringLiteral("&Cambiar"), &detras.ventana);
    cambiar->move(0, 80);
    cambiar->show();
    QObject::connect(cambiar, &QPushButton::clicked, [&] { detras.segunda->setFocus(); });
    QWindow* ventana = detras.ventana.windowHandle();
    Encolar(TeclaEnCola{Qt::Key_C, "c", Qt::AltModifier}, ventana);
    Encolar("25", ventana);
    AtenderCola();
    EXPECT_EQ(detras.segunda->text(), "25");
    EXPECT_EQ(detras.primera->text(), "");
}

// Keys typed on after a box's answer wait, kept, while a command that runs next holds the user's
// input (a web request, say), instead of being handed out and dropped by the hold; they reach the
// window behind once the hold ends, with nothing else to wake them.
TEST(DialogosQt, KeysKeptAfterABoxWaitForAHoldOfInputToEnd) {
    VentanaDetras detras;
    const Rescate rescate;
    QWindow* ventana = detras.ventana.windowHandle();
    Encolar(Qt::Key_Return, ventana);
    Encolar("25", ventana);
    EXPECT_EQ(MsgBox("Aviso: La Fecha Ingresada en Menor a la Fecha Actual", vbInformation | vbOKOnly, "Aviso!"), vbOK);
    EXPECT_FALSE(rescate.Usado());
    {
        const RetenerEntrada retener;
        AtenderCola();
        EXPECT_EQ(detras.primera->text(), "");
    }
    AtenderCola();
    EXPECT_EQ(detras.primera->text(), "25");
}

// The release of the key that answers a box goes with it, a letter's as an Enter's: the window
// behind gets the releases of the keys typed on after it only (a release acts there: a field's
// KeyUp opens its code search).
TEST(DialogosQt, TheReleaseOfTheKeyThatAnswersABoxStaysWithIt) {
    struct Caso {
        Qt::Key tecla;
        int estilo;
        int respuesta;
    };
    for (const Caso& c : {Caso{Qt::Key_Return, vbOKOnly, vbOK}, Caso{Qt::Key_N, vbYesNo, vbNo}}) {
        SCOPED_TRACE(c.tecla);
        const EscenaDetras escena;
        const VigiaTeclas& vigia = escena.vigia;
        QWindow* ventana = escena.ventana;
        Encolar(c.tecla, ventana);
        Encolar("25", ventana);
        EXPECT_EQ(MsgBox("x", c.estilo, "t"), c.respuesta);
        EXPECT_FALSE(escena.rescate.Usado());
        AtenderCola();
        EXPECT_EQ(escena.detras.primera->text(), "25");
        EXPECT_EQ(vigia.sueltas, QList<int>({Qt::Key_2, Qt::Key_5}));
    }
}

// The key that answers a box, released only once the box is gone and the window behind has the
// keyboard back (a cashier's pace), or held down meanwhile, acts no more behind it, Enter, a
// letter and Alt with the letter alike: the control behind gets none of its presses or releases.
// Held down, X repeats it after its repeat delay as a release and a press of one instant, marked as
// repeats or not (another platform: marked presses alone). The same key typed again is a new key even in the instant
// of the answer (two Enters sent together: press, release, press of one instant, or the second
// pair a millisecond on and marked as a repeat, as X gives them), and so is another key; then the
// keys typed after it, and a fresh press of the same key, as typed. Each row as the filter sees
// it: the events after the answering press, read with it (together) or once the box is gone.
TEST(DialogosQt, TheKeyThatAnswersABoxActsNoMoreBehindItHoweverLateItsReleaseComes) {
    constexpr auto P = QEvent::KeyPress;
    constexpr auto R = QEvent::KeyRelease;
    struct Paso {
        QEvent::Type tipo;
        int ms;  // after the answering press
        bool repite = false;
        bool otra = false;  // the key 7 instead of the answering key
    };
    struct Caso {
        const char* nombre;
        TeclaEnCola tecla;
        int estilo;
        int respuesta;
        bool juntas;
        std::vector<Paso> pasos;
        QList<int> detras;  // the keys the control behind gets of these, pressed and released alike
    };
    const TeclaEnCola enter{Qt::Key_Return, "\r"}, n{Qt::Key_N, "n"}, altN{Qt::Key_N, "n", Qt::AltModifier},
        esc{Qt::Key_Escape, "\x1b"};
    const int ret = Qt::Key_Return, siete = Qt::Key_7;
    const std::vector<Paso> sostenida = {{R, 660}, {P, 660}, {R, 700}, {P, 700}, {R, 740}};
    const std::vector<Paso> sostenidaMarcada = {{R, 660, true}, {P, 660, true}, {R, 700, true}, {P, 700, true}, {R, 740}};
    const Caso casos[] = {
        {"enter released late", enter, vbOKOnly, vbOK, false, {{R, 300}}, {}},
        {"n released late", n, vbYesNo, vbNo, false, {{R, 300}}, {}},
        {"alt+n released late", altN, vbYesNo, vbNo, false, {{R, 300}}, {}},
        {"enter held, repeats marked", enter, vbOKOnly, vbOK, false, sostenidaMarcada, {}},
        {"enter held, repeats not marked", enter, vbOKOnly, vbOK, false, sostenida, {}},
        {"enter held, repeats read with the answer", enter, vbOKOnly, vbOK, true, sostenida, {}},
        {"enter held, repeats as marked presses alone", enter, vbOKOnly, vbOK, false,
         {{P, 660, true}, {P, 700, true}, {R, 740}}, {}},
        {"n held", n, vbYesNo, vbNo, false, sostenida, {}},
        {"alt+n held", altN, vbYesNo, vbNo, false, sostenidaMarcada, {}},
        {"enter again in its instant", enter, vbOKOnly, vbOK, true, {{R, 0}, {P, 0}, {R, 0}}, {ret}},
        {"enter again in its instant, read late", enter, vbOKOnly, vbOK, false, {{R, 0}, {P, 0}, {R, 0}}, {ret}},
        {"enter again a millisecond on, marked as a repeat", enter, vbOKOnly, vbOK, true,
         {{R, 1, true}, {P, 1, true}, {R, 1}}, {ret}},
        {"n again in its instant", n, vbYesNo, vbNo, true, {{R, 0}, {P, 0}, {R, 0}}, {Qt::Key_N}},
        {"enter held, let go, and typed again", enter, vbOKOnly, vbOK, false,
         {{R, 660}, {P, 660}, {R, 1000}, {P, 1010}, {R, 1010}}, {ret}},
        {"another key in the answer's instant, then enter again", enter, vbOKOnly, vbOK, true,
         {{P, 0, false, true}, {R, 0}, {R, 0, false, true}, {P, 0}, {R, 0}}, {siete, ret}},
        // Held a moment (a cashier holds a key 60-150 ms) and let go in the instant the next press
        // reaches the display: a new key up to the display's repeat delay (off X, X's own 660 ms).
        {"enter held 60 ms, let go with the next press", enter, vbOKOnly, vbOK, true, {{R, 60}, {P, 60}, {R, 60}}, {ret}},
        {"enter held 120 ms, let go with the next press, read late", enter, vbOKOnly, vbOK, false,
         {{R, 120}, {P, 120}, {R, 190}}, {ret}},
        {"n held 150 ms, let go with the next press", n, vbYesNo, vbNo, true, {{R, 150}, {P, 150}, {R, 200}}, {Qt::Key_N}},
        {"enter held just short of the repeat delay, let go with the next press", enter, vbOKOnly, vbOK, false,
         {{R, 659}, {P, 659}, {R, 700}}, {ret}},
        {"enter held to the repeat delay", enter, vbOKOnly, vbOK, false, {{R, 660}, {P, 660}, {R, 700}}, {}},
        // A notice's Esc, as its Enter.
        {"esc released late", esc, vbOKOnly, vbOK, false, {{R, 300}}, {}},
        {"esc held", esc, vbOKOnly, vbOK, false, sostenida, {}},
        {"esc held 80 ms, let go with the next press", esc, vbOKOnly, vbOK, true, {{R, 80}, {P, 80}, {R, 80}},
         {Qt::Key_Escape}},
    };
    using QWSI = QWindowSystemInterface;
    ulong instante = 500000000;  // far from the queue's own instants
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const EscenaDetras escena;
        const VigiaTeclas& vigia = escena.vigia;
        QWindow* ventana = escena.ventana;
        instante += 10000;
        const ulong respuesta = instante;
        const auto tecla = [&](QEvent::Type tipo, ulong cuando, bool repite = false, bool otra = false) {
            const TeclaEnCola t = otra ? TeclaEnCola{Qt::Key_7, "7"} : c.tecla;
            QWSI::handleKeyEvent<QWSI::AsynchronousDelivery>(ventana, cuando, tipo, t.tecla,
                                                            otra ? Qt::NoModifier : t.modificadores, t.texto, repite);
        };
        const auto pasos = [&] {
            for (const Paso& p : c.pasos) tecla(p.tipo, respuesta + ulong(p.ms), p.repite, p.otra);
        };
        tecla(P, respuesta);
        if (c.juntas) pasos();
        EXPECT_EQ(MsgBox("x", c.estilo, "t"), c.respuesta);
        EXPECT_FALSE(escena.rescate.Usado());
        AtenderCola();
        if (!c.juntas) {
            pasos();
            AtenderCola();
        }
        Encolar("25", ventana);
        Encolar(TeclaEnCola{c.tecla.tecla, c.tecla.texto}, ventana);
        AtenderCola();
        EXPECT_EQ(vigia.pulsadas, c.detras + QList<int>({Qt::Key_2, Qt::Key_5, c.tecla.tecla}));
        EXPECT_EQ(vigia.sueltas, c.detras + QList<int>({Qt::Key_2, Qt::Key_5, c.tecla.tecla}));
    }
}

// Two boxes in a row, each answered by an Enter typed ahead, each Enter held a moment and let go
// in the instant of the next one's press, and a third Enter typed at once after the second: the
// second box's key is judged from its own press, not the first box's, and the third Enter is a new
// key for the window behind however long both holds add up to.
TEST(DialogosQt, TheEnterTypedRightAfterTheSecondOfTwoBoxesIsANewKey) {
    constexpr auto P = QEvent::KeyPress;
    constexpr auto R = QEvent::KeyRelease;
    using QWSI = QWindowSystemInterface;
    ulong instante = 600000000;
    for (const ulong sostenida : {0UL, 100UL, 400UL}) {
        SCOPED_TRACE(sostenida);
        const EscenaDetras escena;
        const VigiaTeclas& vigia = escena.vigia;
        QWindow* ventana = escena.ventana;
        instante += 10000;
        const ulong t = instante;
        for (const auto& [tipo, ms] : {std::pair{P, 0UL}, {R, sostenida}, {P, sostenida}, {R, 2 * sostenida},
                                       {P, 2 * sostenida}, {R, 2 * sostenida + 30}})
            QWSI::handleKeyEvent<QWSI::AsynchronousDelivery>(ventana, t + ms, tipo, Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(MsgBox("primera", vbOKOnly, "t"), vbOK);
        EXPECT_EQ(MsgBox("segunda", vbOKOnly, "t"), vbOK);
        EXPECT_FALSE(escena.rescate.Usado());
        AtenderCola();
        Encolar("25", ventana);
        AtenderCola();
        EXPECT_EQ(vigia.pulsadas, QList<int>({Qt::Key_Return, Qt::Key_2, Qt::Key_5}));
    }
}

// A letter answers a question, and the code behind shows a notice at once, which the Enter kept
// after the letter answers. The digit typed ahead after that Enter is still kept when the notice
// is answered, and its release, read only then, goes with it: the control behind takes the digit
// and its release (the release is what a cell's code search opens on).
TEST(DialogosQt, AKeptKeysReleaseReadAfterTheNextBoxIsAnsweredStaysWithIt) {
    VentanaDetras detras;
    QList<int> sueltas;
    struct Vigia : QObject {
        QList<int>& sueltas;
        QWindow* ventana;
        Vigia(QList<int>& s, QWindow* v) : sueltas(s), ventana(v) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::KeyRelease && o->objectName() == "primera")
                sueltas << static_cast<QKeyEvent*>(e)->key();
            // The digit's release is read once the notice has been answered.
            if (auto* box = qobject_cast<QMessageBox*>(o); box && e->type() == QEvent::Show && box->text() == "aviso")
                QObject::connect(box, &QDialog::finished, box, [this] {
                    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                        ventana, QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, "7");
                });
            return false;
        }
    } vigia(sueltas, detras.ventana.windowHandle());
    detras.primera->setObjectName("primera");
    qApp->installEventFilter(&vigia);
    const Rescate rescate;
    QWindow* ventana = detras.ventana.windowHandle();
    Encolar(Qt::Key_N, ventana);
    Encolar(Qt::Key_Return, ventana);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(ventana, QEvent::KeyPress, Qt::Key_7,
                                                                                        Qt::NoModifier, "7");
    EXPECT_EQ(MsgBox("pregunta", vbYesNo, "t"), vbNo);
    EXPECT_EQ(MsgBox("aviso", vbOKOnly, "t"), vbOK);
    EXPECT_FALSE(rescate.Usado());
    AtenderCola();
    qApp->removeEventFilter(&vigia);
    EXPECT_EQ(detras.primera->text(), "7");
    EXPECT_TRUE(sueltas.contains(Qt::Key_7)) << sueltas.size();
}

// Alt and a button's letter typed after keys still kept after a box waits its turn behind them:
// F5 on the field behind opens a list, "proveedor" is typed into its search, and Alt+A, read
// while the search's letters are still kept, accepts the list with the whole text, as Enter
// does, and none of it strays to the window behind.
TEST(DialogosQt, AShortcutTypedAfterKeptKeysWaitsItsTurnBehindThem) {
    for (const TeclaEnCola& acepta : {TeclaEnCola{Qt::Key_A, "a", Qt::AltModifier}, TeclaEnCola{Qt::Key_Return, "\r"}}) {
        SCOPED_TRACE(acepta.tecla);
        VentanaDetras detras;
        QDialog lista;
        auto* buscar = new QLineEdit(&lista);
        auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), &lista);
        auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), &lista);
        aceptar->move(0, 40);
        cancelar->move(0, 80);
        aceptar->setDefault(true);
        QObject::connect(aceptar, &QPushButton::clicked, &lista, &QDialog::accept);
        QObject::connect(cancelar, &QPushButton::clicked, &lista, &QDialog::reject);
        QString aceptada;
        QObject::connect(&lista, &QDialog::accepted, [&] { aceptada = buscar->text(); });
        // Typed as the search's first letter reaches it: the rest of the word is still kept.
        QObject::connect(buscar, &QLineEdit::textChanged, [&, enviada = false]() mutable {
            if (!std::exchange(enviada, true)) Encolar(acepta, lista.windowHandle());
        });
        int resultado = -1;
        struct AlF5 : QObject {
            std::function<void()> abrir;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F5) return false;
                abrir();
                return true;
            }
        } alF5;
        alF5.abrir = [&] { resultado = MostrarModal(lista); };
        detras.primera->installEventFilter(&alF5);
        const Rescate rescate;
        QWindow* ventana = detras.ventana.windowHandle();
        Encolar(Qt::Key_Return, ventana);
        Encolar(Qt::Key_F5, ventana);
        Encolar("proveedor", ventana);
        EXPECT_EQ(MsgBox("Aviso: La Fecha Ingresada en Menor a la Fecha Actual", vbInformation | vbOKOnly, "Aviso!"), vbOK);
        AtenderCola();
        EXPECT_FALSE(rescate.Usado());
        EXPECT_EQ(resultado, QDialog::Accepted);
        EXPECT_EQ(aceptada, "proveedor");
        EXPECT_EQ(detras.primera->text(), "");
    }
}

// Two buttons with the same letter: Alt and the letter clicks neither (it only moves the focus
// between them), and the Esc typed on closes the form with nothing chosen.
TEST(DialogosQt, AnAmbiguousShortcutClicksNoButton) {
    VentanaDetras detras;
    QDialog forma;
    QStringList pulsados;
    int y = 0;
    for (const QString& texto : {QStringLiteral("&Aceptar"), QStringLiteral("&Anular")}) {
        auto* b = new QPushButton(texto, &forma);
        b->move(0, y += 40);
        QObject::connect(b, &QPushButton::clicked, &forma, [&, texto] {
            pulsados << texto;
            forma.accept();
        });
    }
    const Rescate rescate;
    QWindow* ventana = detras.ventana.windowHandle();
    Encolar(TeclaEnCola{Qt::Key_A, "a", Qt::AltModifier}, ventana);
    Encolar(Qt::Key_Escape, ventana);
    EXPECT_EQ(MostrarModal(forma), QDialog::Rejected);
    EXPECT_FALSE(rescate.Usado());
    EXPECT_EQ(pulsados, QStringList());
}

// A key read for a window gone, while no window has the keyboard, goes to the last window that
// had it and still shows: after a box over a dialog over the main window, the dialog, not the
// main window that had it first; with the dialog hidden too, the main window. (The dialog is
// not modal here: a modal one takes such a key as the modal window.)
TEST(TeclasAdelantadas, AKeyForAWindowGoneGoesToTheLastWindowWithTheKeyboardThatStillShows) {
    CuidarTeclasAdelantadas();
    VentanaDetras detras;
    QDialog dialogo;
    new QLineEdit(&dialogo);
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    const Rescate rescate;
    Encolar(Qt::Key_Return);
    EXPECT_EQ(MsgBox("Aviso: La Fecha Ingresada en Menor a la Fecha Actual", vbInformation | vbOKOnly, "Aviso!"), vbOK);
    EXPECT_FALSE(rescate.Usado());
    AtenderCola();
    // The window system takes the keyboard from every window of the program.
    QWindowSystemInterface::handleWindowActivated(nullptr);
    QApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
    EXPECT_EQ(DestinoDeTeclaDeVentanaIda(), dialogo.windowHandle());
    dialogo.hide();
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
    EXPECT_EQ(DestinoDeTeclaDeVentanaIda(), detras.ventana.windowHandle());
}
