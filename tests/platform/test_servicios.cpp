// The platform's services for other programs and HTTP.
#include "platform/Http.h"
#include "platform/Procesos.h"

#include "platform/Reloj.h"
#include "support/CarpetaTemporal.h"
#include "support/ServidorHttpPrueba.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Procesos, ElComandoSeParteEnProgramaYArgumentos) {
    struct Caso { const char* comando; QStringList partes; };
    const Caso casos[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"\"/opt/mi prog\" \"uno dos\" tres", {"/opt/mi prog", "uno dos", "tres"}},
        {"prog a;rm -rf x", {"prog", "a;rm", "-rf", "x"}},  // no shell reads the separators
        {"   ", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Procesos::PartirComando(c.comando), c.partes) << c.comando;
}

TEST(Procesos, ElIniciadorInstaladoRecibeProgramaYLista) {
    QStringList vistos;
    InstalarIniciadorProgramas([&](const QString& p, const QStringList& a) {
        vistos << p + "|" + a.join('|');
        return false;
    });
    EXPECT_FALSE(Procesos::Iniciar("/bin/prog", {"a b", "c"}, "/tmp"));
    InstalarIniciadorProgramas(nullptr);
    EXPECT_EQ(vistos, QStringList{"/bin/prog|a b|c"});
    EXPECT_FALSE(Procesos::Iniciar("/no/existe/programa", {}));
}

TEST(Procesos, EjecutarYEsperarSegunSusTiempos) {
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_TRUE(Procesos::EjecutarYEsperar("sleep", {"0.2"}, 5000));
    EXPECT_GE(reloj.elapsed(), 190);
    EXPECT_FALSE(Procesos::EjecutarYEsperar("/no/existe/programa", {}, 5000));
    // Past its limit the program is ended and the wait fails.
    reloj.restart();
    EXPECT_FALSE(Procesos::EjecutarYEsperar("sleep", {"10"}, 5000, 200));
    EXPECT_LT(reloj.elapsed(), 5000);
}

TEST(Http, PostDevuelveElEstadoYElCuerpo) {
    ServidorHttpPrueba s;
    s.Responder("/x", {404, "nada."});
    const Http::Respuesta r =
        Http::Post(s.Url("/x"), "text/plain; charset=utf-8", "hola", {{"Accept", "text/plain"}}, {});
    EXPECT_EQ(r.Status, 404);
    EXPECT_EQ(r.Cuerpo, "nada.");
    EXPECT_FALSE(r.Vencido);
    EXPECT_TRUE(r.Error.isEmpty());
    ASSERT_EQ(s.pedidos.size(), 1u);
    EXPECT_EQ(s.pedidos[0].linea, "POST /x HTTP/1.1");
    EXPECT_EQ(s.pedidos[0].cuerpo, "hola");
    EXPECT_TRUE(s.pedidos[0].cabeceras.toLower().contains("content-type: text/plain; charset=utf-8\r\n"));
    EXPECT_TRUE(s.pedidos[0].cabeceras.toLower().contains("accept: text/plain\r\n"));
}

TEST(Http, GetDevuelveEstadoYCuerpoComoBytes) {
    ServidorHttpPrueba s;
    const QByteArray bytes("\x89PNG\r\n\x00\xff\x01", 9);
    s.Responder("/UPC/1.png", {200, bytes, "image/png"});
    s.Responder("/no", {404, "no esta"});
    const Http::Respuesta r = Http::Get(s.Url("/UPC/1.png?v=2"));
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Cuerpo, bytes);
    EXPECT_TRUE(r.Error.isEmpty());
    const Http::Respuesta n = Http::Get(s.Url("/no"));
    EXPECT_EQ(n.Status, 404);
    EXPECT_EQ(n.Cuerpo, "no esta");
    EXPECT_FALSE(n.Vencido || n.SinConexion);
    ASSERT_EQ(s.pedidos.size(), 2u);
    EXPECT_EQ(s.pedidos[0].linea, "GET /UPC/1.png?v=2 HTTP/1.1");
    EXPECT_FALSE(s.pedidos[0].cabeceras.toLower().contains("content-type:"));
}

TEST(Http, DescargarEscribeSoloConEstado200) {
    CarpetaTemporal dir;
    const QString archivo = dir.Archivo("a.png");
    ServidorHttpPrueba s;
    s.Responder("/si", {200, QByteArray("\x00\x01z", 3)});
    s.Responder("/no", {404, "pagina de error"});
    Http::Respuesta r;
    EXPECT_FALSE(Http::Descargar(s.Url("/no"), archivo, {}, &r));
    EXPECT_EQ(r.Status, 404);
    EXPECT_FALSE(QFile::exists(archivo));
    ASSERT_TRUE(Http::Descargar(s.Url("/si"), archivo));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x00\x01z", 3));
    f.close();
    // A failed answer leaves the file as it was; nothing else is left in the folder.
    EXPECT_FALSE(Http::Descargar(s.Url("/no"), archivo));
    EXPECT_EQ(QFileInfo(archivo).size(), 3);
    EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.png"});
    // A folder that does not exist: no file, the reason told.
    EXPECT_FALSE(Http::Descargar(s.Url("/si"), dir.Archivo("falta/b.png"), {}, &r));
    EXPECT_EQ(r.Status, 200);
    EXPECT_FALSE(r.Error.isEmpty());
}

