/*
 * Hands the module's singleton holder a factory for the configuration object, whose constructor in
 * turn requests the two singletons the module works with, so asking for the configuration is
 * enough to bring up all three.
 */
#include <Pelko_digitalMatrix/matrixmoduleconfig.h>

#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include <Pelko_commonUseLib/modulesingleton.h>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {
COMMONUSELIB::ModuleSingleton<MatrixModuleConfig> s_instance;
} // namespace

MatrixModuleConfig::MatrixModuleConfig(QObject *parent) : QObject(parent)
{
    init();
}

MatrixModuleConfig::~MatrixModuleConfig() = default;

MatrixModuleConfig *MatrixModuleConfig::instance()
{
    return s_instance.instance([](QObject *parent) { return new MatrixModuleConfig(parent); });
}

void MatrixModuleConfig::release()
{
    s_instance.release();
}

void MatrixModuleConfig::installMatrixTranslator() {}

void MatrixModuleConfig::init()
{
    // The returned pointers are dropped on purpose: the calls matter only because they make both
    // instances exist by the time the constructor returns.
    DigitalMatrixConfigSignals::instance();
    DigitalMatrixInteractionPort::instance();
}

} // namespace PELKO_DIGITALMATRIX_MODULE
