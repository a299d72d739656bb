#include <Pelko_digitalMatrix/matrixmoduleconfig.h>

#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include "singleton_p.h"

#include <QCoreApplication>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {
std::atomic<MatrixModuleConfig *> s_instance{nullptr};
QMutex s_mutex;
} // namespace

MatrixModuleConfig::MatrixModuleConfig() : QObject(QCoreApplication::instance())
{
    init();
}

MatrixModuleConfig::~MatrixModuleConfig()
{
    forget(s_instance, this);
}

MatrixModuleConfig *MatrixModuleConfig::instance()
{
    return instanceOf(s_instance, s_mutex, [] { return new MatrixModuleConfig; });
}

void MatrixModuleConfig::release()
{
    QMutexLocker locker(&s_mutex);
    delete s_instance.load();
}

void MatrixModuleConfig::installMatrixTranslator() {}

void MatrixModuleConfig::init()
{
    DigitalMatrixConfigSignals::instance();
    DigitalMatrixInteractionPort::instance();
}

} // namespace PELKO_DIGITALMATRIX_MODULE
