#pragma once

// Everything the cfgparser library offers.
#include <cfgparser/aboutdlg.h>
#include <cfgparser/pelkomessagebox.h>
#include <cfgparser/systemconfig.h>
#include <cfgparser/systemconfigdlg.h>
