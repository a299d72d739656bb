#pragma once

#include <cfgparser/cfgparser_global.h>

#include <uiparts/moveabledialog.h>

namespace PARSERCFG {

// The about dialog: product name, version (the application's version) and
// copyright, closed with its OK button. Run it with exec().
class CFGPARSER_EXPORT AboutDlg : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    explicit AboutDlg(QWidget *parent = nullptr);
    ~AboutDlg() override;
};

} // namespace PARSERCFG
