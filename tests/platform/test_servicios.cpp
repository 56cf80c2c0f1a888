// The platform's services for other programs and HTTP.
#include "platform/Http.h"
#include "platform/Procesos.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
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

// Answers one request with a fixed status and body, or never when `responde` is false.
class Servidor : public QObject {
public:
    explicit Servidor(bool responde) {
        servidor.listen(QHostAddress::LocalHost, 0);
        connect(&servidor, &QTcpServer::newConnection, this, [this, responde] {
            QTcpSocket* s = servidor.nextPendingConnection();
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s, responde] {
                pedido += s->readAll();
                if (!responde || !pedido.contains("\r\n\r\nhola")) return;
                s->write("HTTP/1.1 404 X\r\nContent-Length: 5\r\nConnection: close\r\n\r\nnada.");
                s->disconnectFromHost();
            });
        });
    }
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(servidor.serverPort())); }
    QByteArray pedido;

private:
    QTcpServer servidor;
};

TEST(Http, PostDevuelveElEstadoYElCuerpo) {
    Servidor s(true);
    const Http::Respuesta r = Http::Post(s.Url(), "text/plain; charset=utf-8", "hola", {{"Accept", "text/plain"}}, {});
    EXPECT_EQ(r.Status, 404);
    EXPECT_EQ(r.Cuerpo, "nada.");
    EXPECT_FALSE(r.Vencido);
    EXPECT_TRUE(r.Error.isEmpty());
    EXPECT_TRUE(s.pedido.startsWith("POST /x HTTP/1.1\r\n"));
    EXPECT_TRUE(s.pedido.toLower().contains("content-type: text/plain; charset=utf-8\r\n"));
    EXPECT_TRUE(s.pedido.toLower().contains("accept: text/plain\r\n"));
}

TEST(Http, SinRespuestaVenceElTiempoDado) {
    Servidor s(false);
    QElapsedTimer reloj;
    reloj.start();
    const Http::Respuesta r = Http::Post(s.Url(), "text/plain", "hola", {}, {200, 200, 200, 300});
    EXPECT_TRUE(r.Vencido);
    EXPECT_EQ(r.Status, 0);
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_LT(reloj.elapsed(), 3000);
}

}  // namespace
