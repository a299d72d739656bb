#pragma once

// Every widget of the uiparts library.
#include <uiparts/customsearchedit.h>
#include <uiparts/ispinbox.h>
#include <uiparts/modalresponder.h>
#include <uiparts/moveabledialog.h>
#include <uiparts/myipaddredit.h>
#include <uiparts/startlabel.h>
#include <uiparts/waitdialog.h>
