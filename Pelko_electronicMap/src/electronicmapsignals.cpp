/*
 * Gives the module one shared object through which an edit of the map server is announced to
 * whoever connects to its signal.
 */
#include <Pelko_electronicMap/electronicmapsignals.h>

#include <Pelko_commonUseLib/modulesingleton.h>

namespace PELKO_ELECTRONICMAP_MODULE {

namespace {

COMMONUSELIB::ModuleSingleton<ElectronicMapSignals> s_instance;

} // namespace

ElectronicMapSignals *ElectronicMapSignals::instance()
{
    return s_instance.instance([](QObject *parent) { return new ElectronicMapSignals(parent); });
}

void ElectronicMapSignals::release()
{
    s_instance.release();
}

ElectronicMapSignals::ElectronicMapSignals(QObject *parent) : QObject(parent)
{
    // Registration lets the struct travel through queued connections, which need to copy their
    // arguments by type name.
    qRegisterMetaType<EleMapServerInfo>("EleMapServerInfo");
}

void ElectronicMapSignals::sendElectronicMapServerEdit(const EleMapServerInfo &info)
{
    emit signalElectronicMapServerEdit(info);
}

} // namespace PELKO_ELECTRONICMAP_MODULE
