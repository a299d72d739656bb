// The library's process-wide functions. The factories and the simulation of
// each server kind are in matrixsim.cpp, basematrixsim.cpp, storesim.cpp and
// alarmsim.cpp.

#include "simcore_p.h"

using namespace ServerSetupSim;

extern "C" {
void InitServerSetupSdk()
{
    Internal::record(Call{"InitServerSetupSdk", {}, {}, {}, 0, {}});
    Internal::startAlarmsFromEnvironment();
    Internal::setMatricesFromEnvironment();
    Internal::setCallRuleFromEnvironment();
}

void ReleaseServerSetupSdk()
{
    stopAlarms();
    Internal::record(Call{"ReleaseServerSetupSdk", {}, {}, {}, 0, {}});
}
}
