#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVIK16"));
    QWidget panel;
    panel.setObjectName(QStringLiteral("Form1"));
    panel.setWindowTitle(QStringLiteral("DTMF-Steuerprogramm für Tarvik V1.6c   Version 0.2"));
    panel.show();
    return QApplication::exec();
}
