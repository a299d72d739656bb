#pragma once

#include <Pelko_storage/pelko_storage_global.h>

#include <QWidget>

class QPushButton;

namespace PELKO_STORAGE_MODULE {

// The bar above the Linux storage channel table: "Import" and "Delete", which
// only report their clicks.
class PELKO_STORAGE_EXPORT ChannelOperButtonsWt : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelOperButtonsWt(QWidget *parent = nullptr);
    ~ChannelOperButtonsWt() override;

signals:
    void signalImportChannelBtClicked();
    void signalDeleteChannelBtClicked();

private:
    QPushButton *m_importChannelBt = nullptr;
    QPushButton *m_deleteChannelBt = nullptr;
};

} // namespace PELKO_STORAGE_MODULE
