// A program that leaks one block from a slot the event loop runs and then exits: the leak
// check's proof that a leak of ours is reported although its stack runs through Qt's event
// dispatch (which a suppression by Qt library would hide).
#include <QCoreApplication>
#include <QTimer>

namespace {

char *volatile g_block = nullptr;

void leakOneBlockFromASlot()
{
    g_block = new char[4096];
    g_block[0] = 1;
    g_block = nullptr; // the only reference is gone: a direct leak
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, &leakOneBlockFromASlot);
    return app.exec();
}