TEST(Http, PuertoCerradoNoEsTiempoVencido) {
    ServidorHttpPrueba s;
    s.Cerrar();
    const Http::Respuesta c = Http::Get(s.Url("/x"), {1000, 1000, 1000, 1000});
    EXPECT_TRUE(c.SinConexion);
    EXPECT_FALSE(c.Vencido);
    EXPECT_EQ(c.Status, 0);
    EXPECT_FALSE(c.Error.isEmpty());

    // An answer slower than the receiving time-out ends the call, and so does no answer at all.
    ServidorHttpPrueba lento;
    lento.Responder("/lento", {200, "tarde", "text/plain", 5000});
    for (const char* ruta : {"/lento", "/mudo"}) {
        QElapsedTimer reloj;
        reloj.start();
        const Http::Respuesta v = Http::Get(lento.Url(ruta), {200, 200, 200, 300});
        EXPECT_TRUE(v.Vencido) << ruta;
        EXPECT_FALSE(v.SinConexion) << ruta;
        EXPECT_EQ(v.Status, 0) << ruta;
        EXPECT_FALSE(v.Error.isEmpty()) << ruta;
        EXPECT_LT(reloj.elapsed(), 3000) << ruta;
    }
    const Http::Respuesta p = Http::Post(lento.Url("/mudo"), "text/plain", "hola", {}, {200, 200, 200, 300});
    EXPECT_TRUE(p.Vencido);
}

// The receive time-out bounds the whole answer: one that trickles in is not waited for.
TEST(Http, UnaRespuestaQueGoteaTerminaEnElPlazo) {
    ServidorHttpPrueba s;
    ServidorHttpPrueba::Respuesta goteo{200, QByteArray(200, 'x')};
    goteo.goteoMs = 40;  // 8 s in all
    s.Responder("/goteo", goteo);
    QElapsedTimer reloj;
    reloj.start();
    const Http::Respuesta r = Http::Get(s.Url("/goteo"), {500, 500, 500, 600});
    EXPECT_TRUE(r.Vencido);
    EXPECT_EQ(r.Status, 0);
    EXPECT_TRUE(r.Cuerpo.isEmpty());
    EXPECT_LT(reloj.elapsed(), 4000);
}

// A body longer than the call takes, or shorter than the one declared, is no answer: no status,
// no body, no file.
TEST(Http, RespuestasExcedidasOCortadasFallan) {
    CarpetaTemporal dir;
    const QString archivo = dir.Archivo("a.png");
    ServidorHttpPrueba s;
    s.Responder("/grande", {200, QByteArray(5000, 'x')});
    ServidorHttpPrueba::Respuesta cortada{200, QByteArray(10, 'y'), "image/png"};
    cortada.largoDeclarado = 1000;
    s.Responder("/cortada", cortada);
    s.Responder("/justa", {200, QByteArray(1000, 'z')});

    const Http::Respuesta g = Http::Get(s.Url("/grande"), {}, 1000);
    EXPECT_TRUE(g.Excedido);
    EXPECT_EQ(g.Status, 0);
    EXPECT_TRUE(g.Cuerpo.isEmpty());
    EXPECT_FALSE(g.Error.isEmpty());
    Http::Respuesta d;
    EXPECT_FALSE(Http::Descargar(s.Url("/grande"), archivo, {}, &d, 1000));
    EXPECT_TRUE(d.Excedido);
    EXPECT_FALSE(QFile::exists(archivo));

    const Http::Respuesta c = Http::Get(s.Url("/cortada"));
    EXPECT_EQ(c.Status, 0);
    EXPECT_TRUE(c.Cuerpo.isEmpty());
    EXPECT_FALSE(c.Error.isEmpty());
    EXPECT_FALSE(Http::Descargar(s.Url("/cortada"), archivo));
    EXPECT_FALSE(QFile::exists(archivo));

    // Up to the cap, whole: taken.
    EXPECT_EQ(Http::Get(s.Url("/justa"), {}, 1000).Cuerpo.size(), 1000);
    EXPECT_TRUE(Http::Descargar(s.Url("/justa"), archivo, {}, nullptr, 1000));
}

TEST(Http, UnaTeclaDuranteLaEsperaNoLlegaANingunControl) {
    QLineEdit caja;
    caja.show();
    caja.activateWindow();
    caja.setFocus();
    ServidorHttpPrueba s;
    s.Responder("/x", {200, "ok", "text/plain", 300});
    s.Responder("/p", {200, "ok", "text/plain", 300});
    auto teclaEnLaEspera = [&] {
        QTimer::singleShot(50, [&] {
            QTest::keyClick(&caja, Qt::Key_A);
            QTest::keyClick(&caja, Qt::Key_Return);
        });
    };
    teclaEnLaEspera();
    EXPECT_EQ(Http::Get(s.Url("/x")).Status, 200);
    teclaEnLaEspera();
    EXPECT_EQ(Http::Post(s.Url("/p"), "text/plain", "", {}, {}).Status, 200);
    QApplication::processEvents();
    EXPECT_EQ(caja.text(), "");
    EXPECT_FALSE(RetenerEntrada::Activa());
    QTest::keyClick(&caja, Qt::Key_B);  // afterwards keys arrive again
    EXPECT_EQ(caja.text(), "b");
}

}  // namespace
