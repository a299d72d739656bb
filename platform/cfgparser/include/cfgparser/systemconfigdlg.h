#pragma once

#include <cfgparser/cfgparser_global.h>

#include <uiparts/moveabledialog.h>

class QComboBox;
class QLineEdit;

namespace PARSERCFG {

// The system configuration dialog: the store path of local recordings and the
// stream of type-3 devices in the live view and on video walls, written to the
// settings file of SystemConfig when the operator saves. Run it with exec().
class CFGPARSER_EXPORT systemconfigdlg : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    explicit systemconfigdlg(QWidget *parent = nullptr);
    ~systemconfigdlg() override;

public slots:
    // Writes the fields and closes the dialog as accepted (an empty store path
    // means the default); a file that cannot be written is reported and the
    // dialog stays open with its input.
    void slotSaveClicked();

private:
    void slotBrowseClicked();
    void slotPathEdited(const QString &text);

    QLineEdit *m_pathEdit = nullptr;
    QComboBox *m_videoStream = nullptr;
    QComboBox *m_matrixStream = nullptr;
};

} // namespace PARSERCFG
