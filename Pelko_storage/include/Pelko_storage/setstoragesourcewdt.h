#pragma once

#include <Pelko_storage/pelko_storage_global.h>

#include <Pelko_commonUseLib/moveabledialog.h>
#include <streamview/streamview.h>

namespace PELKO_STORAGE_MODULE {

// The "Set Resource" dialog of the Windows storage page: the channel group
// tree in storage mode, from which the operator checks the channels the
// connected Windows storage server is to record. "OK" sends the resource list
// and the checked channels (at most 100) to the server; the close button
// sends nothing. The dialog does not close itself after sending: its owner
// hides it on sigsetStorageRecordResFinish.
class PELKO_STORAGE_EXPORT setStorageSourceWdt : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    explicit setStorageSourceWdt(QWidget *parent = nullptr);
    ~setStorageSourceWdt() override;

    // The tree's resource list: the channels the server records already,
    // which every submission sends again.
    void appendGroupRes(_ST_ChnInfo record);
    void clearGroupRes();
    void loadTree();

signals:
    void sigsetStorageRecordResFinish();

private:
    struct Form;

    void setupUi();
    void retranslateUi();

    Form *ui = nullptr;
};

} // namespace PELKO_STORAGE_MODULE
