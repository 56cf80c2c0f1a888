#pragma once
// The article form on a copy of the demo database signed in through start-up (the suite's
// command line, user ADMIN on cash box 2), with scripted dialogs. A test opens the form as a
// caller does (MostrarModal, the scripted service shows it and runs the test's steps) or
// shows it and makes it the active window.
#include "articles/FrmArtAlta.h"

#include "data/DB_Dll.h"
#include "demo/BaseDemo.h"
#include "formkit/Controles.h"
#include "formkit/EventosFoco.h"
#include "platform/Dialogos.h"
#include "startup/ContextoUsuario.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"
#include "support/Teclas.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class FormaArtAlta : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        PrepararCarpetaPrograma(estado.entorno, programa);
        ASSERT_TRUE(ConectarDemo("ADMIN", "admin", "2"));
    }
    void TearDown() override { forma.reset(); }

    // A new form, as a caller creates it.
    FrmArtAlta& Crear() {
        forma = std::make_unique<FrmArtAlta>();
        return *forma;
    }
    // Shown (loaded and activated) and made the active window.
    FrmArtAlta& Mostrar(FrmArtAlta& f) {
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        QApplication::processEvents();
        return f;
    }
    FrmArtAlta& Abrir() { return Mostrar(Crear()); }

    // The caller's modal show: the scripted service shows the form and runs the steps, then
    // answers as the form left it. The form is shown while the steps run.
    int MostrarComoLlamador(FrmArtAlta& f, const std::function<void(FrmArtAlta&)>& pasos) {
        guion.EsperaForma("FrmArtAlta", [this, &f, pasos](QDialog&) {
            Mostrar(f);
            pasos(f);
            return f.result();
        });
        return MostrarModal(f);
    }

    // One key pressed and released on the focused control, pending events run after each.
    static void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyPress(Foco(), k, m);
        QApplication::processEvents();
        QTest::keyRelease(Foco(), k, m);
        QApplication::processEvents();
    }
    // The box of a column focused (as a click into it) and pending events run.
    static void Enfocar(QLineEdit* c) {
        c->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }

    // The box focused without validating the one left (whose rule could send the focus on).
    static void Ir(QLineEdit* c) {
        if (QWidget* antes = QApplication::focusWidget()) antes->setProperty("CausesValidation", false);
        Enfocar(c);
    }
    // The text typed over a box's own and confirmed with a key, as a user does.
    static void Confirmar(QLineEdit* c, const QString& texto, Qt::Key k = Qt::Key_Return) {
        Ir(c);
        c->setText(texto);
        Tecla(k);
    }

    static void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }
    static QString Valor(const QString& sql) {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        return rs->Eof() ? QStringLiteral("<sin fila>") : rs->Valor(0).toString();
    }
    static int Contar(const QString& tabla) { return Valor("SELECT COUNT(*) FROM " + tabla).toInt(); }

    EstadoLimpio estado{EstadoLimpio::Cableado::Programa};
    BaseDemoTemporal demo;
    CarpetaTemporal programa;
    DialogosGuion guion;
    std::unique_ptr<FrmArtAlta> forma;
};
